#include "forms/TimeTexts.h"

#include "review/RowPlacer.h"

namespace quenlo {
namespace {

// A start without a date (nothing acquired yet) still gets its time of day right: the calendar's
// arithmetic needs a month and a day to count from.
int64_t MsOfStart(const LocalTime& start) {
    LocalTime from = start;
    if (from.Month < 1) from.Month = 1;
    if (from.Day < 1) from.Day = 1;
    return MsOfLocalTime(from);
}

}  // namespace

LocalTime TimeAfter(const LocalTime& start, uint64_t ms) {
    return LocalTimeOfMs(MsOfStart(start) + static_cast<int64_t>(ms));
}

int64_t MsFrom(const LocalTime& start, const LocalTime& time) {
    return MsOfLocalTime(time) - MsOfStart(start);
}

}  // namespace quenlo
