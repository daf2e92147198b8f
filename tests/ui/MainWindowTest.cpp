// The main window offscreen, driven with real key presses and clicks, on a recording fake driver
// and a stepped clock, writing real log files in a temporary directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/QtPrinting.h"
#include "support/TempDir.h"
#include "support/VanishingDirectory.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/MainUnit.h"

namespace quenlo::ui {
namespace {

using ::testing::ElementsAre;

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        report.SetPresenter([this](const QString& text) { reports.push_back(text.toStdString()); });
    }

    // The windows as the program builds them at start.
    void Create() {
        form = std::make_unique<TMainForm>(session);
        config = std::make_unique<TConfigForm>(session);
        started = session.StartUp();
        if (started) {
            form->show();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    }
    // An Alt+letter accelerator: the button shows itself pressed for a moment and then clicks.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), key,
                        modifiers);
        QTest::qWait(250);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const QString& line : form->LogMemo->toPlainText().split('\n'))
            if (!line.isEmpty()) lines.push_back(line.toStdString());
        return lines;
    }
    QColor StatusText() const { return form->StatusLabel->palette().color(QPalette::WindowText); }
    // A tick at which a scan falls due, so that its results are owed and read.
    void DueTick() {
        clock.tick = session.Cycle().NextTrigger();
        form->PollTimeTimer();
    }
    void QueueScan() {
        for (const auto& c : state.Channels) driver.results.push_back(c.ConfigWord & 0xF000);
    }

    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    test::FakeStayAwake awake;
    ErrorReport report;
    Board board{driver, clock, state};
    ProgramSession session{state, board, clock, report, awake};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> config;
    bool started = false;
    std::vector<std::string> reports;
};

TEST_F(MainWindowTest, StartUpShowsTheTwoLinesAndAnEmptyBlackStatusBar) {
    Create();
    EXPECT_EQ(form->windowTitle(), "Quenlo");
    EXPECT_THAT(Lines(), ElementsAre("Vortane slice in Windows for Mervale",
                                     "Acquires from a DQ-7300 and logs to .CSV"));
    EXPECT_EQ(form->StatusLabel->text(), "");
    EXPECT_EQ(form->StatusLabel->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(StatusText(), QColor(Qt::black));
    EXPECT_TRUE(form->StatusLabel->autoFillBackground());
    EXPECT_TRUE(form->ConfigButton->isEnabled());
    EXPECT_FALSE(form->NewLogButton->isEnabled());
    EXPECT_EQ(form->AcqButton->text(), "&Acquire");
    EXPECT_FALSE(form->PollTime->isActive());
    EXPECT_TRUE(form->LogMemo->isReadOnly());
    EXPECT_FALSE(config->isVisible());
    for (const auto& c : state.Channels) EXPECT_EQ(c.Tare, 0);
}

TEST_F(MainWindowTest, OnTheSimulatedBoardAThirdLineSaysTheValuesAreNotMeasurements) {
    driver.simulated = true;
    Create();
    EXPECT_THAT(Lines(), ElementsAre("Vortane slice in Windows for Mervale",
                                     "Acquires from a DQ-7300 and logs to .CSV",
                                     "Simulated DQ-7300: these values are not measurements"));
}

TEST_F(MainWindowTest, ResizingMovesTheBottomPartsAndNewLogNowFollowsTheRightEdge) {
    Create();
    const int gap = form->width() - form->NewLogButton->geometry().right() - 1;
    form->resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->width() - form->NewLogButton->geometry().right() - 1, gap);
    EXPECT_EQ(form->NewLogButton->y(), 8);
    EXPECT_EQ(form->Panel1->geometry(), QRect(0, 259, 500, 41));
    EXPECT_EQ(form->StatusLabel->geometry(), QRect(0, 242, 500, 17));
    EXPECT_EQ(form->LogMemo->geometry(), QRect(0, 0, 500, 242));
    EXPECT_EQ(form->ConfigButton->pos(), QPoint(8, 8));
}

