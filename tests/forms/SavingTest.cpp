// A save of the rows of a span as the windows run it: a slice at a time, the name it offers, the
// files it refuses, a cancel and a full disk that leave the old file and nothing else, a run's
// logs read first, and what it says when it ends. The rows' bytes at every edge are SpanRows's
// own test's; here a whole log's bytes stand for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/ReviewDisplay.h"
#include "forms/Saving.h"
#include "review/RowPlacer.h"
#include "support/FailingFileCalls.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/ReadToTheEnd.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

double Value(size_t row, int channel) {
    return static_cast<double>(row) + channel / 100.0;
}

#ifdef _WIN32
constexpr int Full = ERROR_DISK_FULL;
#else
constexpr int Full = ENOSPC;
#endif

class SavingTest : public ::testing::Test {
  protected:
    SavingTest() {
        header_ = test::LogHeader();
        rows_ = test::LogRows(start_, 0, 3000, 10, Value);
        test::WriteFile(Path(log_), header_ + rows_);
    }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::unique_ptr<LogReview> Review() const {
        auto review = std::make_unique<LogReview>(std::vector<std::string>{Path(log_)}, 2026);
        test::ReadToTheEnd(*review);
        return review;
    }
    // Saves on until it ends, on a clock that moves 10 ms at every read: many slices.
    static int SaveToTheEnd(RowsSaving& saving) {
        test::FakeClock clock;
        clock.stepPerRead = 10;
        int slices = 1;
        while (!saving.SaveOn(clock, RowsSaving::SliceMs)) ++slices;
        return slices;
    }

    test::TempDir dir_;
    const LocalTime start_{2026, 12, 14, 6, 0, 0};
    const std::string log_ = "20261214 060000.csv";
    std::string header_, rows_;
};

TEST_F(SavingTest, TheNameIsTheSpansAndARunsLogsAreReadFirst) {
    EXPECT_EQ(SpanFileName({2026, 12, 14, 6, 0, 0}, {2026, 12, 14, 7, 0, 0}, ".csv"),
              "20261214 060000 to 20261214 070000.csv");
    EXPECT_EQ(SpanFileName({2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 9}, ".png"),
              "20261231 235959 to 20270101 000009.png");

    // The whole log, from its first row's local time to well past its last.
    const int64_t first = MsOfLocalTime(start_);
    auto saving =
        RowsSaving::FromLogs({Path(log_)}, 2026, first, first + 3'600'000, Path("rows.csv"), {});
    ASSERT_FALSE(saving->Ended()) << saving->Outcome();
    EXPECT_GT(SaveToTheEnd(*saving), 2);
    EXPECT_EQ(saving->Outcome(), "Saved 3,000 rows to rows.csv");
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), header_ + rows_);

    // A span before the logs: their header alone.
    saving =
        RowsSaving::FromLogs({Path(log_)}, 2026, first - 10'000, first - 1, Path("none.csv"), {});
    SaveToTheEnd(*saving);
    EXPECT_EQ(saving->Outcome(), "Saved 0 rows to none.csv");
    EXPECT_EQ(test::ReadFile(Path("none.csv")), header_);
}

TEST_F(SavingTest, TheFilesItReadsOrQuenloWritesAreRefusedAndLeftAsTheyAre) {
    const auto review = Review();
    test::WriteFile(Path("diary.csv"), "the diary");
    const SaveRefusals refusals{{Path("diary.csv")}, {}};
    struct Case {
        std::string Target, Said;
    };
    const Case cases[] = {
        {Path(log_), "20261214 060000.csv is one of the logs shown: choose another name"},
        {(dir_.path() / "." / log_).string(),
         "20261214 060000.csv is one of the logs shown: choose another name"},
        {Path("diary.csv"), "diary.csv is a file Quenlo is writing: choose another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        const auto saving = RowsSaving::FromReview(*review, 0, UINT64_MAX, c.Target, refusals);
        EXPECT_TRUE(saving->Ended());
        EXPECT_EQ(saving->Outcome(), c.Said);
        // A picture of the review window is refused the same: the window names its logs.
        EXPECT_EQ(SavePicture(c.Target, "png", {refusals.Written, {Path(log_)}}), c.Said);
    }
    EXPECT_EQ(test::ReadFile(Path(log_)), header_ + rows_);
    EXPECT_EQ(test::ReadFile(Path("diary.csv")), "the diary");
    EXPECT_EQ(Names(), (std::vector<std::string>{log_, "diary.csv"}));
}

TEST_F(SavingTest, ACancelOrAFullDiskLeavesTheOldFileAndNothingElse) {
    // Rows of more than one read, so that a slice ends with the save under way.
    test::WriteFile(Path(log_), header_ + test::LogRows(start_, 0, 60'000, 10, Value));
    const auto review = Review();
    test::WriteFile(Path("rows.csv"), "an older save");

    auto saving = RowsSaving::FromReview(*review, 0, UINT64_MAX, Path("rows.csv"), {});
    test::FakeClock clock;
    clock.stepPerRead = 10;
    ASSERT_FALSE(saving->SaveOn(clock, 1)) << "one slice, then the window's other work";
    EXPECT_GT(saving->Fraction(), 0.0);
    EXPECT_LT(saving->Fraction(), 1.0);
    saving->Cancel();
    EXPECT_EQ(saving->Outcome(), "Saving rows.csv was cancelled");
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), "an older save");
    EXPECT_EQ(Names(), (std::vector<std::string>{log_, "rows.csv"}));

    test::FailingFileCalls calls;
    calls.Arm({test::Call::Write, Full, 1});  // the header goes, the rows do not
    saving = RowsSaving::FromReview(*review, 0, UINT64_MAX, Path("rows.csv"), {}, calls);
    SaveToTheEnd(*saving);
    EXPECT_EQ(saving->Outcome(), "Cannot save rows.csv: the disk is full");
    EXPECT_EQ(test::ReadFile(Path("rows.csv")), "an older save");
    EXPECT_EQ(Names(), (std::vector<std::string>{log_, "rows.csv"}));
}

TEST_F(SavingTest, TheReviewWindowSavesTheSpanItShowsAndSaysSo) {
    test::FakeClock clock;
    ReviewDisplay display(Review(), DefaultChannels, RegionalSettings{}, clock);
    display.Fit(584, 232);
    // The whole of the data, as the review opens: every row, both edges included.
    display.SaveRows(Path("shown.csv"), {});
    ASSERT_TRUE(display.Saving());
    EXPECT_EQ(display.TimerMs(), 0u);
    EXPECT_TRUE(display.StatusText().starts_with("Saving shown.csv... "));
    while (display.Saving()) display.TimerFired();
    EXPECT_TRUE(display.StatusText().starts_with("Saved 3,000 rows to shown.csv; 3,000 rows"))
        << display.StatusText();
    EXPECT_EQ(test::ReadFile(Path("shown.csv")), header_ + rows_);
    EXPECT_EQ(display.SpanName(".csv"), "20261214 060000 to 20261214 060459.csv");

    // Cancel ends a save and keeps the window; with nothing to cancel it closes the window.
    display.SaveRows(Path("cancelled.csv"), {});
    EXPECT_FALSE(display.CancelClicked());
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled.csv")));
    EXPECT_TRUE(display.StatusText().starts_with("Saving cancelled.csv was cancelled; "));
    EXPECT_TRUE(display.CancelClicked());
}

}  // namespace
}  // namespace quenlo
