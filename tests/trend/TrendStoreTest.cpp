// The trend store against a brute-force minimum and maximum over every record: random runs of
// several lengths and intervals, queried at every span the plot offers, in full resolution and
// far beyond it. And its size, which a run's length does not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "trend/TrendStore.h"

namespace quenlo {
namespace {

struct RecordRun {
    const char* guards;
    uint64_t records;
    uint64_t intervalMs;
    uint64_t jitterMs;  // late ticks: each record up to this much after its time
};

std::vector<TrendStore::Record> MakeRun(const RecordRun& run, std::mt19937_64& random) {
    std::normal_distribution<double> noise(0, 1);
    std::uniform_int_distribution<uint64_t> late(0, run.jitterMs);
    std::uniform_int_distribution<uint64_t> spike(0, 997);
    std::vector<TrendStore::Record> records;
    double drift = 0;
    for (uint64_t i = 0; i < run.records; ++i) {
        TrendStore::Record r;
        r.Ms = i * run.intervalMs + late(random);
        if (!records.empty()) r.Ms = std::max(r.Ms, records.back().Ms);
        drift += noise(random) * 0.01;
        for (int c = 0; c < ChannelCount; ++c)
            r.Values[c] = drift * (c + 1) + noise(random) * 0.001;
        if (spike(random) == 0) r.Values[0] += 50;  // a lone record far from its neighbours
        records.push_back(r);
    }
    return records;
}

// The bucket lengths a query may read at: each record alone (1 ms), or a level's buckets, a
// quarter of a second and four times longer from level to level.
bool IsBucketLength(uint64_t ms) {
    if (ms == 1) return true;
    for (uint64_t length = 250; length <= 250ull << 20; length *= 4)
        if (ms == length) return true;
    return false;
}

// What a query must give: every record in the window, each in the column of the start of its
// bucket, the buckets being `bucketMs` long from time 0 and the window [from, to) cut into
// `width` equal columns (a bucket that starts before the window goes to the first).
std::vector<std::optional<TrendStore::Range>> BruteForce(
    const std::vector<TrendStore::Record>& records, uint64_t from, uint64_t to, int width,
    uint64_t bucketMs, int channel) {
    std::vector<std::optional<TrendStore::Range>> ranges(static_cast<size_t>(width));
    for (const auto& r : records) {
        const uint64_t start = r.Ms - r.Ms % bucketMs;
        if (start + bucketMs <= from || r.Ms >= to) continue;
        const uint64_t column =
            start <= from ? 0 : std::min<uint64_t>((start - from) * width / (to - from), width - 1);
        auto& range = ranges[column];
        const double v = r.Values[channel];
        if (!range)
            range = TrendStore::Range{v, v};
        else
            range = TrendStore::Range{std::min(range->Min, v), std::max(range->Max, v)};
    }
    return ranges;
}

const RecordRun Runs[] = {
    {"a few records, all at full resolution", 50, 100, 0},
    {"ten minutes at 0.1 s with late ticks", 6'000, 100, 60},
    {"past the full-resolution ring: 5 hours at 0.1 s", 180'000, 100, 30},
    {"slow records: a month at 180 s", 14'400, 180'000, 500},
    {"odd interval, one record per several buckets", 40'000, 1'300, 0},
};
const uint64_t SpansMs[] = {60'000, 600'000, 3'600'000, 28'800'000, 86'400'000, 0};
const int Widths[] = {1, 37, 800};

TEST(TrendStoreTest, EveryColumnIsTheMinimumAndMaximumOfItsRecords) {
    std::mt19937_64 random(7);
    for (const RecordRun& run : Runs) {
        SCOPED_TRACE(run.guards);
        const auto records = MakeRun(run, random);
        TrendStore store;
        for (const auto& r : records) store.Add(r.Ms, r.Values);
        ASSERT_EQ(store.Count(), run.records);
        for (uint64_t span : SpansMs) {
            const uint64_t to = store.LastMs() + 1;
            const uint64_t from = span == 0 || span >= to ? 0 : to - span;
            for (int width : Widths) {
                SCOPED_TRACE("span " + std::to_string(span) + " ms, width " +
                             std::to_string(width));
                for (int channel : {0, 12}) {
                    const auto columns = store.Query(channel, from, to, width);
                    ASSERT_EQ(columns.Ranges.size(), static_cast<size_t>(width));
                    // Only what the store still holds can be compared: its finest level kept
                    // for the window, or all of it.
                    ASSERT_TRUE(IsBucketLength(columns.BucketMs)) << columns.BucketMs;
                    const auto expected =
                        BruteForce(records, from, to, width, columns.BucketMs, channel);
                    for (int i = 0; i < width; ++i) {
                        const auto& got = columns.Ranges[static_cast<size_t>(i)];
                        const auto& want = expected[static_cast<size_t>(i)];
                        ASSERT_EQ(got.has_value(), want.has_value()) << "column " << i;
                        if (!got) continue;
                        ASSERT_EQ(got->Min, want->Min) << "column " << i;
                        ASSERT_EQ(got->Max, want->Max) << "column " << i;
                    }
                }
            }
        }
    }
}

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
    EXPECT_LE(first, 33u << 19);  // 16.5 MiB: the README's word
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
