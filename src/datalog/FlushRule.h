// When rows written but not yet durable must be flushed: the one rule of every file Quenlo
// appends to at the acquisition's ticks (the log and the run's diary). A power cut may cost the
// rows of the last second and no more, so at each chance the rows are flushed when the oldest of
// them would otherwise be a second old by the next chance, one tick on and a timer's jitter more:
// at 0.1 s once a second, at a second and more every row.
#pragma once

#include <cstdint>

namespace quenlo {

inline constexpr uint32_t DurableWithinMs = 1000;
inline constexpr uint32_t TimerJitterMs = 50;

// `now` and `oldest` are tick counts (the oldest row not yet durable was made at `oldest`, across
// the counter's wrap); `chanceMs` the time to the next chance.
constexpr bool FlushDueAt(uint32_t now, uint32_t oldest, uint32_t chanceMs) {
    return uint64_t{static_cast<uint32_t>(now - oldest)} + chanceMs + TimerJitterMs >=
           DurableWithinMs;
}

}  // namespace quenlo
