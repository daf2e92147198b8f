// A moment as the windows write it: the time of day, the date and the stamp the log's rows carry,
// and the local time some milliseconds after another. Every window that shows a time goes through
// these, so that a label, a readout and a message agree on how a moment reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace quenlo {

// "HH:MM:SS", or "HH:MM" without the seconds.
std::string TimeOfDayText(const LocalTime& time, bool seconds = true);
// "MM/DD", as the log's rows date a moment.
std::string DateText(const LocalTime& time);
// "MM/DD HH:MM:SS", as the log's rows stamp a moment.
std::string StampText(const LocalTime& time);

// The local time `ms` after `start`, across midnights, months and years.
LocalTime TimeAfter(const LocalTime& start, uint64_t ms);
// The milliseconds from `start` to `time` (negative where it is before).
int64_t MsFrom(const LocalTime& start, const LocalTime& time);

}  // namespace quenlo
