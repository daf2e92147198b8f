// The Live View window offscreen, with real clicks and keys: a tick box adds a trace, Left and
// Right move the cursor and its readout, Reset empties the since-Reset figures, Ctrl+C copies the
// table, and closing only hides the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "ui/ErrorReport.h"
#include "ui/LiveViewUnit.h"

namespace quenlo::ui {
namespace {

class LiveViewWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
        for (uint32_t t = 100; t <= 3000; t += 100) {
            std::array<double, ChannelCount> values{};
            values[0] = t / 1000.0;
            values[9] = 1200;
            view.TakeRecord(t, {2026, 3, 5, 9, 7, static_cast<int>(t / 1000)}, values);
        }
        session.LiveViewButtonClick();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    ProgramState state;
    test::FakeDriver driver;
    test::FakeClock clock;
    ErrorReport report;
    Board board{driver, clock, state};
    test::FakeStayAwake awake;
    ProgramSession session{state, board, clock, report, awake};
    LiveViewData& view = session.LiveViewRecords();
    TLiveViewForm form{session};
    const LiveViewChoices& choices = session.LiveView().Choices();
};

TEST_F(LiveViewWindowTest, TheKeysAndClicksOfTheWindow) {
    EXPECT_EQ(form.windowTitle(), "Live View");
    EXPECT_TRUE(choices.Ticked[0]);
    QTest::mouseClick(form.TraceBoxes[9], Qt::LeftButton);
    EXPECT_TRUE(choices.Ticked[9]);

    form.Plot->setFocus();
    QTest::keyClick(form.Plot, Qt::Key_Right);  // the first step puts the cursor at the end
    const int end = *choices.Cursor;
    QTest::keyClick(form.Plot, Qt::Key_Left);
    EXPECT_EQ(*choices.Cursor, end - 1);

    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(
        copied.startsWith("Channel\tLatest\tMinimum\tMaximum\tMean\nLVDT1\t3.0000000\t"
                          "0.1000000\t3.0000000\t1.5500000\n"))
        << copied.toStdString();

    QTest::mouseClick(form.ResetButton, Qt::LeftButton);
    EXPECT_EQ(view.Figures()[0].Count, 0u);
    EXPECT_EQ(session.LiveView().Rows()[0].Figures[1], "");

    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(view.Store().Count(), 30u) << "closing the window leaves the view's data";
}

}  // namespace
}  // namespace quenlo::ui
