// Logs opened for review: read in slices into a summary, rows placed in time as their stamps and
// the file's name say, the plot's columns as a brute force over the rows gives them at every zoom,
// every kind of damage said once and the rest shown, several files as one run, and a file that
// grows, shrinks or goes while it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "review/LogReview.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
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
        test::FakeClock still;
        ASSERT_TRUE(review.ReadOn(still, 1));
        ASSERT_FALSE(review.Reading());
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
    EXPECT_TRUE(review.Notes().empty());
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

// The minimum and maximum of the rows in each column, as the columns' own rule places them.
std::vector<std::optional<TrendRange>> BruteForce(const TrendColumns& got, int channel, size_t rows,
                                                  uint64_t secondsApart) {
    std::vector<std::optional<TrendRange>> want(got.Ranges.size());
    const uint64_t low = got.From / got.BucketMs, high = (got.To - 1) / got.BucketMs;
    for (size_t row = 0; row < rows; ++row) {
        const uint64_t ms = row * secondsApart * 1000;
        if (ms / got.BucketMs < low || ms / got.BucketMs > high) continue;
        auto& range = want[static_cast<size_t>(got.ColumnOf(ms / got.BucketMs * got.BucketMs))];
        const double v = Value(row, channel);
        range = range ? TrendRange{std::min(range->Min, v), std::max(range->Max, v)}
                      : TrendRange{v, v};
    }
    return want;
}

