#include "forms/ErrorReport.h"

namespace quenlo {

std::string ReportText(std::string_view failure) {
    std::string shown(failure);
    if (!failure.empty() && static_cast<unsigned char>(failure.back()) > '.') shown += '.';
    return shown;
}

}  // namespace quenlo
