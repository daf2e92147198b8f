// The Live View window offscreen, with real clicks and keys: a tick box adds a trace, Left and
// Right move the cursor and its readout, Reset empties the since-Reset figures, Ctrl+C copies the
// table, Page Up and Follow leave and resume following, Alt+O overlays the traces, the plot grows
// with the window (and fits itself to it), and closing only hides the window. With the main
// window: Note... writes a note in its message log, and Acknowledge acknowledges; Save Rows...
// saves the rows of the span shown from the run's log, byte for byte, through Qt's own save
// dialog answered with keys (Escape saves nothing), with its progress and Cancel while it goes
// on; Save Picture... saves the plot as shown, and Ctrl+Shift+C copies it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/LogText.h"
#include "support/TempDir.h"
#include "ui/ErrorReport.h"
#include "ui/FileDialogAnswer.h"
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

    // Acquire at 1 s from 09:08:00: `records` records, AIM3 counting up, each stamped a second
    // after the one before as the ticks go; then, unless `stop` is false, Stop, so that the log
    // holds them all. The log's name, found in the folder.
    std::string AcquireRecords(int records, bool stop = true) {
        session.Interval().TextChanged("1");
        clock.local = start;
        began = clock.tick;
        QTest::mouseClick(main.AcqButton, Qt::LeftButton);
        for (int r = 0; r < records; ++r) Record();
        if (stop) QTest::mouseClick(main.AcqButton, Qt::LeftButton);
        for (const std::string& name : Files())
            if (name.ends_with(".csv") && !name.ends_with(" events.csv")) return name;
        return "";
    }
    // The next record, at the next tick.
    void Record() {
        for (int c = 0; c < ChannelCount; ++c)
            driver.results.push_back((state.Channels[c].ConfigWord & 0xF000) |
                                     (c == 9 ? 100 + recorded : 0));
        ++recorded;
        clock.tick = session.Cycle().NextTrigger();
        clock.local = test::Later(start, (clock.tick - began) / 1000);
        main.PollTimeTimer();
    }
    // The first `count` lines of `text`.
    static std::string FirstLines(const std::string& text, size_t count) {
        size_t end = 0;
        for (size_t line = 0; line < count; ++line) end = text.find('\n', end) + 1;
        return text.substr(0, end);
    }
    std::vector<std::string> Files() const { return quenlo::test::NamesIn(dir.path()); }

    const LocalTime start{2026, 3, 5, 9, 8, 0};
    uint32_t began = 0;
    int recorded = 0;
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

    // Tab from Follow: Note, Open Log, Acknowledge, the two saves, then the plot.
    form.FollowButton->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited,
              (std::vector<QWidget*>{form.NoteButton, form.OpenLogButton, form.AcknowledgeButton,
                                     form.SaveRowsButton, form.SavePictureButton, form.Plot}));
}

TEST_F(LiveViewButtonsTest, SaveRowsSavesTheRowsOfTheSpanShownFromTheRunsLog) {
    const std::string log = AcquireRecords(12);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(form.SaveRowsButton->text(), "Sa&ve Rows...");
    EXPECT_EQ(form.SaveRowsButton->geometry(), QRect(500, 252, 92, 23));
    EXPECT_EQ(form.SavePictureButton->geometry(), QRect(500, 278, 92, 23));

    // The whole of the run, from Acquire at 09:08:00 to the twelfth record a second apart: the
    // log as it is.
    form.SpanChooser->setCurrentIndex(form.SpanChooser->count() - 1);
    const auto seen = test::AnswerFileDialog(form.SaveRowsButton, "rows.csv");
    EXPECT_EQ(seen.Title, "Save Rows");
    EXPECT_EQ(seen.Filter, "Quenlo logs (*.csv)");
    EXPECT_EQ(seen.Offered.toStdString(), QDir(QString::fromStdString(session.LogFolder()))
                                              .filePath("20260305 090800 to 20260305 090812.csv")
                                              .toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.LiveViewSaving(); }));
    const std::string rows = test::ReadFile((dir.path() / "rows.csv").string());
    const std::string whole = test::ReadFile((dir.path() / log).string());
    EXPECT_EQ(rows, whole);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 13) << "the header and 12 rows";
    EXPECT_EQ(Lines().back(), "Saved 12 rows to rows.csv");

    const std::vector<std::string> before = Files();
    const auto escaped = test::AnswerFileDialog(form.SaveRowsButton, "");
    EXPECT_TRUE(escaped.Answered);
    QTest::qWait(50);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Lines().back(), "Saved 12 rows to rows.csv");
}

