// The Live View window offscreen, with real clicks and keys: a tick box adds a trace, Left and
// Right move the cursor and its readout, Reset empties the since-Reset figures, Ctrl+C copies the
// table, Page Up and Follow leave and resume following, Alt+O overlays the traces, the plot grows
// with the window (and fits itself to it), and closing only hides the window.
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
    const PlotChoices& choices = session.LiveView().Choices();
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

    // + twice: the whole run of three seconds (it is shorter than the span), then half of it;
    // End follows it again, and Page Up goes a width back in time, no longer following.
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_End}) QTest::keyClick(form.Plot, key);
    EXPECT_TRUE(choices.Navigation.Following());
    EXPECT_EQ(session.LiveView().Window(), (PlotWindow{1500, 3000}));
    QTest::keyClick(form.Plot, Qt::Key_PageUp);
    EXPECT_FALSE(choices.Navigation.Following());
    QTest::mouseClick(form.FollowButton, Qt::LeftButton);
    EXPECT_TRUE(choices.Navigation.Following());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTest::qWait(250);  // a mnemonic clicks its button after a short press
    EXPECT_TRUE(choices.Overlay);
    EXPECT_TRUE(form.OverlayBox->isChecked());

    form.resize(900, 800);  // the plot takes all the room gained
    QApplication::processEvents();
    EXPECT_EQ(form.Plot->geometry(), QRect(8, 258, 884, 534));
    // The cursor near the right of the wide plot; smaller again, the resize fits the plot to its
    // 584 pixels (520 columns after the 60 of the labels and 4 at the right) before any paint.
    session.LiveView().PlotPointed(860, form.Plot->width(), form.Plot->height());
    ASSERT_EQ(choices.Cursor, 800);
    form.resize(600, 520);
    QApplication::processEvents();
    EXPECT_EQ(choices.Cursor, 519);

    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(view.Store().Count(), 30u) << "closing the window leaves the view's data";
}

}  // namespace
}  // namespace quenlo::ui
