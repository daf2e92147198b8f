#include "platform/TimeText.h"

namespace quenlo {
namespace {

std::string TwoDigits(int n) {
    return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string TimeOfDayText(const LocalTime& t, bool seconds) {
    std::string text = TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute);
    if (seconds) text += ":" + TwoDigits(t.Second);
    return text;
}

std::string DateText(const LocalTime& t) {
    return TwoDigits(t.Month) + "/" + TwoDigits(t.Day);
}

std::string StampText(const LocalTime& t) {
    return DateText(t) + " " + TimeOfDayText(t);
}

std::string ElapsedText(uint64_t ms) {
    const uint64_t seconds = ms / 1000;
    return std::to_string(seconds / 3600) + ":" + TwoDigits(static_cast<int>(seconds / 60 % 60)) +
           ":" + TwoDigits(static_cast<int>(seconds % 60));
}

}  // namespace quenlo
