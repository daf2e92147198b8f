// Taring through the window against the real simulated board library.
#include <gtest/gtest.h>

#include <QTest>

#include "support/FakeClock.h"
#include "support/FakeStayAwake.h"
#include "support/SimulatedBoard.h"
#include "support/TempDir.h"
#include "ui/ChannelConfigFrameUnit.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/MainUnit.h"

namespace quenlo::ui {
namespace {

TEST(TareOnSimBoardTest, TheTareIsTheRawCountAndTheNextValueIsNearZero) {
    test::SimulatedBoard sim;
    ProgramState state;
    ErrorReport report;
    std::vector<std::string> reports;
    report.SetPresenter([&](const QString& text) { reports.push_back(text.toStdString()); });
    test::TempDir dir;
    test::FakeClock clock;
    Board board(TrivDrv(), clock, state);
    test::FakeStayAwake awake;
    ProgramSession session(state, board, clock, report, awake);
    TMainForm form(session);
    TConfigForm config(session);
    ASSERT_TRUE(session.StartUp());

    QTest::mouseClick(config.Frames[3]->TareButton, Qt::LeftButton);
    EXPECT_NEAR(state.Channels[3].Tare, 2048, 610);  // an LVDT around mid-scale, raw and unscaled
    QTest::mouseClick(config.Frames[8]->TareButton, Qt::LeftButton);
    EXPECT_NEAR(state.Channels[8].Tare, 250, 5);

    QTest::mouseClick(form.AcqButton, Qt::LeftButton);
    clock.tick = session.Cycle().NextTrigger();
    form.PollTimeTimer();
    ASSERT_EQ(state.ReadingCount, 1);
    const auto& readings = session.Cycle().Readings();
    EXPECT_NEAR(readings[3], 0.0, 16.0 / 1400);  // a few counts of noise and drift
    EXPECT_NEAR(readings[8], 32.0, 0.5);         // 0 degrees Celsius after the tare
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace quenlo::ui
