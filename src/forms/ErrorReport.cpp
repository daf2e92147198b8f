#include "forms/ErrorReport.h"

#include <algorithm>

namespace quenlo {

std::string ReportText(std::string_view failure) {
    std::string shown(failure);
    if (!failure.empty() && static_cast<unsigned char>(failure.back()) > '.') shown += '.';
    return shown;
}

bool ReportQueue::Raise(std::string_view failure) {
    std::string text = ReportText(failure);
    if (onScreen_ == text || std::find(waiting_.begin(), waiting_.end(), text) != waiting_.end())
        return false;
    if (waiting_.size() >= MaxWaiting) return false;
    waiting_.push_back(std::move(text));
    if (onScreen_ || scheduled_) return false;
    scheduled_ = true;
    return true;
}

std::optional<std::string> ReportQueue::Next() {
    scheduled_ = false;
    if (onScreen_ || waiting_.empty()) return std::nullopt;
    onScreen_ = std::move(waiting_.front());
    waiting_.pop_front();
    return onScreen_;
}

}  // namespace quenlo