TEST_F(MainWindowTest, WithoutABoardNothingIsShown) {
    driver.cards = {{0x1234}};
    Create();
    EXPECT_FALSE(started);
    EXPECT_EQ(form->windowTitle(), "Quenlo - No DQ-7300 Found");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(MainWindowTest, AcquireAndStopSwitchTheButtons) {
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(form->AcqButton->text(), "&Stop");
    EXPECT_FALSE(form->ConfigButton->isEnabled());
    EXPECT_TRUE(form->NewLogButton->isEnabled());
    EXPECT_TRUE(form->PollTime->isActive());
    EXPECT_EQ(form->PollTime->interval(), 180000);
    EXPECT_EQ(form->PollTime->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(std::filesystem::exists("20260305 090703.csv"));

    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form->AcqButton->text(), "&Acquire");
    EXPECT_TRUE(form->ConfigButton->isEnabled());
    EXPECT_FALSE(form->NewLogButton->isEnabled());
    EXPECT_FALSE(form->PollTime->isActive());
    EXPECT_THAT(Lines(), ElementsAre("Vortane slice in Windows for Mervale",
                                     "Acquires from a DQ-7300 and logs to .CSV",
                                     "New log started: 20260305 090703.csv", "Acquiring...",
                                     "Current log ended with 0 readings"));

    QTest::mouseClick(form->AcqButton, Qt::LeftButton);  // the same button, by mouse
    EXPECT_EQ(form->AcqButton->text(), "&Stop");
    EXPECT_TRUE(reports.empty());
}

TEST_F(MainWindowTest, NewLogNowDuringAcquisitionEndsTheCurrentLogFirst) {
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    Press(Qt::Key_N, Qt::AltModifier);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "Current log ended with 0 readings");
    EXPECT_EQ(lines[5], "New log started: 20260305 090703_2.csv");
    EXPECT_EQ(state.LogFileName, "20260305 090703_2.csv");
}

TEST_F(MainWindowTest, ConfigureShowsTheConfigurationWindowAndAcquireHidesIt) {
    Create();
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(config->isVisible());
    config->IntervalEdit->setText("0.5");
    QTest::mouseClick(form->ConfigButton, Qt::LeftButton);  // again: same window, same contents
    EXPECT_TRUE(config->isVisible());
    EXPECT_EQ(config->IntervalEdit->text(), "0.5");
    QTest::mouseClick(form->AcqButton, Qt::LeftButton);
    EXPECT_FALSE(config->isVisible());
    EXPECT_EQ(form->PollTime->interval(), 500);
    EXPECT_EQ(session.Cycle().TriggerPeriod(), 500);
}

TEST_F(MainWindowTest, TheStatusLineFlashesWhiteAndFadesToBlack) {
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    QueueScan();
    DueTick();
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x1");
    EXPECT_EQ(StatusText(), QColor(255, 255, 255));
    form->PollTimeTimer();
    form->PollTimeTimer();
    EXPECT_EQ(StatusText(), QColor(245, 245, 245));
    for (int i = 0; i < 49; ++i) form->PollTimeTimer();
    EXPECT_EQ(StatusText(), QColor(0, 0, 0));
    form->PollTimeTimer();
    EXPECT_EQ(StatusText(), QColor(0, 0, 0));

    DueTick();  // a scan whose results are late, so that two scans owe theirs
    QueueScan();
    QueueScan();
    DueTick();  // two records in one tick
    EXPECT_EQ(StatusText(), QColor(255, 255, 255));
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x3");
    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x3");  // kept until the next record
}

TEST_F(MainWindowTest, AFailedTickIsReportedSkipsTheFadeAndAcquisitionGoesOn) {
    test::VanishingDirectory folder(state.LogFolder);
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    QueueScan();
    DueTick();
    ASSERT_EQ(StatusText(), QColor(255, 255, 255));
    folder.Vanish();
    QueueScan();
    DueTick();
    EXPECT_TRUE(reports.empty());  // not from inside the tick: once it has returned
    QApplication::processEvents();
    EXPECT_THAT(reports, ElementsAre("Cannot create file 20260305 090703.csv."));
    EXPECT_EQ(StatusText(), QColor(255, 255, 255));  // not faded by the failed tick
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x1");
    EXPECT_TRUE(form->PollTime->isActive());
    EXPECT_EQ(form->AcqButton->text(), "&Stop");
}

