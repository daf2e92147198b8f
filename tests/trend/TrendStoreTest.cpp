// The trend store's own: how few items a column reads, its size, which a run's length does not
// change, and the records it holds one by one. Its columns against an oracle over every record
// are in tests/review/TrendSourceContractTest.cpp, beside the review's.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "trend/TrendStore.h"

namespace quenlo {
namespace {

TEST(TrendStoreTest, AColumnReadsAFewItemsAndPutsARecordAtMostOneColumnAway) {
    TrendStore store;
    std::array<double, ChannelCount> values{};
    const uint64_t week = 7ull * 24 * 3600 * 1000;
    for (uint64_t ms = 0; ms < week; ms += 100 * 37) store.Add(ms, values);  // thinned for speed
    for (uint64_t span : {uint64_t{60'000}, uint64_t{3'600'000}, week}) {
        const auto columns = store.Query(0, week - span, week, 800);
        const double exact = static_cast<double>(span) / 800;
        EXPECT_LE(columns.BucketMs, exact) << "span " << span;  // no wider than a column
        for (uint64_t ms : {week - span, week - span / 2, week - 1}) {
            const double at = static_cast<double>(ms - (week - span)) / exact;
            EXPECT_LE(std::abs(columns.ColumnOf(ms) - at), 1.0) << ms;
        }
    }
}

TEST(TrendStoreTest, ARecordsColumnAtTheColumnsEdges) {
    struct Case {
        const char* guards;
        uint64_t from, to, bucketMs;
        int width;
        uint64_t ms;
        int column;
    } cases[] = {
        {"[1000, 1800) in 8: its first millisecond", 1000, 1800, 1, 8, 1000, 0},
        {"the last of the first column", 1000, 1800, 1, 8, 1099, 0},
        {"the first of the second", 1000, 1800, 1, 8, 1100, 1},
        {"the window's last millisecond", 1000, 1800, 1, 8, 1799, 7},
        {"[0, 1000) in 3: 333 is below a third", 0, 1000, 1, 3, 333, 0},
        {"334 above it", 0, 1000, 1, 3, 334, 1},
        {"666 below two thirds", 0, 1000, 1, 3, 666, 1},
        {"667 above", 0, 1000, 1, 3, 667, 2},
        {"250 ms buckets, one that begins before the window", 100, 2100, 250, 4, 200, 0},
        {"the bucket from 500 still in the first column", 100, 2100, 250, 4, 600, 0},
        {"the bucket from 750 in the second", 100, 2100, 250, 4, 750, 1},
        {"the bucket from 2000 in the last", 100, 2100, 250, 4, 2099, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        TrendStore::Columns columns;
        columns.From = c.from;
        columns.To = c.to;
        columns.BucketMs = c.bucketMs;
        columns.Ranges.resize(static_cast<size_t>(c.width));
        EXPECT_EQ(columns.ColumnOf(c.ms), c.column);
    }
}

TEST(TrendStoreTest, ALoneSpikeShowsInAWeekOfRecords) {
    TrendStore store;
    std::array<double, ChannelCount> values{};
    const uint64_t week = 7ull * 24 * 3600 * 1000;
    for (uint64_t ms = 0; ms < week; ms += 100) {
        values[3] = ms == week / 3 ? 1000.0 : 1.0;
        store.Add(ms, values);
    }
    const auto columns = store.Query(3, 0, week, 800);
    int spikes = 0;
    for (const auto& range : columns.Ranges)
        if (range && range->Max == 1000.0) ++spikes;
    EXPECT_EQ(spikes, 1);
    EXPECT_EQ(columns.Ranges[static_cast<size_t>(columns.ColumnOf(week / 3))]->Max, 1000.0);
}

TEST(TrendStoreTest, ItsSizeIsFixedWhateverTheRunsLength) {
    TrendStore store;
    std::array<double, ChannelCount> values{};
    store.Add(0, values);
    const size_t first = store.MemoryBytes();
    for (uint64_t ms = 1; ms < 300'000; ++ms) store.Add(ms * 100, values);
    EXPECT_EQ(store.MemoryBytes(), first);
    EXPECT_LE(first, 17u << 20);  // the measured size is in bench/README.md
}

TEST(TrendStoreTest, TheNearestRecordWhileHeldAtFullResolution) {
    TrendStore store;
    std::array<double, ChannelCount> values{};
    for (uint64_t i = 0; i < TrendStore::RawCapacity + 10; ++i) {
        values[0] = static_cast<double>(i);
        store.Add(i * 100, values);
    }
    EXPECT_EQ(store.Nearest(5'049)->Values[0], 50);
    EXPECT_EQ(store.Nearest(5'051)->Values[0], 51);
    EXPECT_FALSE(store.Nearest(0).has_value()) << "the first records are gone from the ring";
    EXPECT_EQ(store.Nearest(UINT64_MAX / 2)->Values[0], TrendStore::RawCapacity + 9);
}

}  // namespace
}  // namespace quenlo
