// The main window offscreen, driven with real key presses and clicks, on a recording fake driver
// and a stepped clock, writing real log files in a temporary directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

#include "support/FakeClock.h"
#include "support/FakeDriver.h"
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
        form = std::make_unique<TMainForm>(state, board, clock, report);
        form->FormCreate();
        config = std::make_unique<TConfigForm>(state, board, report);
        config->FormCreate();
        form->SetConfigForm(config.get());
        if (form->ShowMainForm) {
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
    void QueueScan() {
        for (const auto& c : state.Channels) driver.results.push_back(c.ConfigWord & 0xF000);
    }

    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    ErrorReport report;
    Board board{driver, clock, state};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TConfigForm> config;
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
    EXPECT_FALSE(form->ShowMainForm);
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
    EXPECT_EQ(state.TriggerPeriod, 500);
}

TEST_F(MainWindowTest, TheStatusLineFlashesWhiteAndFadesToBlack) {
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    QueueScan();
    form->PollTimeTimer();
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x1");
    EXPECT_EQ(form->Fade.FadeLevel, 51);
    EXPECT_EQ(StatusText(), QColor(255, 255, 255));
    form->PollTimeTimer();
    form->PollTimeTimer();
    EXPECT_EQ(form->Fade.FadeLevel, 49);
    EXPECT_EQ(StatusText(), QColor(245, 245, 245));
    for (int i = 0; i < 49; ++i) form->PollTimeTimer();
    EXPECT_EQ(form->Fade.FadeLevel, 0);
    EXPECT_EQ(StatusText(), QColor(0, 0, 0));
    form->PollTimeTimer();
    EXPECT_EQ(form->Fade.FadeLevel, 0);
    EXPECT_EQ(StatusText(), QColor(0, 0, 0));

    QueueScan();
    QueueScan();
    form->PollTimeTimer();  // two records in one tick
    EXPECT_EQ(form->Fade.FadeLevel, 51);
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x3");
    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(form->StatusLabel->text(), "Got Data x3");  // kept until the next record
}

TEST_F(MainWindowTest, AFailedTickIsReportedSkipsTheFadeAndAcquisitionGoesOn) {
    test::VanishingDirectory folder;
    Create();
    Press(Qt::Key_A, Qt::AltModifier);
    QueueScan();
    form->PollTimeTimer();
    ASSERT_EQ(form->Fade.FadeLevel, 51);
    folder.Vanish();
    QueueScan();
    form->PollTimeTimer();
    EXPECT_THAT(reports, ElementsAre("Cannot create file 20260305 090703.csv."));
    EXPECT_EQ(form->Fade.FadeLevel, 51);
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

TEST_F(MainWindowTest, OnlyOneReportIsOnScreenAtATime) {
    int shown = 0;
    report.SetPresenter([&](const QString&) {
        ++shown;
        report.Show("a second failure while the first is open");
    });
    report.Show("first");
    report.Show("after it was closed");
    EXPECT_EQ(shown, 2);
}

TEST_F(MainWindowTest, TheReportIsAModalStopBoxTitledQuenlo) {
    report.SetPresenter({});
    Create();
    config->IntervalEdit->setText("abc");
    QString title, text;
    int icon = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(form->AcqButton, Qt::LeftButton);
    EXPECT_EQ(title, "Quenlo");
    EXPECT_EQ(text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(form->AcqButton->text(), "&Acquire");  // the start stopped short
}

}  // namespace
}  // namespace quenlo::ui
