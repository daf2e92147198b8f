// GoogleTest's main for the Windows test programs: the x87 unit is set as the program sets it at
// start, before any test runs. QUENLO_TEST_X87_EXTENDED=1 leaves it as mingw-w64's start-up code
// leaves it (64-bit mantissas), to show which tests depend on the setting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/FloatingPoint.h"

int main(int argc, char** argv) {
    const char* extended = std::getenv("QUENLO_TEST_X87_EXTENDED");
    if (!extended || std::strcmp(extended, "1") != 0) quenlo::UseDoublePrecision();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
