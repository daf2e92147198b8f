// Taring through the window against the real simulated board library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTest>

#include "support/FakeClock.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "trivdrv_sim.h"
#include "ui/ChannelConfigFrameUnit.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/MainUnit.h"

namespace quenlo::ui {
namespace {

TEST(TareOnSimBoardTest, TheTareIsTheRawCountAndTheNextValueIsNearZero) {
    test::FreshProcessState state;
    unsetenv("TRIVDRV_SIM_BOARDS");
    TrivSimReset();
    std::vector<std::string> reports;
    SetErrorPresenter([&](const QString& text) { reports.push_back(text.toStdString()); });
    test::TempDir dir;
    test::FakeClock clock;
    Board board(TrivDrv(), clock);
    TMainForm form(board, clock);
    form.FormCreate();
    TConfigForm config(board);
    config.FormCreate();
    form.SetConfigForm(&config);
    ASSERT_TRUE(form.ShowMainForm);

    QTest::mouseClick(Channels[3].Frame->TareButton, Qt::LeftButton);
    EXPECT_NEAR(Channels[3].Tare, 2048, 610);  // an LVDT around mid-scale, raw and unscaled
    QTest::mouseClick(Channels[8].Frame->TareButton, Qt::LeftButton);
    EXPECT_NEAR(Channels[8].Tare, 250, 5);

    QTest::mouseClick(form.AcqButton, Qt::LeftButton);
    clock.tick = form.Cycle.NextTrigger;
    form.PollTimeTimer();
    ASSERT_EQ(form.Log.ReadingCount, 1);
    EXPECT_NEAR(form.Cycle.Readings[3], 0.0, 16.0 / 1400);  // a few counts of noise and drift
    EXPECT_NEAR(form.Cycle.Readings[8], 32.0, 0.5);         // 0 degrees Celsius after the tare
    EXPECT_TRUE(reports.empty());
    SetErrorPresenter({});
}

}  // namespace
}  // namespace quenlo::ui