TEST_F(LogReviewTest, EveryZoomShowsEachColumnsMinimumAndMaximumOfItsRows) {
    // More seconds with a row than the summary has buckets: its buckets grow to two seconds.
    constexpr size_t Rows = LogReview::MostBuckets + 8869;
    Write("20260301 000000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 1, 0, 0, 0}, 0, Rows, 1, Value));
    LogReview review({Path("20260301 000000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), Rows);
    const uint64_t end = review.LastMs() + 1;
    struct Case {
        uint64_t From, To;
        int Width;
    } cases[] = {
        {0, end, 640},                // everything: a coarse level
        {0, end, 1},                  // one column
        {50'000'000, 60'000'000, 800},  // the finest level
        {70'000'000, 70'500'000, 400},  // rows read back
        {70'000'250, 70'003'750, 7},  // a column within a second
        {end - 10'000, end + 50'000, 100},  // past the end
    };
    for (const Case& c : cases) {
        for (int channel : {0, 9}) {
            SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To) + " in " +
                         std::to_string(c.Width));
            const TrendColumns got = review.Query(channel, c.From, c.To, c.Width);
            const auto want = BruteForce(got, channel, Rows, 1);
            ASSERT_EQ(got.Ranges.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(got.Ranges[i].has_value(), want[i].has_value()) << i;
                if (!want[i]) continue;
                EXPECT_EQ(got.Ranges[i]->Min, want[i]->Min) << i;
                EXPECT_EQ(got.Ranges[i]->Max, want[i]->Max) << i;
            }
        }
    }
}

TEST_F(LogReviewTest, EachKindOfTroubleIsSaidOnceAndTheRestIsShown) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    auto rows = [&](size_t first, size_t count) {
        return test::LogRows(start, first, count, 2, Value);
    };
    std::string good = rows(20, 1);
    good.resize(good.size() - 2);
    struct Case {
        const char* what;
        std::string damage;  // lines put after row 20, with their line ends
        size_t goodRows;     // of the 40 around them and the damage's own
        std::string note;
    } cases[] = {
        {"a row cut short", good.substr(0, 40) + "\r\n", 40,
         "1 damaged row skipped, at line 22"},
        {"14 fields", good.substr(0, good.rfind(',')) + "\r\n", 40,
         "1 damaged row skipped, at line 22"},
        {"16 fields", good + ",1.0000000\r\n", 40, "1 damaged row skipped, at line 22"},
        {"NUL bytes where rows were", std::string(300, '\0') + "\r\n", 40,
         "1 row with NUL bytes skipped, at line 22"},
        {"a field that is not a number", good.substr(0, 15) + "x" + good.substr(16) + "\r\n", 40,
         "1 row with a value that is not a number skipped, at line 22"},
        {"a month 13", "13" + good.substr(2) + "\r\n", 40,
         "1 row with a date or time that is none skipped, at line 22"},
        {"a line of 10 MB", std::string(10'000'000, '7') + "\r\n", 40,
         "1 line too long for a row skipped, at line 22"},
        {"three damaged rows", "x\r\n\r\n,\r\n", 40,
         "3 damaged rows skipped, the first at line 22"},
        {"a clock set back", test::LogRows({2026, 3, 5, 8, 0, 0}, 20, 1, 1, Value), 41,
         "1 row earlier than the one before it, shown at that one's time, at line 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("20260305 090000.csv", test::LogHeader() + rows(0, 20) + c.damage + rows(20, 20));
        LogReview review({Path("20260305 090000.csv")}, 2026);
        ReadAll(review);
        EXPECT_EQ(review.Count(), c.goodRows);
        EXPECT_EQ(review.Notes(), std::vector<std::string>{c.note});
        EXPECT_EQ(review.LastMs(), 19'100u);  // the last row is where it belongs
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
    EXPECT_EQ(review.Notes(),
              std::vector<std::string>{"3 damaged rows skipped, the first at line 1,204"});
}

TEST_F(LogReviewTest, EitherSeparatorAndEitherLineEnd) {
    std::string text = test::LogHeader() + test::LogRows({2026, 3, 5, 9, 0, 0}, 0, 50, 1, Value, ',');
    std::erase(text, '\r');
    Write("20260305 090000.csv", text);
    LogReview review({Path("20260305 090000.csv")}, 2026);
    ReadAll(review);
    EXPECT_EQ(review.Count(), 50u);
    EXPECT_TRUE(review.Notes().empty());
    EXPECT_EQ(review.Nearest(49'000)->Values[3], Value(49, 3));
}

TEST_F(LogReviewTest, AFileThatIsNotALogIsNamedWithWhatIsWrongAndNotShown) {
    Write("empty.csv", "");
    Write("people.csv", "name,age\r\nAda,36\r\n");
    Write("unended.csv", "\"Date\",\"Time\"");
    Write("noise.bin", std::string(100'000, '\x01'));
    Write("header only.csv", test::LogHeader());
    LogReview review({Path("empty.csv"), Path("people.csv"), Path("unended.csv"),
                      Path("noise.bin"), Path("missing.csv"), Path("header only.csv")},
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
    EXPECT_EQ(review.Notes(),
              std::vector<std::string>{"the last line of " + name + " is not finished: not shown"});
    Append(name, next.substr(cut));
    review.LookAgain();
    ReadAll(review);
    EXPECT_EQ(review.Count(), 21u);
    EXPECT_TRUE(review.Notes().empty());
    EXPECT_EQ(review.Nearest(20'000)->Values[1], Value(20, 1));

    std::filesystem::resize_file(Path(name), 500);
    review.LookAgain();
    EXPECT_EQ(review.Notes(), std::vector<std::string>{
                                  name + " has shrunk since it was read: what was read of it is "
                                         "still shown"});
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
    EXPECT_EQ(review.Notes(),
              std::vector<std::string>{name + " is gone: what was read of it is still shown"});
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
        ++slices;
        EXPECT_GT(review.Fraction(), before);
        before = review.Fraction();
    }
    EXPECT_GE(slices, 3);
    EXPECT_EQ(review.Count(), 20'000u);
    EXPECT_EQ(review.Fraction(), 1.0);
}

// Buckets go by time, not by rows: a week at a row every four seconds has as many as a week at
// 0.1 s, and the same bound holds for both.
TEST_F(LogReviewTest, AWeekOfLogsFitsIn64MiB) {
    constexpr size_t Rows = 7 * 86400 / 4;
    Write("20260301 000000.csv",
          test::LogHeader() + test::LogRows({2026, 3, 1, 0, 0, 0}, 0, Rows, 1, Value, '.', 4));
    LogReview review({Path("20260301 000000.csv")}, 2026);
    ReadAll(review);
    ASSERT_EQ(review.Count(), Rows);
    // Zoomed in somewhere, so that rows are held as well.
    review.Query(0, 300'000'000, 300'400'000, 1000);
    review.Nearest(300'200'000);
    std::cout << "A week's review holds " << review.MemoryBytes() << " bytes\n";
    EXPECT_LE(review.MemoryBytes(), 64u << 20);
}

}  // namespace
}  // namespace quenlo