// The records go on while the dialog is open, and the plot follows them: the rows saved are those
// of the span the dialog named, as it was when Save Rows was clicked.
TEST_F(LiveViewButtonsTest, SaveRowsSavesTheSpanShownWhenItWasClicked) {
    const std::string log = AcquireRecords(12, false);
    form.SpanChooser->setCurrentIndex(form.SpanChooser->count() - 1);
    const auto seen = test::AnswerFileDialog(form.SaveRowsButton, "rows.csv", [&] {
        Record();
        Record();
        session.AcquireButtonClicked();  // Stop: the log holds the fourteen rows
    });
    EXPECT_TRUE(seen.Offered.endsWith("/20260305 090800 to 20260305 090812.csv"))
        << seen.Offered.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.LiveViewSaving(); }));
    const std::string whole = test::ReadFile((dir.path() / log).string());
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 15) << "the header and 14 rows";
    EXPECT_EQ(test::ReadFile((dir.path() / "rows.csv").string()), FirstLines(whole, 13));
}

TEST_F(LiveViewButtonsTest, CancelDuringASaveEndsItAndSavesNothing) {
    AcquireRecords(12);
    const std::vector<std::string> before = Files();
    clock.stepPerRead = 600;  // the save seems slow: its progress shows at once
    const auto seen = test::AnswerFileDialog(form.SaveRowsButton, "rows.csv");
    ASSERT_TRUE(seen.Answered);
    ASSERT_TRUE(form.SaveCancelButton->isVisible());
    EXPECT_TRUE(form.SaveProgress->isVisible());
    EXPECT_EQ(form.SaveCancelButton->text(), "Cancel");
    EXPECT_EQ(form.SaveCancelButton->geometry(), QRect(500, 2, 92, 22));
    QTest::mouseClick(form.SaveCancelButton, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_FALSE(session.LiveViewSaving());
    EXPECT_FALSE(form.SaveCancelButton->isVisible());
    EXPECT_FALSE(form.SaveProgress->isVisible());
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Lines().back(), "Saving rows.csv was cancelled");
}

TEST_F(LiveViewButtonsTest, SavePictureSavesThePlotAsShownAndCtrlShiftCCopiesIt) {
    form.Plot->setFocus();
    QTest::keyClick(form.Plot, Qt::Key_Left);  // the cursor's readout line is in the picture
    QApplication::processEvents();
    const QImage shown = form.Plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(584, 254));  // at the window's size as it opens

    EXPECT_EQ(form.SavePictureButton->text(), "Save Pi&cture...");
    const auto seen = test::AnswerFileDialog(form.SavePictureButton, "plot.png");
    EXPECT_EQ(seen.Title, "Save Picture");
    EXPECT_EQ(seen.Filter, "PNG pictures (*.png)");
    EXPECT_TRUE(seen.Offered.endsWith("/20260305 090700 to 20260305 091700.png"))
        << seen.Offered.toStdString();
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString((dir.path() / "plot.png").string()), "PNG"));
    EXPECT_EQ(saved.size(), QSize(584, 254));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_EQ(Lines().back(), "Saved the picture to plot.png");

    // The window's own shortcuts: it is the active one, as an operator's keys would find it.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QApplication::clipboard()->clear();
    QTest::keyClick(form.Plot, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
    QTest::keyClick(form.Plot, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Channel\tLatest\t"))
        << QApplication::clipboard()->text().toStdString();
}

}  // namespace
}  // namespace quenlo::ui
