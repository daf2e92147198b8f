// Logs opened for review, the parts put together: read in slices, rows placed in time as their
// stamps and the files' names say, every kind of damage counted once with its first line and the
// rest shown, several files as one run, a file that grows, shrinks or goes while it is shown, the
// extremes a log can hold (a year's end in its name, a clock set back, values that are not
// numbers), and what a week of logs takes in memory. The columns at every zoom against an oracle
// are in TrendSourceContractTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "review/LogReview.h"
#include "review/ReadBack.h"
#include "support/CountingAllocator.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/ReadToTheEnd.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

// Values with seven decimals exactly, as the log keeps them: ten-millionths over 10^7.
int64_t Units(size_t row, int channel) {
    return static_cast<int64_t>((row * 7919 + static_cast<size_t>(channel) * 104729) % 2000003) -
           1000000 + channel * 37;
}
double Value(size_t row, int channel) {
    return static_cast<double>(Units(row, channel)) / 1e7;
}

class LogReviewTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        test::WriteFile(Path(name), text);
    }
    void Append(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::app) << text;
    }
    // Everything read in one go: the clock stands still, so the budget never runs out.
    static void ReadAll(LogReview& review) {
        ASSERT_NO_FATAL_FAILURE(test::ReadToTheEnd(review));
        ASSERT_FALSE(review.Reading());
    }

    static void ExpectNoTrouble(const LogReview& review) {
        for (const auto& t : review.Troubles()) EXPECT_EQ(t.Count, 0u);
        EXPECT_EQ(review.ClockBacks().Count, 0u);
        EXPECT_FALSE(review.Unfinished());
        EXPECT_TRUE(review.Changes().empty());
    }

  private:
    test::TempDir dir_;
};