TEST_F(MainWindowTest, ClosingWhileAcquiringIdlesTheBoardAndWritesNoEndMessage) {
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    driver.calls.clear();
    form->close();
    EXPECT_EQ(driver.Writes(), test::IdleSequence());
    EXPECT_EQ(Lines().back(), "Acquiring...");
}

TEST_F(MainWindowTest, OneReportAtATimeAndARepeatedFailureIsNotStacked) {
    std::vector<std::string> shown;
    report.SetPresenter([&](const QString& text) {
        shown.push_back(text.toStdString());
        if (shown.size() == 1) {  // failures while the first is on screen
            report.Show("first");
            report.Show("second");
            report.Show("second");
        }
    });
    report.Show("first");
    EXPECT_TRUE(shown.empty());
    QApplication::processEvents();
    EXPECT_THAT(shown, ElementsAre("first.", "second."));
    report.Show("first");  // once dismissed, the same failure is reported again
    QApplication::processEvents();
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(MainWindowTest, TheReportIsAModalStopBoxTitledQuenlo) {
    report.SetPresenter({});
    Create();
    config->IntervalEdit->setText("abc");
    QString title, text;
    int icon = -1;
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return QTimer::singleShot(10, answer);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    };
    QTimer::singleShot(0, answer);
    QTest::mouseClick(form->AcqButton, Qt::LeftButton);
    for (int i = 0; i < 300 && !answered; ++i) QTest::qWait(10);
    EXPECT_EQ(title, "Quenlo");
    EXPECT_EQ(text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(form->AcqButton->text(), "&Acquire");  // the start stopped short
}

// A real box runs its own event loop, as an unanswered one does all weekend: the timer's ticks
// go on under it, scans are started, and once the fault clears rows reach the disk again before
// anyone presses OK.
TEST_F(MainWindowTest, AReportLeftOpenDoesNotHoldUpTheLog) {
    report.SetPresenter({});
    const auto logs = dir.path() / "logs";
    std::filesystem::create_directory(logs);
    state.LogFolder = logs.string();
    int scans = 0;
    driver.onScanStart = [&] {
        ++scans;
        QueueScan();
    };
    clock.stepPerRead = 100;  // every tick finds the next scan due
    Create();
    config->IntervalEdit->setText("0.1");
    QTest::mouseClick(form->AcqButton, Qt::LeftButton);
    QTest::qWait(350);
    ASSERT_GT(state.ReadingCount, 0);
    const int scansBefore = scans;
    std::filesystem::remove_all(logs);  // the share drops, with the rows so far

    QString text;
    int scansWhenShown = 0, scansAfterASecond = 0;
    size_t rowsBeforeOk = 0;
    bool answered = false;
    auto rowsOnDisk = [&] {
        size_t rows = 0;
        if (std::filesystem::exists(logs))
            for (const auto& f : std::filesystem::directory_iterator(logs)) {
                const std::string content = test::ReadFile(f.path().string());
                rows += static_cast<size_t>(std::count(content.begin(), content.end(), '\n')) - 1;
            }
        return rows;
    };
    std::function<void()> watch = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return QTimer::singleShot(10, watch);
        text = box->text();
        scansWhenShown = scans;
        QTimer::singleShot(1000, [&, box] {
            scansAfterASecond = scans;
            std::filesystem::create_directory(logs);  // and comes back
            QTimer::singleShot(500, [&, box] {
                rowsBeforeOk = rowsOnDisk();
                QTest::keyClick(box, Qt::Key_Return);
                answered = true;
            });
        });
    };
    QTimer::singleShot(0, watch);
    for (int i = 0; i < 500 && !answered; ++i) QTest::qWait(10);
    ASSERT_TRUE(answered);
    EXPECT_THAT(text.toStdString(), ::testing::StartsWith("Cannot create file "));
    EXPECT_GE(scansAfterASecond - scansWhenShown, 7);  // ten due at 0.1 s
    EXPECT_GE(rowsBeforeOk, static_cast<size_t>(scansAfterASecond - 1));
    QTest::mouseClick(form->AcqButton, Qt::LeftButton);                 // Stop
    EXPECT_EQ(rowsOnDisk(), static_cast<size_t>(scans - scansBefore));  // none lost since
}

}  // namespace
}  // namespace quenlo::ui
