// The 64-bit tick count that stands in for GetTickCount64 where Windows has none (XP): widened
// from the 32-bit counter across its wraps.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/TickCount64.h"

namespace quenlo {
namespace {

struct WidenCase {
    const char* guards;
    uint64_t last;
    uint32_t now;
    uint64_t expected;
};

const WidenCase WidenCases[] = {
    {"the first reading is taken as it is", 0, 1234, 1234},
    {"a reading after the last one keeps the upper half", 1000, 1500, 1500},
    {"the same reading again is no wrap", 0x1'0000'0010, 0x10, 0x1'0000'0010},
    {"one millisecond before the wrap", 0xFFFF'FFFE, 0xFFFF'FFFF, 0xFFFF'FFFF},
    {"the wrap itself carries into the upper half", 0xFFFF'FFFF, 0, 0x1'0000'0000},
    {"a reading past the wrap", 0xFFFF'FF00, 0x200, 0x1'0000'0200},
    {"a later wrap carries again", 0x3'FFFF'FFF0, 5, 0x4'0000'0005},
};

TEST(TickCount64Test, WidensTheCounterAcrossItsWraps) {
    for (const WidenCase& c : WidenCases)
        EXPECT_EQ(WidenTickCount(c.last, c.now), c.expected) << c.guards;
}

TEST(TickCount64Test, CountsOnThroughManyWraps) {
    uint64_t count = 0;
    for (uint64_t t = 0; t < 5 * (uint64_t{1} << 32); t += 0x3FFF'FFFF) {
        count = WidenTickCount(count, static_cast<uint32_t>(t));
        ASSERT_EQ(count, t);
    }
}

}  // namespace
}  // namespace quenlo
