// What a window test's session stands on: the program's state, a fake board and clock, the Qt
// error report and a fake stay-awake lock, made in that order, and the session over them.
#pragma once

#include "app/ProgramSession.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "ui/ErrorReport.h"

namespace quenlo::ui::test {

struct SessionParts {
    ProgramState state;
    quenlo::test::FakeDriver driver;
    quenlo::test::FakeClock clock;
    ErrorReport report;
    Board board{driver, clock, state};
    quenlo::test::FakeStayAwake awake;
    ProgramSession session{state, board, clock, report, awake};
};

}  // namespace quenlo::ui::test
