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
    std::vector<std::string> Names() const { return test::NamesIn(dir_.path()); }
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
        {Path("diary.csv"), "diary.csv is a file Quenlo writes in this run: choose another name"},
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
    // The display keeps references to both: they outlive it.
    const ChannelTable channels = DefaultChannels;
    const RegionalSettings regional;
    ReviewDisplay display(Review(), channels, regional, clock);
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

// The Live View's time of a record (by the ticks since Acquire) against the place a review of the
// logs gives its row (by its stamp): a second that begins part way between two ticks, and a clock
// put forward, which the ticks never see.
TEST(RecordPlacesTest, AShownSpanIsTheRowsOfTheRecordsInIt) {
    RecordPlaces places;
    places.Start();
    // Records every 100 ms (and 3 ms late), the stamps' seconds turning over 0.6 s after the
    // first; after record 30 the clock goes an hour forward.
    const int64_t nine = MsOfLocalTime({2026, 3, 29, 9, 0, 0});
    // The review's places, by its rule: the rows of one stamp a tenth of a second apart, from
    // the stamp's own second.
    std::vector<int64_t> placed;
    int64_t lastStamp = -1;
    int inSecond = 0;
    for (int r = 0; r < 60; ++r) {
        const int second = (r * 100 + 600) / 1000;
        const LocalTime stamp{2026, 3, 29, r <= 30 ? 9 : 10, 0, second};
        places.Add(static_cast<uint64_t>(r * 100 + 3), stamp);
        const int64_t stampMs = nine + (r <= 30 ? 0 : 3'600'000) + second * 1000;
        inSecond = stampMs == lastStamp ? inSecond + 1 : 0;
        lastStamp = stampMs;
        placed.push_back(stampMs + std::min(inSecond, 9) * 100);
    }
    struct Case {
        uint64_t From, To;
        int First, Last;  // the records in it; -1: none
    };
    const Case cases[] = {
        {1503, 2503, 15, 25},                        // edges on records
        {1504, 2502, 16, 24},                        // just inside them
        {2800, 3500, 28, 34},                        // across the clock's change
        {0, 10'000, 0, 59},   {1504, 1599, -1, -1},  // between two records
    };
    for (const Case& c : cases) {
        const auto span = places.Span(c.From, c.To);
        if (c.First < 0) {
            EXPECT_FALSE(span) << c.From;
            continue;
        }
        ASSERT_TRUE(span) << c.From;
        EXPECT_EQ(span->first, placed[c.First]) << c.From;
        EXPECT_EQ(span->second, placed[c.Last]) << c.To;
    }
    // The name a save offers: the span's edges as far from their records as the plot shows them
    // (record 15 is 3 ms after 1500, record 34 97 ms before 3500), the clock's change followed.
    const auto edges = places.Edges(1500, 3500);
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->first, placed[15] - 3);
    EXPECT_EQ(edges->second, placed[34] + 97);
}

TEST(RecordPlacesTest, PastItsBoundTheOlderPlacesThinAndASpanThereTakesARowMore) {
    RecordPlaces places;
    places.Start();
    const size_t records = RecordPlaces::MostPlaces * 3;
    LocalTime stamp{2026, 12, 14, 0, 0, 0};
    for (size_t r = 0; r < records; ++r) {
        // A record a second, each its own second.
        places.Add(r * 1000, test::Later(stamp, static_cast<int64_t>(r)));
    }
    EXPECT_LE(places.Kept(), RecordPlaces::MostPlaces);
    const int64_t first = MsOfLocalTime(stamp);
    // The latest records are all kept: exact.
    const uint64_t late = (records - 10) * 1000;
    const auto latest = places.Span(late, late + 5000);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->first, first + static_cast<int64_t>(late));
    EXPECT_EQ(latest->second, first + static_cast<int64_t>(late) + 5000);
    // Among the first ones, a kept one every few: never less than the span, a few more.
    const auto early = places.Span(10'500, 20'500);
    ASSERT_TRUE(early);
    EXPECT_LE(early->first, first + 11'000);
    EXPECT_GE(early->second, first + 20'000);
    // Three times the records a quarter of the places hold: a stride of 16 at the most.
    EXPECT_GE(early->first, first + 11'000 - 16'000) << "within a stride of the edge";
    EXPECT_LE(early->second, first + 20'000 + 16'000);
}

}  // namespace
}  // namespace quenlo
