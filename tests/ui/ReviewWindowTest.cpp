// Open Log in the Live View offscreen, with real clicks and keys: the chosen log opens in a
// review window of its own, read on the window's timer, with its table and its status line; a
// file that is no log opens nothing and is said; a long read shows its progress, and Cancel
// closes the window; the run's diary beside the log is listed, and a line clicked, or reached by
// Down, moves the plot to its event. Save Rows... and Save Picture... through Qt's own save
// dialog, answered with keys: the rows of the span shown, byte for byte, and the plot as shown; a
// file is replaced only after the dialog asked; Escape saves nothing; Cancel during a save ends
// it and leaves the window open; Ctrl+Shift+C copies the picture and Ctrl+C still the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "support/LogText.h"
#include "support/TempDir.h"
#include "ui/FileDialogAnswer.h"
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
    // Rows `first` to `first + count - 1` of the logs the tests write: ten a second from
    // 10:00:00 on 14 December 2026.
    static std::string Rows(size_t first, size_t count) {
        return quenlo::test::LogRows({2026, 12, 14, 10, 0, 0}, first, count, 10, Value);
    }
    std::string Log(const std::string& name, size_t rows) {
        const std::string path = (dir.path() / name).string();
        quenlo::test::WriteFile(path, quenlo::test::LogHeader() + Rows(0, rows));
        return path;
    }
    // The review of a log of `rows` rows, read whole.
    TReviewForm* ReadReview(size_t rows) {
        chosen = {Log("20261214 100000.csv", rows)};
        TReviewForm* review = OpenLog();
        if (review == nullptr ||
            !QTest::qWaitFor([&] { return !review->Display().Review().Reading(); }))
            return nullptr;
        return review;
    }
    std::string InDir(const std::string& name) const { return (dir.path() / name).string(); }
    // The files in the test's folder, by name.
    std::vector<std::string> Files() const { return quenlo::test::NamesIn(dir.path()); }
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
    EXPECT_EQ(problems,
              std::vector<std::string>{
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

TEST_F(ReviewWindowTest, SaveRowsSavesTheRowsOfTheSpanShownByteForByteAndEscapeNothing) {
    QPointer<TReviewForm> review = ReadReview(3000);  // 10:00:00.0 to 10:04:59.9
    ASSERT_TRUE(review);
    EXPECT_EQ(review->SaveRowsButton->text(), "Sa&ve Rows...");
    EXPECT_EQ(review->SaveRowsButton->geometry(), QRect(500, 252, 92, 23));

    // The whole of the data: the file again, as it is.
    review->SpanChooser->setCurrentIndex(review->SpanChooser->count() - 1);
    const auto whole = quenlo::test::AnswerFileDialog(review->SaveRowsButton, "whole.csv");
    EXPECT_EQ(whole.Title, "Save Rows");
    EXPECT_EQ(whole.Filter, "Quenlo logs (*.csv)");
    EXPECT_EQ(whole.Offered.toStdString(), QDir(QString::fromStdString(session.LogFolder()))
                                               .filePath("20261214 100000 to 20261214 100459.csv")
                                               .toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !review->Display().Saving(); }));
    QTest::qWait(20);
    EXPECT_EQ(quenlo::test::ReadFile(InDir("whole.csv")),
              quenlo::test::ReadFile(InDir("20261214 100000.csv")));
    EXPECT_TRUE(review->StatusLine->text().startsWith("Saved 3,000 rows to whole.csv"))
        << review->StatusLine->text().toStdString();

    // A minute from the start: 10:00:00.0 to 10:01:00.0, both edges included.
    review->SpanChooser->setCurrentIndex(0);
    review->Plot->setFocus();
    QTest::keyClick(review->Plot, Qt::Key_Home);
    ASSERT_EQ(review->Display().Window(), (PlotWindow{0, 60'000}));
    const auto minute = quenlo::test::AnswerFileDialog(review->SaveRowsButton, "minute.csv");
    EXPECT_TRUE(minute.Offered.endsWith("/20261214 100000 to 20261214 100100.csv"))
        << minute.Offered.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !review->Display().Saving(); }));
    EXPECT_EQ(quenlo::test::ReadFile(InDir("minute.csv")),
              quenlo::test::LogHeader() + Rows(0, 601));

    const auto escaped = quenlo::test::AnswerFileDialog(review->SaveRowsButton, "");
    EXPECT_TRUE(escaped.Answered);
    QTest::qWait(50);
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"20261214 100000.csv", "minute.csv", "whole.csv"}));
    review->close();
}

