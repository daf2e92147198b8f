// The two clocks Quenlo reads: the millisecond tick counter that schedules scans, and the local
// date and time that names log files and stamps rows. Everything that needs either takes a Clock,
// so tests can set both, up to and across the 32-bit wrap of the tick counter.
#pragma once

#include <cstdint>

namespace quenlo {

struct LocalTime {
    int Year = 0;
    int Month = 0;  // 1 to 12
    int Day = 0;    // 1 to 31
    int Hour = 0;   // 0 to 23
    int Minute = 0;
    int Second = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping to 0 after 2^32 ms (about 49.7 days).
    virtual uint32_t GetTickCount() = 0;
    virtual LocalTime GetLocalTime() = 0;
};

// The machine's clocks: a monotonic millisecond counter and the local time zone's wall clock.
Clock& SystemClock();

}  // namespace quenlo
