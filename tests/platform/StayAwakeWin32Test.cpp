// Staying awake on Windows: Acquire's request holds the system awake (ES_SYSTEM_REQUIRED with
// ES_CONTINUOUS), Stop's lets it sleep again (ES_CONTINUOUS alone); the display may still turn off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/ExecutionState.h"

namespace quenlo {
namespace {

std::vector<EXECUTION_STATE> calls;

EXECUTION_STATE WINAPI Record(EXECUTION_STATE flags) {
    calls.push_back(flags);
    return ES_CONTINUOUS;
}

TEST(StayAwakeWin32Test, BeginHoldsTheSystemAwakeAndEndLetsItSleep) {
    calls.clear();
    const auto awake = ExecutionStateStayAwake(Record);
    EXPECT_TRUE(awake->Begin());
    awake->End();
    EXPECT_THAT(calls, ::testing::ElementsAre(ES_CONTINUOUS | ES_SYSTEM_REQUIRED, ES_CONTINUOUS));
}

TEST(StayAwakeWin32Test, TheSystemsCallAnswers) {
    const auto awake = SystemStayAwake();
    EXPECT_TRUE(awake->Begin());  // the real call, which Wine and Windows both have
    awake->End();
}

}  // namespace
}  // namespace quenlo
