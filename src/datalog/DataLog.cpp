#include "datalog/DataLog.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace quenlo {
namespace {

// Enough for a log begun every second of a minute and far more; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

}  // namespace

void DataLog::NewLog() {
    const LocalTime now = clock_.GetLocalTime();
    if (!state_.LogFileName.empty()) EndMessage();
    auto announce = [this](const std::string& name) {
        state_.LogFileName = name;
        messages_.Append("New log started: " + name);
    };
    std::string name;
    for (int suffix = 1; suffix <= MaxNameSuffix; ++suffix) {
        name = LogFileNameFor(now, suffix);
        try {
            if (!CreateNewFile(name, header_)) continue;  // taken: try the next suffix
        } catch (const FileCreateError&) {
            announce(name);
            throw;
        }
        announce(name);
        state_.ReadingCount = 0;
        return;
    }
    announce(name);
    throw FileCreateError(name);
}

void DataLog::WriteRecord(const LocalTime& stamp, std::span<const double> values) {
    const std::string row = FormatRow(stamp, values, regional_.DecimalSeparator);
    try {
        AppendToFile(state_.LogFileName, row);
        return;
    } catch (const FileOpenError&) {
    } catch (const FileWriteError&) {
    }
    messages_.Append("Error writing to log");
    NewLog();
    AppendToFile(state_.LogFileName, row);
}

void DataLog::EndMessage() {
    messages_.Append("Current log ended with " + std::to_string(state_.ReadingCount) + " readings");
}

}  // namespace quenlo
