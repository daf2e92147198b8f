// A moment as every window and message writes it: the time of day, the date and the stamp the
// log's rows carry, and a time elapsed. Whatever shows a time goes through these, so that a label,
// a readout and a message line agree on how a moment reads.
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
// A time elapsed, in hours, minutes and seconds: "0:02:42", "26:00:05".
std::string ElapsedText(uint64_t ms);

}  // namespace quenlo
