// A moment as every window and message writes it: the time of day, the date and the stamp the
// log's rows carry. Whatever shows a time goes through these, so that a label, a readout and a
// message line agree on how a moment reads.
#pragma once

#include <string>

#include "platform/Clock.h"

namespace quenlo {

// "HH:MM:SS", or "HH:MM" without the seconds.
std::string TimeOfDayText(const LocalTime& time, bool seconds = true);
// "MM/DD", as the log's rows date a moment.
std::string DateText(const LocalTime& time);
// "MM/DD HH:MM:SS", as the log's rows stamp a moment.
std::string StampText(const LocalTime& time);

}  // namespace quenlo
