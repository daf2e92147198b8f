// Open Log in the Live View offscreen, with real clicks and keys: the chosen log opens in a
// review window of its own, read on the window's timer, with its table and its status line; a
// file that is no log opens nothing and is said; a long read shows its progress, and Cancel
// closes the window; the run's diary beside the log is listed, and a line clicked, or reached by
// Down, moves the plot to its event.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "support/LogText.h"
#include "support/TempDir.h"
#include "ui/LiveViewUnit.h"
#include "ui/SessionParts.h"

namespace quenlo::ui {
namespace {

double Value(size_t row, int channel) {
    return static_cast<double>(row % 500) / 4 - channel;
}

class ReviewWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.LiveViewButtonClick();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.ChooseLogs = [this](const std::string& folder) {
            folders.push_back(folder);
            return chosen;
        };
        form.ShowProblem = [this](const std::string& problem) { problems.push_back(problem); };
    }
    std::string Log(const std::string& name, size_t rows) {
        const std::string path = (dir.path() / name).string();
        quenlo::test::WriteFile(path, quenlo::test::LogHeader() + quenlo::test::LogRows({2026, 12, 14, 10, 0, 0}, 0, rows,
                                                                10, Value));
        return path;
    }
    // Alt+P in the Live View, and the review window it opened, if any.
    TReviewForm* OpenLog() {
        form.activateWindow();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &form, Qt::Key_P, Qt::AltModifier);
        QTest::qWait(250);  // a mnemonic clicks its button after a short press
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* review = dynamic_cast<TReviewForm*>(window); review && review->isVisible())
                return review;
        return nullptr;
    }

    quenlo::test::TempDir dir;
    test::SessionParts parts;
    ProgramSession& session = parts.session;
    quenlo::test::FakeClock& clock = parts.clock;
    TLiveViewForm form{session};
    std::vector<std::string> chosen, folders, problems;
};

TEST_F(ReviewWindowTest, TheChosenLogOpensInAReviewWindowOfItsOwn) {
    chosen = {Log("20261214 100000.csv", 3000)};
    QPointer<TReviewForm> review = OpenLog();
    ASSERT_TRUE(review);
    EXPECT_EQ(folders, std::vector<std::string>{session.LogFolder()});
    EXPECT_EQ(review->windowTitle(), "Log Review - 20261214 100000.csv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !review->Display().Review().Reading(); }));
    QTest::qWait(50);
    EXPECT_EQ(review->StatusLine->text(), "3,000 rows");
    EXPECT_FALSE(review->Progress->isVisible());
    EXPECT_EQ(review->Display().Rows()[0].Figures[2], "124.7500000");
    // The plot's keys and Overlay's Alt+O are the review window's own.
    review->Plot->setFocus();
    QTest::keyClick(review->Plot, Qt::Key_Left);
    EXPECT_TRUE(review->Display().Choices().Cursor);
    const std::string atEnd = review->Display().Rows()[0].Figures[0];
    EXPECT_NE(atEnd, "") << "the table follows the cursor";
    for (int i = 0; i < 100; ++i) QTest::keyClick(review->Plot, Qt::Key_Left);
    EXPECT_NE(review->Display().Rows()[0].Figures[0], atEnd);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    QTest::qWait(250);
    EXPECT_TRUE(review->OverlayBox->isChecked());
    EXPECT_FALSE(session.LiveView().Choices().Overlay);

    review->close();
    QTest::qWait(10);
    EXPECT_FALSE(review) << "a review window ends when it is closed";
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ReviewWindowTest, AFileThatIsNoLogOpensNothingAndIsSaid) {
    chosen = {(dir.path() / "notes.csv").string()};
    quenlo::test::WriteFile(chosen[0], "Dear diary,\n");
    EXPECT_FALSE(OpenLog());
    EXPECT_EQ(problems, std::vector<std::string>{
                            "notes.csv is not a Quenlo log: it does not begin with \"Date\",\"Time\""});
}

TEST_F(ReviewWindowTest, ALongReadShowsItsProgressAndCancelClosesTheWindow) {
    chosen = {Log("20261214 100000.csv", 100'000)};
    clock.stepPerRead = 25;  // the read seems slow: every look at the clock is 25 ms later
    // Clicked, so that the window's timer has not run before the waiting below begins.
    QTest::mouseClick(form.OpenLogButton, Qt::LeftButton);
    QPointer<TReviewForm> review;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<TReviewForm*>(window)) review = found;
    ASSERT_TRUE(review);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->CancelButton->isVisible(); }));
    EXPECT_TRUE(review->Progress->isVisible());
    EXPECT_TRUE(review->Display().Review().Reading());
    QTest::mouseClick(review->CancelButton, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_FALSE(review);
}

TEST_F(ReviewWindowTest, ALineOfTheDiaryChosenMovesThePlotToItsEvent) {
    chosen = {Log("20261214 100000.csv", 3000)};  // 10:00:00 to 10:04:59.9
    quenlo::test::WriteFile((dir.path() / "20261214 095959 events.csv").string(),
                            "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n"
                            "2026-12-14,10:01:00,Note,,,\"valve 2 opened\"\r\n"
                            "2026-12-14,10:04:00,Message,,,\"pump off\"\r\n");
    QPointer<TReviewForm> review = OpenLog();
    ASSERT_TRUE(review);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->EventList->count() == 2; }));
    EXPECT_EQ(review->EventList->item(0)->text(), "2026-12-14 10:01:00  Note: valve 2 opened");
    EXPECT_EQ(review->EventList->item(1)->text(), "2026-12-14 10:04:00  pump off");
    review->SpanChooser->setCurrentIndex(0);  // 1 min
    QListWidgetItem* first = review->EventList->item(0);
    QTest::mouseClick(review->EventList->viewport(), Qt::LeftButton, {},
                      review->EventList->visualItemRect(first).center());
    EXPECT_EQ(review->Display().Window(), (PlotWindow{30'000, 90'000}));
    EXPECT_TRUE(review->Display().Choices().Cursor);
    QTest::keyClick(review->EventList, Qt::Key_Down);
    EXPECT_EQ(review->Display().Window(), (PlotWindow{210'000, 270'000}));
    review->close();
}

}  // namespace
}  // namespace quenlo::ui
