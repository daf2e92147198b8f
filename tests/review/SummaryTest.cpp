// The summary's buckets: as long as the limit needs and no longer, no fuller than their limit of
// rows however they merge, each file's own, and every row's values in its bucket's ranges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "review/Summary.h"

namespace quenlo {
namespace {

std::array<double, ChannelCount> ValuesOf(uint64_t row) {
    std::array<double, ChannelCount> values{};
    for (int c = 0; c < ChannelCount; ++c) values[c] = static_cast<double>((row * 31 + c) % 101);
    return values;
}

void AddRows(Summary& summary, uint64_t rows, uint64_t msApart, uint16_t file = 0,
             uint64_t fromMs = 0) {
    for (uint64_t r = 0; r < rows; ++r) {
        const uint64_t ms = fromMs + r * msApart;
        const bool starts = r == 0;
        if (summary.Begins(ms, starts)) summary.Begin(ms, {r, {}, file}, starts && fromMs > 0);
        summary.Take(ValuesOf(r));
    }
}

TEST(SummaryTest, BucketsAreAsLongAsTheLimitNeedsAndNoLonger) {
    struct Case {
        const char* guards;
        uint64_t rows, msApart;
        size_t most;
        uint64_t bucketMs;  // the shortest power of two seconds with no more buckets than `most`
    } cases[] = {
        {"a row a second, fewer than the limit", 90, 1000, 100, 1000},
        {"exactly the limit", 100, 1000, 100, 1000},
        {"one more", 101, 1000, 100, 2000},
        {"three times the limit: four seconds", 300, 1000, 100, 4000},
        {"ten rows a second, 50 seconds", 500, 100, 10, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        Summary summary({c.most, 4096});
        AddRows(summary, c.rows, c.msApart);
        EXPECT_EQ(summary.BucketMs(), c.bucketMs);
        EXPECT_LE(summary.Buckets().size(), c.most);
        uint64_t rows = 0;
        for (const auto& b : summary.Buckets()) rows += b.Rows;
        EXPECT_EQ(rows, c.rows);
    }
}

// Rows that all go to one instant (a log whose stamps stand still): buckets of at most the limit
// of rows, before and after they grow longer, and the limit of buckets given way where nothing
// can merge rather than fuller buckets or an endless loop.
TEST(SummaryTest, NoBucketHoldsMoreRowsThanItsLimitThroughCoarsening) {
    Summary summary({8, 50});
    AddRows(summary, 1000, 0);  // 20 full buckets of one instant
    AddRows(summary, 300, 1000, 1, 1000);
    uint64_t rows = 0;
    for (const auto& b : summary.Buckets()) {
        EXPECT_LE(b.Rows, 50u);
        rows += b.Rows;
    }
    EXPECT_EQ(rows, 1300u);
    EXPECT_GT(summary.Buckets().size(), 8u) << "full buckets cannot merge";
    EXPECT_LT(summary.Buckets().size(), 40u) << "the rest did";
    // Each file's own: the second file's buckets begin no earlier than its first row.
    for (const auto& b : summary.Buckets())
        if (b.File == 1) {
            EXPECT_GE(b.FirstMs, 1000u);
        }
}

TEST(SummaryTest, ABucketsRangesAreItsRowsAndItsSpecialsBesideThem) {
    Summary summary({100, 4096});
    const double rows[][2] = {{1.5, NAN}, {-2.0, INFINITY}, {7.0, 3.0}, {NAN, -INFINITY}};
    summary.Begin(0, {}, false);
    for (const auto& r : rows) {
        std::array<double, ChannelCount> values{};
        values[0] = r[0];
        values[1] = r[1];
        summary.Take(values);
    }
    const auto& b = summary.Buckets().front();
    EXPECT_EQ(b.Ranges[0].Min, -2.0);
    EXPECT_EQ(b.Ranges[0].Max, 7.0);
    EXPECT_EQ(b.Specials.Of(0), NotANumber);
    EXPECT_EQ(b.Ranges[1].Min, 3.0);
    EXPECT_EQ(b.Ranges[1].Max, 3.0);
    EXPECT_EQ(b.Specials.Of(1), NotANumber | PlusInfinity | MinusInfinity);
    EXPECT_EQ(b.Specials.Of(2), 0);
}

}  // namespace
}  // namespace quenlo
