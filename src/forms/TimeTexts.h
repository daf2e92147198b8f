// The local time some milliseconds after another, and the milliseconds between two, for the
// windows' time axes and readouts; and, from platform/, how a moment reads as text.
#pragma once

#include <cstdint>

#include "platform/Clock.h"
#include "platform/TimeText.h"

namespace quenlo {

// The local time `ms` after `start`, across midnights, months and years.
LocalTime TimeAfter(const LocalTime& start, uint64_t ms);
// The milliseconds from `start` to `time` (negative where it is before).
int64_t MsFrom(const LocalTime& start, const LocalTime& time);

}  // namespace quenlo
