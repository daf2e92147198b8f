// The posix-threads runtime of mingw-w64 (winpthreads, linked statically) calls GetTickCount64,
// which Windows XP does not have: imported, it keeps the program from starting there at all
// ("entry point not found"). The program defines that import's pointer itself (XpRuntime.cpp),
// so the linker takes ours and no import of it is made; ours asks kernel32 for the real function
// and, where there is none, widens the 32-bit GetTickCount across its wraps.
#pragma once

#include <cstdint>

namespace quenlo {

// The 64-bit count for a 32-bit reading `now`, given the count last returned (`last`, 0 at
// first): the upper half goes up by one whenever the reading is below the last one's lower half,
// that is, the counter wrapped (every 49.7 days). Readings must come at least once a wrap.
inline uint64_t WidenTickCount(uint64_t last, uint32_t now) {
    uint64_t high = last & ~uint64_t{0xFFFFFFFF};
    if (now < static_cast<uint32_t>(last)) high += uint64_t{1} << 32;
    return high | now;
}

}  // namespace quenlo