TEST_F(ReviewWindowTest, AFileIsReplacedOnlyAfterTheDialogsQuestion) {
    QPointer<TReviewForm> review = ReadReview(3000);
    ASSERT_TRUE(review);
    review->SpanChooser->setCurrentIndex(review->SpanChooser->count() - 1);
    quenlo::test::WriteFile(InDir("old.csv"), "old\n");
    {
        quenlo::test::QuestionAnswer no(false);
        EXPECT_TRUE(quenlo::test::AnswerFileDialog(review->SaveRowsButton, "old.csv").Answered);
        EXPECT_TRUE(no.Text().startsWith("old.csv already exists.")) << no.Text().toStdString();
    }
    QTest::qWait(50);
    EXPECT_FALSE(review->Display().Saving());
    EXPECT_EQ(quenlo::test::ReadFile(InDir("old.csv")), "old\n");
    {
        quenlo::test::QuestionAnswer yes(true);
        EXPECT_TRUE(quenlo::test::AnswerFileDialog(review->SaveRowsButton, "old.csv").Answered);
        EXPECT_FALSE(yes.Text().isEmpty());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !review->Display().Saving(); }));
    EXPECT_EQ(quenlo::test::ReadFile(InDir("old.csv")),
              quenlo::test::ReadFile(InDir("20261214 100000.csv")));
    review->close();
}

TEST_F(ReviewWindowTest, CancelDuringASaveEndsItAndLeavesTheWindowOpen) {
    QPointer<TReviewForm> review = ReadReview(100'000);
    ASSERT_TRUE(review);
    review->SpanChooser->setCurrentIndex(review->SpanChooser->count() - 1);
    clock.stepPerRead = 200;  // the save seems slow: it shows its progress after its first slice
    const auto seen = quenlo::test::AnswerFileDialog(review->SaveRowsButton, "all.csv");
    ASSERT_TRUE(seen.Answered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return review->CancelButton->isVisible(); }));
    EXPECT_TRUE(review->Display().Saving());
    EXPECT_TRUE(review->Progress->isVisible());
    QTest::mouseClick(review->CancelButton, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_TRUE(review) << "Cancel during a save closed the window";
    EXPECT_TRUE(review->isVisible());
    EXPECT_FALSE(review->Display().Saving());
    EXPECT_FALSE(review->CancelButton->isVisible());
    EXPECT_TRUE(review->StatusLine->text().startsWith("Saving all.csv was cancelled"))
        << review->StatusLine->text().toStdString();
    EXPECT_EQ(Files(), std::vector<std::string>{"20261214 100000.csv"}) << "nor a temporary file";
    review->close();
}

TEST_F(ReviewWindowTest, SavePictureSavesThePlotAsShownAndCtrlShiftCCopiesIt) {
    QPointer<TReviewForm> review = ReadReview(3000);
    ASSERT_TRUE(review);
    review->Plot->setFocus();
    QTest::keyClick(review->Plot, Qt::Key_Left);  // the cursor's readout line is in the picture
    QApplication::processEvents();
    const QImage shown = review->Plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), review->Plot->size());

    EXPECT_EQ(review->SavePictureButton->text(), "Save Pi&cture...");
    const auto seen = quenlo::test::AnswerFileDialog(review->SavePictureButton, "plot.png");
    EXPECT_EQ(seen.Title, "Save Picture");
    EXPECT_EQ(seen.Filter, "PNG pictures (*.png)");
    EXPECT_TRUE(seen.Offered.endsWith("/20261214 100000 to 20261214 100459.png"))
        << seen.Offered.toStdString();
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(InDir("plot.png")), "PNG"));
    EXPECT_EQ(saved.size(), review->Plot->size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown);
    EXPECT_TRUE(review->StatusLine->text().startsWith("Saved the picture to plot.png"))
        << review->StatusLine->text().toStdString();

    // The window's own shortcuts: it is the active one, as an operator's keys would find it.
    review->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(review));
    QApplication::clipboard()->clear();
    QTest::keyClick(review->Plot, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
    QTest::keyClick(review->Plot, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Channel\tAt cursor\t"))
        << QApplication::clipboard()->text().toStdString();

    // Tab from Follow: the two saves, then the diary's list.
    review->FollowButton->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{review->SaveRowsButton, review->SavePictureButton,
                                              review->EventList}));
    review->close();
}

}  // namespace
}  // namespace quenlo::ui