TEST_F(LogReviewTest, RowsArePlacedByTheirStampsIntoTheNextYearAndReadBackWhole) {
    // Ten rows a second over the new year: the year is the name's, then the next.
    const LocalTime start{2026, 12, 31, 23, 59, 50};
    Write("20261231 235950.csv", test::LogHeader() + test::LogRows(start, 0, 300, 10, Value));
    LogReview review({Path("20261231 235950.csv")}, 1999);
    ReadAll(review);
    EXPECT_TRUE(review.Refused().empty());
    ExpectNoTrouble(review);
    ASSERT_EQ(review.Count(), 300u);
    EXPECT_EQ(review.Started().Year, 2026);
    EXPECT_EQ(review.LastMs(), 29'900u);  // the tenth row of the thirtieth second
    EXPECT_EQ(review.RecordMs(), 100u);

    for (int c = 0; c < ChannelCount; ++c) {
        int64_t low = INT64_MAX, high = INT64_MIN, sum = 0;
        for (size_t row = 0; row < 300; ++row) {
            low = std::min(low, Units(row, c));
            high = std::max(high, Units(row, c));
            sum += Units(row, c);
        }
        EXPECT_EQ(review.Figures()[c].Min, static_cast<double>(low) / 1e7);
        EXPECT_EQ(review.Figures()[c].Max, static_cast<double>(high) / 1e7);
        EXPECT_NEAR(review.Figures()[c].Mean(), static_cast<double>(sum) / 300 / 1e7, 1e-12);
    }
    // A column for each row: every row read back from the file, at its place.
    const TrendColumns columns = review.Query(4, 0, 30'000, 300);
    EXPECT_EQ(columns.BucketMs, 1u);
    for (size_t row = 0; row < 300; ++row) {
        ASSERT_TRUE(columns.Ranges[row]) << row;
        EXPECT_EQ(columns.Ranges[row]->Min, Value(row, 4)) << row;
        EXPECT_EQ(columns.Ranges[row]->Max, Value(row, 4)) << row;
    }
    const auto nearest = review.Nearest(15'040);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->Ms, 15'000u);
    EXPECT_EQ(nearest->Values[12], Value(150, 12));
}

TEST_F(LogReviewTest, EachKindOfTroubleIsCountedOnceAndTheRestIsShown) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    auto rows = [&](size_t first, size_t count) {
        return test::LogRows(start, first, count, 2, Value);
    };
    std::string good = rows(20, 1);
    good.resize(good.size() - 2);
    struct Case {
        const char* what;
        std::string damage;  // lines put after row 20, with their line ends
        std::optional<RowDamage> kind;
        size_t count;
    } cases[] = {
        {"a row cut short", good.substr(0, 40) + "\r\n", RowDamage::FieldCount, 1},
        {"14 fields", good.substr(0, good.rfind(',')) + "\r\n", RowDamage::FieldCount, 1},
        {"16 fields", good + ",1.0000000\r\n", RowDamage::FieldCount, 1},
        {"NUL bytes where rows were", std::string(300, '\0') + "\r\n", RowDamage::Nul, 1},
        {"a field that is not a number", good.substr(0, 15) + "x" + good.substr(16) + "\r\n",
         RowDamage::Value, 1},
        {"a month 13", "13" + good.substr(2) + "\r\n", RowDamage::Stamp, 1},
        {"a line of 10 MB", std::string(10'000'000, '7') + "\r\n", RowDamage::TooLong, 1},
        {"three damaged rows", "x\r\n\r\n,\r\n", RowDamage::FieldCount, 3},
        {"a clock set back an hour: a row, placed after the one before",
         test::LogRows({2026, 3, 5, 8, 0, 0}, 20, 1, 1, Value), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("20260305 090000.csv", test::LogHeader() + rows(0, 20) + c.damage + rows(20, 20));
        LogReview review({Path("20260305 090000.csv")}, 2026);
        ReadAll(review);
        for (size_t kind = 0; kind < LogReview::DamageKinds; ++kind) {
            const auto& t = review.Troubles()[kind];
            const bool this_kind = c.kind && static_cast<size_t>(*c.kind) == kind;
            EXPECT_EQ(t.Count, this_kind ? c.count : 0) << kind;
            if (this_kind) {
                EXPECT_EQ(t.Line, 22u);
            }
        }
        EXPECT_EQ(review.Count(), c.kind ? 40u : 41u);
        EXPECT_EQ(review.LastMs(), 19'100u);  // the last row is where it belongs
        if (!c.kind) {
            // 09:00:09.1 to 08:00:20: back 59:49.1, placed a tenth (the last step) after.
            EXPECT_EQ(review.ClockBacks().Count, 1u);
            EXPECT_EQ(review.ClockBacks().Line, 22u);
            EXPECT_EQ(review.ClockBacks().ByMs, 3'589'100u);
            EXPECT_EQ(review.Nearest(9'200)->Values[0], Value(20, 0));
        }
    }
}

TEST_F(LogReviewTest, TheLineOfTheFirstCaseIsCountedWithThousands) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    std::string text = test::LogHeader() + test::LogRows(start, 0, 1202, 2, Value);
    for (size_t i = 0; i < 3; ++i)
        text += "03/05,10:00:00,1.0\r\n" + test::LogRows(start, 1202 + 6 * i, 6, 2, Value);
    Write("20260305 090000.csv", text);
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    const auto& damaged = review.Troubles()[static_cast<size_t>(RowDamage::FieldCount)];
    EXPECT_EQ(damaged.Count, 3u);
    EXPECT_EQ(damaged.Line, 1204u);
}

TEST_F(LogReviewTest, EitherSeparatorAndEitherLineEnd) {
    std::string text =
        test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 50, 1, Value, ',');
    std::erase(text, '\r');
    Write("20260305 090000.csv", text);
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    EXPECT_EQ(review.Count(), 50u);
    ExpectNoTrouble(review);
    EXPECT_EQ(review.Nearest(49'000)->Values[3], Value(49, 3));
}

// The run's diary lies beside the logs, a CSV as they are: picked with them, it is named for what
// it is, by its name or (renamed) by its header, and the logs are shown.
TEST_F(LogReviewTest, TheRunsDiaryIsRefusedAsALogWithWhereTheLogsAre) {
    const std::string diary =
        "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n"
        "2026-03-05,09:00:00,Message,,,\"Acquisition started\"\r\n";
    Write("20260305 090000 events.csv", diary);
    Write("renamed.csv", diary);
    Write("20260305 100000 events.csv", "");  // begun just before a crash: by its name alone
    Write("20260305 090000.csv", test::LogHeader());
    LogReview review({Path("20260305 090000 events.csv"), Path("renamed.csv"),
                      Path("20260305 100000 events.csv"), Path("20260305 090000.csv")},
                     2026);
    EXPECT_EQ(review.Refused(),
              (std::vector<std::string>{"20260305 090000 events.csv is the run's diary, not a log: "
                                        "open the logs beside it",
                                        "renamed.csv is the run's diary, not a log: open the logs "
                                        "beside it",
                                        "20260305 100000 events.csv is the run's diary, not a log: "
                                        "open the logs beside it"}));
    EXPECT_EQ(review.Names(), std::vector<std::string>{"20260305 090000.csv"});
}

TEST_F(LogReviewTest, AFileThatIsNotALogIsNamedWithWhatIsWrongAndNotShown) {
    Write("empty.csv", "");
    Write("people.csv", "name,age\r\nAda,36\r\n");
    Write("unended.csv", "\"Date\",\"Time\"");
    Write("noise.bin", std::string(100'000, '\x01'));
    Write("header only.csv", test::LogHeader());
    LogReview review({Path("empty.csv"), Path("people.csv"), Path("unended.csv"), Path("noise.bin"),
                      Path("missing.csv"), Path("header only.csv")},
                     2026);
    EXPECT_EQ(review.Refused(),
              (std::vector<std::string>{
                  "empty.csv is not a Quenlo log: it is empty",
                  "people.csv is not a Quenlo log: it does not begin with \"Date\",\"Time\"",
                  "unended.csv is not a Quenlo log: its first line does not end",
                  "noise.bin is not a Quenlo log: its first line is far too long",
                  "missing.csv cannot be opened"}));
    ASSERT_TRUE(review.Shown());
    ReadAll(review);
    EXPECT_EQ(review.Names(), std::vector<std::string>{"header only.csv"});
    EXPECT_EQ(review.Count(), 0u);
    const auto ranges = review.Query(0, 0, 1000, 10).Ranges;
    EXPECT_TRUE(std::none_of(ranges.begin(), ranges.end(), [](const auto& r) { return r; }));
    EXPECT_FALSE(review.Nearest(0));
}

TEST_F(LogReviewTest, SeveralFilesAreOneRunInTimeOrderWithNothingAcrossTheGap) {
    Write("20261214 120000.csv",
          test::LogHeader() + test::LogRows({2026, 12, 14, 11, 59, 0}, 60, 60, 1, Value));
    Write("20261214 100000.csv",
          test::LogHeader() + test::LogRows({2026, 12, 14, 10, 0, 0}, 0, 60, 1, Value));
    LogReview review({Path("20261214 120000.csv"), Path("20261214 100000.csv")}, 2026);
    ReadAll(review);
    EXPECT_EQ(review.Names(),
              (std::vector<std::string>{"20261214 100000.csv", "20261214 120000.csv"}));
    EXPECT_EQ(review.Count(), 120u);
    EXPECT_EQ(review.LastMs(), 7'259'000u);
    EXPECT_EQ(review.RecordMs(), 1000u);  // the gap is not a record's spacing
    // Ten seconds a column: the first file in 0 to 5, the second from 720 on, nothing between.
    const TrendColumns columns = review.Query(0, 0, 7'260'000, 726);
    for (size_t i = 0; i < 726; ++i)
        EXPECT_EQ(columns.Ranges[i].has_value(), i < 6 || i >= 720) << i;
    for (size_t i = 0; i < 726; ++i) EXPECT_EQ(columns.Breaks[i], i == 720) << i;
    EXPECT_EQ(review.Nearest(7'200'000)->Values[0], Value(60, 0));
}

TEST_F(LogReviewTest, AFileThatGrowsShowsItsNewRowsAndOneThatShrinksOrGoesIsSaid) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    const std::string name = "20260305 090000.csv";
    Write(name, test::LogHeader() + test::LogRows(start, 0, 10, 1, Value));
    LogReview review({Path(name)}, 2026);
    ReadAll(review);
    EXPECT_EQ(review.Count(), 10u);

    review.LookAgain();
    EXPECT_FALSE(review.Reading());  // nothing new
    const std::string next = test::LogRows(start, 10, 11, 1, Value);
    const size_t cut = next.size() - 60;  // the eleventh row, not yet ended
    Append(name, next.substr(0, cut));
    review.LookAgain();
    ASSERT_TRUE(review.Reading());
    ReadAll(review);
    EXPECT_EQ(review.Count(), 20u);
    EXPECT_TRUE(review.Unfinished());
    Append(name, next.substr(cut));
    review.LookAgain();
    ReadAll(review);
    EXPECT_EQ(review.Count(), 21u);
    ExpectNoTrouble(review);
    EXPECT_EQ(review.Nearest(20'000)->Values[1], Value(20, 1));

    std::filesystem::resize_file(Path(name), 500);
    review.LookAgain();
    ASSERT_EQ(review.Changes().size(), 1u);
    EXPECT_EQ(review.Changes()[0].Name, name);
    EXPECT_EQ(review.Changes()[0].What, FileChange::Shrunk);
    // The rows can no longer be read back: the summary shows them still.
    std::filesystem::remove(Path(name));
    EXPECT_FALSE(review.Nearest(5'000));
    const TrendColumns columns = review.Query(2, 0, 21'000, 21);
    EXPECT_GT(std::count_if(columns.Ranges.begin(), columns.Ranges.end(),
                            [](const auto& r) { return r.has_value(); }),
              0);
    EXPECT_EQ(review.Count(), 21u);
}

TEST_F(LogReviewTest, AFileThatGoesIsSaid) {
    const std::string name = "20260305 090000.csv";
    Write(name, test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 10, 1, Value));
    LogReview review({Path(name)}, 2026);
    ReadAll(review);
    std::filesystem::remove(Path(name));
    review.LookAgain();
    ASSERT_EQ(review.Changes().size(), 1u);
    EXPECT_EQ(review.Changes()[0].What, FileChange::Gone);
    review.LookAgain();
    EXPECT_EQ(review.Changes().size(), 1u) << "said once";
}

// A log begun in the last interval of a year has its first row in the next: placed there, it is
// sorted after the log of the day before, and the two days are the run, not a year.
TEST_F(LogReviewTest, ALogBegunAtTheYearsEndIsPlacedInTheNextYearsFirstDay) {
    Write("20251231 235959.csv",
          test::LogHeader() + test::LogRows({2026, 1, 1, 0, 0, 5}, 0, 100, 1, Value, '.', 60));
    Write("20251230 120000.csv",
          test::LogHeader() + test::LogRows({2025, 12, 30, 12, 0, 0}, 0, 100, 1, Value, '.', 60));
    LogReview review({Path("20251231 235959.csv"), Path("20251230 120000.csv")}, 2026);
    ReadAll(review);
    EXPECT_EQ(review.Names(),
              (std::vector<std::string>{"20251230 120000.csv", "20251231 235959.csv"}));
    EXPECT_EQ(review.Started().Year, 2025);
    // From 12/30 12:00:00 to 01/01 01:39:05 of the next year: 37 h 39 min 5 s.
    EXPECT_EQ(review.LastMs(), (37u * 3600 + 39 * 60 + 5) * 1000);
    EXPECT_EQ(review.TimeAt(review.LastMs()).Year, 2026);
    ExpectNoTrouble(review);
}

// The autumn's change of summer time, or a clock set back by hand: an hour at 1 s, the same
// hour again, then a minute. Every row keeps its own place a second after the one before, and
// the cursor reaches each.
TEST_F(LogReviewTest, AClockSetBackPlacesTheRowsAfterTheOnesBefore) {
    const LocalTime ten{2026, 10, 25, 2, 0, 0};
    // LogRows stamps row r at r seconds from its start: the repeated hour's start is an hour
    // before, the minute's two.
    Write("20261025 020000.csv",
          test::LogHeader() + test::LogRows(ten, 0, 3600, 1, Value) +
              test::LogRows(test::Later(ten, -3600), 3600, 3600, 1, Value) +
              test::LogRows(test::Later(ten, -7200 + 3600), 7200, 60, 1, Value));
    LogReview review({Path("20261025 020000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), 7260u);
    EXPECT_EQ(review.ClockBacks().Count, 1u);
    EXPECT_EQ(review.ClockBacks().Line, 3602u);
    EXPECT_EQ(review.ClockBacks().ByMs, 3'599'000u);
    EXPECT_EQ(review.LastMs(), 7'259'000u);
    for (uint64_t row = 0; row < 7260; row += 7) {
        const auto nearest = review.Nearest(row * 1000);
        ASSERT_TRUE(nearest) << row;
        EXPECT_EQ(nearest->Ms, row * 1000);
        EXPECT_EQ(nearest->Values[3], Value(row, 3)) << row;
    }
    // Over the whole, a column a minute: every column has rows.
    const TrendColumns columns = review.Query(0, 0, 7'260'000, 121);
    EXPECT_TRUE(std::all_of(columns.Ranges.begin(), columns.Ranges.end(),
                            [](const auto& r) { return r.has_value(); }));
}

// Values that are not numbers: never a column's number, but said beside it; the minimum, maximum
// and mean say NaN wherever a row holds one.
TEST_F(LogReviewTest, ANanOrAnInfinityIsSaidBesideTheNumbersNeverAsOne) {
    const auto values = [](size_t row, int channel) {
        if (channel == 0 && row == 30) return static_cast<double>(NAN);
        if (channel == 1 && row == 31) return static_cast<double>(INFINITY);
        if (channel == 1 && row == 32) return -static_cast<double>(INFINITY);
        return Value(row, channel);
    };
    Write("20260305 090000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 60, 1, values));
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), 60u);
    EXPECT_TRUE(std::isnan(review.Figures()[0].Min));
    EXPECT_TRUE(std::isnan(review.Figures()[0].Max));
    EXPECT_TRUE(std::isnan(review.Figures()[0].Mean()));
    EXPECT_EQ(review.Figures()[1].Min, -INFINITY);
    EXPECT_EQ(review.Figures()[1].Max, INFINITY);
    for (int width : {60, 6, 1}) {
        SCOPED_TRACE(width);
        const TrendColumns nan = review.Query(0, 0, 60'000, width);
        const size_t at = static_cast<size_t>(30 * width / 60);
        ASSERT_FALSE(nan.Specials.empty());
        EXPECT_EQ(nan.Specials[at], NotANumber);
        for (size_t i = 0; i < nan.Ranges.size(); ++i) {
            ASSERT_TRUE(nan.Ranges[i]);
            // A column of numbers has finite ends; one of only a NaN has none and says it.
            if (nan.Ranges[i]->Empty())
                EXPECT_EQ(nan.Specials[i], NotANumber);
            else
                EXPECT_TRUE(std::isfinite(nan.Ranges[i]->Min) && std::isfinite(nan.Ranges[i]->Max));
        }
        const TrendColumns inf = review.Query(1, 0, 60'000, width);
        EXPECT_EQ(inf.Specials[static_cast<size_t>(31 * width / 60)] |
                      inf.Specials[static_cast<size_t>(32 * width / 60)],
                  PlusInfinity | MinusInfinity);
    }
}

// Where the summary's buckets are coarser than a column, the plot has the buckets' envelope at
// once and each column's own once the rows are read back in the timer's slices.
TEST_F(LogReviewTest, AColumnFinerThanABucketHasTheCoarseEnvelopeUntilItsOwnIsRead) {
    Write("20260305 090000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 4000, 1, Value));
    ReviewLimits limits;
    limits.Buckets.MostBuckets = 100;       // buckets of 64 s
    limits.EnvelopeBytesPerSlice = 20'000;  // a couple of them a slice
    LogReview review({Path("20260305 090000.csv")}, 2026, limits);
    ReadAll(review);
    ASSERT_EQ(review.Summarised().BucketMs(), 64'000u);
    const TrendColumns coarse = review.Query(5, 1'000'000, 2'000'000, 50);  // 20 s a column
    EXPECT_EQ(coarse.BucketMs, 64'000u);
    EXPECT_TRUE(review.Refining());
    test::FakeClock clock;
    clock.stepPerRead = 1;
    int slices = 0;
    while (!review.Refine(clock, 1)) ++slices;
    EXPECT_GT(slices, 1) << "in slices";
    const TrendColumns fine = review.Query(5, 1'000'000, 2'000'000, 50);
    EXPECT_EQ(fine.BucketMs, 1u);
    for (size_t column = 0; column < 50; ++column) {
        double low = INFINITY, high = -INFINITY;
        for (size_t row = 1000 + column * 20; row < 1020 + column * 20; ++row) {
            low = std::min(low, Value(row, 5));
            high = std::max(high, Value(row, 5));
        }
        ASSERT_TRUE(fine.Ranges[column]);
        EXPECT_EQ(fine.Ranges[column]->Min, low) << column;
        EXPECT_EQ(fine.Ranges[column]->Max, high) << column;
    }
}

TEST_F(LogReviewTest, ReadingGoesInSlicesOfTheBudget) {
    Write("20260305 090000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 20'000, 10, Value));
    LogReview review({Path("20260305 090000.csv")}, 2026);
    test::FakeClock clock;
    clock.stepPerRead = 1;  // every chunk's look at the clock costs a millisecond
    int slices = 0;
    double before = 0;
    while (!review.ReadOn(clock, 3)) {
        // A slice may end with nothing taken, where the next lines are still a worker's.
        EXPECT_GE(review.Fraction(), before);
        slices += review.Fraction() > before;
        before = review.Fraction();
    }
    EXPECT_GE(slices, 3);
    EXPECT_EQ(review.Count(), 20'000u);
    EXPECT_EQ(review.Fraction(), 1.0);
}

// The lines judged on worker threads beside the window's, or by it alone: the same review, bucket
// for bucket, whatever the files hold (damage, a clock set back, a file whose last line was cut).
TEST_F(LogReviewTest, WorkersGiveTheSameReviewAsTheWindowsThreadAlone) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    std::string first = test::LogHeader() + test::LogRows(start, 0, 30'000, 10, Value);
    first += "junk\r\n" + std::string(20'000, 'x') + "\r\n" +
             test::LogRows({2026, 3, 5, 8, 0, 0}, 0, 5'000, 10, Value) + "03/05,10:";
    Write("20260305 090000.csv", first);
    Write("20260306 090000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 6, 9, 0, 0}, 0, 20'000, 1, Value));
    auto review = [&](size_t workers) {
        ReviewLimits limits;
        limits.Workers = workers;
        limits.ChunkBytes = limits.JobBytes = 16 * 1024;
        limits.Buckets.MostBuckets = 512;
        auto r = std::make_unique<LogReview>(
            std::vector<std::string>{Path("20260306 090000.csv"), Path("20260305 090000.csv")},
            2026, limits);
        ReadAll(*r);
        return r;
    };
    const auto alone = review(0), alongside = review(3);
    EXPECT_EQ(alongside->Count(), alone->Count());
    EXPECT_EQ(alone->Count(), 55'000u);
    for (size_t kind = 0; kind < LogReview::DamageKinds; ++kind) {
        EXPECT_EQ(alongside->Troubles()[kind].Count, alone->Troubles()[kind].Count) << kind;
        EXPECT_EQ(alongside->Troubles()[kind].Line, alone->Troubles()[kind].Line) << kind;
    }
    EXPECT_EQ(alone->Troubles()[static_cast<size_t>(RowDamage::FieldCount)].Count, 2u);
    EXPECT_EQ(alongside->ClockBacks().Line, alone->ClockBacks().Line);
    EXPECT_EQ(alongside->ClockBacks().ByMs, alone->ClockBacks().ByMs);
    const auto& a = alone->Summarised().Buckets();
    const auto& b = alongside->Summarised().Buckets();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].FirstMs, b[i].FirstMs) << i;
        ASSERT_EQ(a[i].Offset, b[i].Offset) << i;
        ASSERT_EQ(a[i].Rows, b[i].Rows) << i;
        for (int c = 0; c < ChannelCount; ++c) {
            ASSERT_EQ(a[i].Ranges[c].Min, b[i].Ranges[c].Min) << i;
            ASSERT_EQ(a[i].Ranges[c].Max, b[i].Ranges[c].Max) << i;
        }
    }
    for (int c = 0; c < ChannelCount; ++c) {
        EXPECT_EQ(alongside->Figures()[c].Count, 55'000u);
        EXPECT_EQ(alongside->Figures()[c].Mean(), alone->Figures()[c].Mean());
        EXPECT_EQ(alongside->Figures()[c].Min, alone->Figures()[c].Min);
        EXPECT_EQ(alongside->Figures()[c].Max, alone->Figures()[c].Max);
        EXPECT_EQ(alongside->Figures()[c].Latest, alone->Figures()[c].Latest);
    }
}

// What the readers place and summarise ahead of the window's thread, a bucket's rows at a time,
// against the window's thread alone, field by field: each bucket's time, rows, ranges, where it
// begins in its file and how the placing stood there (what reading it back starts from); each
// file's lines and rows; the troubles and the clock set back. Jobs of some hundred rows, so that
// every job ends inside a bucket and a second, in each case of what can change under a job.
TEST_F(LogReviewTest, TheReadersBucketsAheadAreTheWindowsThreadsOwnToTheLastField) {
    const LocalTime day{2026, 3, 5, 9, 0, 0};
    const std::string header = test::LogHeader();
    const auto odd = [](size_t row, int channel) {
        if (row % 997 == 5 && channel == 2) return static_cast<double>(NAN);
        if (row % 1499 == 7 && channel == 4) return -static_cast<double>(INFINITY);
        return Value(row, channel);
    };
    std::string damaged = header;
    for (size_t first = 0; first < 6000; first += 1000)
        damaged += test::LogRows(day, first, 1000, 10, odd) + "03/05,09:01:40\r\n";
    struct File {
        std::string Name, Text;
    };
    struct Case {
        const char* What;
        std::vector<File> Files;
        SummaryLimits Buckets;
    };
    const std::vector<Case> cases = {
        {"ten rows a second",
         {{"20260305 090000.csv", header + test::LogRows(day, 0, 6000, 10, Value)}},
         {}},
        {"more rows in a second than the tenths",
         {{"20260305 090000.csv", header + test::LogRows(day, 0, 6000, 13, Value)}},
         {}},
        {"a clock set back: the rows after it behind the ones before",
         {{"20260305 090000.csv",
           header + test::LogRows(day, 0, 3000, 10, Value) +
               test::LogRows(test::Later(day, -600), 3000, 9000, 10, Value)}},
         {}},
        {"over the new year, the year from the name",
         {{"20261231 235500.csv",
           header + test::LogRows({2026, 12, 31, 23, 55, 0}, 0, 6000, 10, Value)}},
         {}},
        {"over the new year, no date in the name",
         {{"plain.csv", header + test::LogRows({2026, 12, 31, 23, 55, 0}, 0, 6000, 10, Value)}},
         {}},
        {"buckets growing longer while read",
         {{"20260305 090000.csv", header + test::LogRows(day, 0, 6000, 10, Value)}},
         {64, 4096}},
        {"full buckets",
         {{"20260305 090000.csv", header + test::LogRows(day, 0, 6000, 10, Value)}},
         {131072, 7}},
        {"damage, and values that are no numbers", {{"20260305 090000.csv", damaged}}, {}},
        {"two files of one run, the second's clock behind the first's last row",
         {{"20260305 090000.csv", header + test::LogRows(day, 0, 3000, 10, Value)},
          {"20260305 090500.csv",
           header + test::LogRows(test::Later(day, 200), 3000, 3000, 10, Value)}},
         {}},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string sub = Path("case" + std::to_string(folder++));
        std::filesystem::create_directories(sub);
        std::vector<std::string> paths;
        for (const File& file : c.Files) {
            paths.push_back(sub + "/" + file.Name);
            test::WriteFile(paths.back(), file.Text);
        }
        auto review = [&](size_t workers) {
            ReviewLimits limits;
            limits.Workers = workers;
            limits.ChunkBytes = limits.JobBytes = 16 * 1024;
            limits.Buckets = c.Buckets;
            auto r = std::make_unique<LogReview>(paths, 2026, limits);
            ReadAll(*r);
            return r;
        };
        const auto alone = review(0), alongside = review(3);
        ASSERT_GT(alone->Count(), 5000u);
        EXPECT_EQ(alongside->Count(), alone->Count());
        EXPECT_EQ(alongside->LastMs(), alone->LastMs());
        for (size_t kind = 0; kind < LogReview::DamageKinds; ++kind) {
            EXPECT_EQ(alongside->Troubles()[kind].Count, alone->Troubles()[kind].Count) << kind;
            EXPECT_EQ(alongside->Troubles()[kind].Line, alone->Troubles()[kind].Line) << kind;
        }
        EXPECT_EQ(alongside->ClockBacks().Count, alone->ClockBacks().Count);
        EXPECT_EQ(alongside->ClockBacks().Line, alone->ClockBacks().Line);
        EXPECT_EQ(alongside->ClockBacks().ByMs, alone->ClockBacks().ByMs);
        ASSERT_EQ(alongside->Files().size(), alone->Files().size());
        for (size_t f = 0; f < alone->Files().size(); ++f) {
            const LogFile &a = alone->Files()[f], &b = alongside->Files()[f];
            EXPECT_EQ(b.Line, a.Line) << f;
            EXPECT_EQ(b.LinesEnd, a.LinesEnd) << f;
            EXPECT_EQ(b.Rows, a.Rows) << f;
            EXPECT_EQ(b.FirstMs, a.FirstMs) << f;
            EXPECT_EQ(b.LastMs, a.LastMs) << f;
        }
        // Alongside, some of the readers' runs are taken whole in every case: else the equality
        // below would hold of the line-by-line path alone, and say nothing of the runs.
        EXPECT_EQ(alone->RowsTakenWhole(), 0u);
        EXPECT_GT(alongside->RowsTakenWhole(), 0u);
        EXPECT_EQ(alongside->Summarised().BucketMs(), alone->Summarised().BucketMs());
        const auto& a = alone->Summarised().Buckets();
        const auto& b = alongside->Summarised().Buckets();
        ASSERT_EQ(b.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE("bucket " + std::to_string(i));
            ASSERT_EQ(b[i].FirstMs, a[i].FirstMs);
            ASSERT_EQ(b[i].Offset, a[i].Offset);
            ASSERT_EQ(b[i].Rows, a[i].Rows);
            ASSERT_EQ(b[i].File, a[i].File);
            ASSERT_EQ(b[i].Break, a[i].Break);
            ASSERT_EQ(b[i].Specials.Bits, a[i].Specials.Bits);
            ASSERT_TRUE(b[i].After(0) == a[i].After(0));
            for (int ch = 0; ch < ChannelCount; ++ch) {
                ASSERT_EQ(b[i].Ranges[ch].Min, a[i].Ranges[ch].Min) << ch;
                ASSERT_EQ(b[i].Ranges[ch].Max, a[i].Ranges[ch].Max) << ch;
            }
        }
    }
}

// A file that changes while it is read, by workers or by the window's thread alone: every row
// once, and nothing left unfinished that has ended. The counts are the rows written.
TEST_F(LogReviewTest, AFileThatChangesWhileReadGivesEveryRowOnceAloneOrAlongside) {
    const std::string name = "20260305 090000.csv";
    auto rows = [](size_t first, size_t count) {
        return test::LogRows({2026, 3, 5, 9, 0, 0}, first, count, 10, Value);
    };
    auto open = [&](size_t workers) {
        ReviewLimits limits;
        limits.Workers = workers;
        limits.ChunkBytes = limits.JobBytes = 4096;
        return std::make_unique<LogReview>(std::vector<std::string>{Path(name)}, 2026, limits);
    };
    // A few slices of the window's timer: a job or a chunk at the most each.
    auto slices = [](LogReview& review, int count) {
        test::FakeClock clock;
        for (int i = 0; i < count && !review.ReadOn(clock, 0); ++i) {
        }
    };
    auto look = [](LogReview& review) {
        review.LookAgain();
        ReadAll(review);
    };
    const size_t tooLong = static_cast<size_t>(RowDamage::TooLong);
    for (const size_t workers : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(workers ? "alongside workers" : "alone");
        {
            // The current log, its last row half written, and the row finished meanwhile: the
            // file short enough for the first slice to give out its every range.
            const std::string last = rows(150, 1);
            Write(name, test::LogHeader() + rows(0, 150) + last.substr(0, 40));
            const auto review = open(workers);
            slices(*review, 2);
            Append(name, last.substr(40) + rows(151, 10));
            ReadAll(*review);
            look(*review);
            EXPECT_EQ(review->Count(), 161u);
            EXPECT_FALSE(review->Unfinished());
            Append(name, rows(161, 10));
            look(*review);
            EXPECT_EQ(review->Count(), 171u);
            EXPECT_EQ(review->Figures()[4].Count, 171u);
            ExpectNoTrouble(*review);
        }
        {
            // Cut short while it is read (a read that fails), whole again and longer by the next
            // look: read on from where the reading stopped.
            const std::string whole = test::LogHeader() + rows(0, 4000);
            Write(name, whole);
            const auto review = open(workers);
            slices(*review, 2);
            std::filesystem::resize_file(Path(name), whole.size() / 4);
            ReadAll(*review);
            Write(name, whole + rows(4000, 100));
            for (int i = 0; i < 3; ++i) look(*review);
            EXPECT_EQ(review->Count(), 4100u);
            EXPECT_EQ(review->Figures()[4].Count, 4100u);
            ExpectNoTrouble(*review);
        }
        {
            // A line too long for a row at the file's very end, ended: said, and not unfinished.
            Write(name, test::LogHeader() + rows(0, 2000) + std::string(40'000, 'x') + "\n");
            const auto review = open(workers);
            ReadAll(*review);
            EXPECT_EQ(review->Count(), 2000u);
            EXPECT_EQ(review->Troubles()[tooLong].Count, 1u);
            EXPECT_EQ(review->Troubles()[tooLong].Line, 2002u);
            EXPECT_FALSE(review->Unfinished());
        }
    }
}

// The bytes this process has read so far, as Linux counts them; none elsewhere.
std::optional<uint64_t> BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

// Three rows an hour apart, each followed by 9.4 MB of damaged lines: a repaint and the cursor
// read back no more than a bound at once (the summary shows such rows; the cursor finds none
// there), and the plot still holds every row's value.
TEST_F(LogReviewTest, FewRowsAmongMegabytesOfDamageAreNeverReadBackWhole) {
    std::string junk;
    for (int line = 0; line < 2400; ++line) junk += std::string(4000, 'x') + "\n";
    std::string text = test::LogHeader();
    for (size_t row = 0; row < 3; ++row)
        text += test::LogRows({2026, 3, 5, 9, 0, 0}, row, 1, 1, Value, '.', 3600) + junk;
    Write("20260305 090000.csv", text);
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), 3u);
    EXPECT_EQ(review.Troubles()[static_cast<size_t>(RowDamage::FieldCount)].Count, 3u * 2400);

    const auto before = BytesReadByThisProcess();
    const TrendColumns all = review.Query(2, 0, 7'200'001, 800);
    const auto near = review.Nearest(3'600'000);
    const auto after = BytesReadByThisProcess();
    if (before && after) {
        EXPECT_LT(*after - *before, MostReadBackBytes + (1u << 20));
    }
    EXPECT_FALSE(near);
    std::vector<double> shown;
    for (const auto& range : all.Ranges) {
        if (!range) continue;
        EXPECT_EQ(range->Min, range->Max);
        shown.push_back(range->Min);
    }
    EXPECT_EQ(shown, (std::vector<double>{Value(0, 2), Value(1, 2), Value(2, 2)}));
}

// A wide plot of the longest rows the log writes (13 values of 18 whole digits, in quotes with a
// comma): its rows are more than is read back at once, so they are read in the timer's slices,
// and every column is still the minimum and maximum of its own rows.
TEST_F(LogReviewTest, AWidePlotOfTheLongestRowsShowsEachColumnsOwnRows) {
    const auto value = [](size_t row, int channel) {
        return -9e17 + static_cast<double>(row) * 1024 + channel * 4096.0;
    };
    Write("20260305 090000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 30'000, 10, value, ','));
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), 30'000u);
    review.Query(0, 0, 3'000'000, 2000);
    test::FakeClock still;
    for (int slice = 0; review.Refining(); ++slice) {
        review.Refine(still, 1);
        ASSERT_LT(slice, 10'000);
    }
    const TrendColumns wide = review.Query(0, 0, 3'000'000, 2000);
    for (size_t column = 0; column < 2000; ++column) {
        // 1.5 s a column at ten rows a second: rows 15 c to 15 c + 14.
        ASSERT_TRUE(wide.Ranges[column]) << column;
        EXPECT_EQ(wide.Ranges[column]->Min, value(15 * column, 0)) << column;
        EXPECT_EQ(wide.Ranges[column]->Max, value(15 * column + 14, 0)) << column;
    }
}

// Buckets go by time, not by rows: a week at a row every four seconds has as many as a week at
// 0.1 s, and the same bound holds for both. What the review holds is counted by the allocator:
// the most at once while it reads, and after, looking zoomed in where rows are read back.
TEST_F(LogReviewTest, AWeekOfLogsFitsIn64MiB) {
    constexpr size_t Rows = 7 * 86400 / 4;
    Write("20260301 000000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 1, 0, 0, 0}, 0, Rows, 1, Value, '.', 4));
    const size_t before = test::HeldBytes();
    test::ResetPeak();
    LogReview review({Path("20260301 000000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), Rows);
    review.Query(0, 300'000'000, 300'400'000, 1000);
    review.Query(0, 300'000'000, 303'600'000, 1000);
    test::FakeClock still;
    while (review.Refining()) review.Refine(still, 1);
    review.Nearest(300'200'000);
    const size_t held = test::HeldBytes() - before, peak = test::PeakHeldBytes() - before;
    std::cout << "A week's review holds " << held << " bytes, " << peak << " at the most\n";
    EXPECT_LE(peak, 64u << 20);
    EXPECT_LE(held, peak);
    EXPECT_GT(held, 1u << 20) << "the counting sees the review's summary";
}

}  // namespace
}  // namespace quenlo
