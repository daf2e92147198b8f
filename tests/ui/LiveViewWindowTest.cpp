// The Live View window offscreen, with real clicks and keys: a tick box adds a trace, Left and
// Right move the cursor and its readout, Reset empties the since-Reset figures, Ctrl+C copies the
// table, Page Up and Follow leave and resume following, Alt+O overlays the traces, the plot grows
// with the window (and fits itself to it), and closing only hides the window. With the main
// window: Note... writes a note in its message log, and Acknowledge acknowledges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/TempDir.h"
#include "ui/ErrorReport.h"
#include "ui/LiveViewUnit.h"
#include "ui/MainUnit.h"
#include "ui/NoteUnit.h"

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
    EXPECT_EQ(form.Plot->geometry(), QRect(8, 310, 884, 482));
    // The cursor near the right of the wide plot; smaller again, the resize fits the plot to its
    // 584 pixels (520 columns after the 60 of the labels and 4 at the right) before any paint.
    session.LiveView().PlotPointed(860, form.Plot->width(), form.Plot->height());
    ASSERT_EQ(choices.Cursor, 800);
    form.resize(600, 572);
    QApplication::processEvents();
    EXPECT_EQ(choices.Cursor, 519);

    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(view.Store().Count(), 30u) << "closing the window leaves the view's data";
}

// The Live View beside the main window, on a board found at start-up.
class LiveViewButtonsTest : public LiveViewWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.StartUp());
        main.show();
        LiveViewWindowTest::SetUp();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const QString& line : main.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts))
            lines.push_back(line.toStdString());
        return lines;
    }
    // Note... clicked, and `answer` done in the note's window once it is open; its title,
    // prompt, captions and length kept. A timer finds the window, so its loop dispatches the
    // timers' ticks, the main window's among them.
    void Note(const std::function<void(TNoteForm&)>& answer) {
        bool answered = false;
        std::function<void()> find = [&] {
            auto* note = qobject_cast<TNoteForm*>(QApplication::activeModalWidget());
            if (note == nullptr) return QTimer::singleShot(10, find);
            shown = {note->windowTitle(), note->Prompt->text(), note->OkButton->text(),
                     note->CancelButton->text(), QString::number(note->NoteEdit->maxLength())};
            ticksWhileOpen = main.PollTime->isActive();
            answer(*note);
            answered = true;
        };
        QTimer::singleShot(0, find);
        QTest::mouseClick(form.NoteButton, Qt::LeftButton);
        for (int i = 0; i < 300 && !answered; ++i) QTest::qWait(10);
        ASSERT_TRUE(answered);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    test::TempDir dir;
    TMainForm main{session};
    QStringList shown;
    bool ticksWhileOpen = false;
};

TEST_F(LiveViewButtonsTest, NoteWritesALineOnEnterAndNothingOnEscapeOrBlanks) {
    clock.local = {2026, 3, 5, 9, 8, 7};
    const size_t before = Lines().size();
    QTest::mouseClick(main.AcqButton, Qt::LeftButton);  // the ticks are to go on while it is open
    Note([](TNoteForm& note) {
        QTest::keyClicks(note.NoteEdit, "valve opened, 2\u00b0 warmer");
        QTest::keyClick(note.NoteEdit, Qt::Key_Return);
    });
    EXPECT_EQ(shown, QStringList({"Note", "A note for the message log and the run's diary:", "OK",
                                  "Cancel", "10000"}));
    EXPECT_TRUE(ticksWhileOpen);
    ASSERT_EQ(Lines().size(), before + 3);  // the new log, "Acquiring..." and the note
    EXPECT_EQ(Lines().back(), "Note at 09:08:07: valve opened, 2\u00b0 warmer");

    Note([](TNoteForm& note) {
        QTest::keyClicks(note.NoteEdit, "not this");
        QTest::keyClick(note.NoteEdit, Qt::Key_Escape);
    });
    Note([](TNoteForm& note) {
        QTest::keyClicks(note.NoteEdit, "   ");
        QTest::mouseClick(note.OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(Lines().size(), before + 3);
}

TEST_F(LiveViewButtonsTest, AcknowledgeAcknowledgesAndTheButtonsComeInTheirOrder) {
    EXPECT_EQ(form.NoteButton->text(), "&Note...");
    EXPECT_EQ(form.AcknowledgeButton->text(), "Ac&knowledge");
    EXPECT_EQ(form.AcknowledgeButton->geometry(), QRect(500, 226, 92, 23));
    ASSERT_TRUE(session.AlarmFieldEntered(9, AlarmField::HighLimit, "100"));
    QTest::mouseClick(main.AcqButton, Qt::LeftButton);
    for (int c = 0; c < ChannelCount; ++c)
        driver.results.push_back((state.Channels[c].ConfigWord & 0xF000) | (c == 9 ? 200 : 0));
    clock.tick = session.Cycle().NextTrigger();
    main.PollTimeTimer();
    ASSERT_EQ(session.AlarmStates().State(9, LimitSide::High), AlarmState::Active);
    QTest::mouseClick(form.AcknowledgeButton, Qt::LeftButton);
    EXPECT_EQ(session.AlarmStates().State(9, LimitSide::High), AlarmState::ActiveAcknowledged);
    EXPECT_EQ(Lines().back(), "Alarms acknowledged");

    // Tab from Follow: Note, Open Log, Acknowledge, then the plot.
    form.FollowButton->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{form.NoteButton, form.OpenLogButton,
                                              form.AcknowledgeButton, form.Plot}));
}

}  // namespace
}  // namespace quenlo::ui
