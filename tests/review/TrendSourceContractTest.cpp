// Both plot sources, the Live View's trend store and a review of log files, held to one contract
// against one oracle: the same records in each, queried at every span the plot offers, at
// widths from one column to 800, and each column must be the minimum and maximum of exactly the
// records the oracle puts in it. The oracle takes nothing from the result: it cuts its own
// buckets and columns from the records' times, by the rules each source states in its header
// (which level a span reads, where the records are read one by one), and it finds the records
// in a brute force over all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "review/LogReview.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/TempDir.h"
#include "trend/Pyramid.h"
#include "trend/TrendStore.h"

namespace quenlo {
namespace {

// A run of records as the log stamps them: each at a whole second, the rows of one second a
// tenth apart in their order (the tenth and later at nine tenths), as both sources place them.
struct Run {
    const char* guards;
    size_t records;
    uint64_t msApart;  // between the records' own times; the stamps take the seconds of them
};
const Run Runs[] = {
    {"a few records", 50, 100},
    {"twenty minutes at 0.1 s", 12'000, 100},
    {"past the store's full-resolution ring: five hours at 0.1 s", 180'000, 100},
    {"a month at 180 s", 14'400, 180'000},
    {"an odd interval, 1.3 s", 40'000, 1'300},
};

struct Record {
    uint64_t Second;  // of the stamp, from the run's start
    uint64_t Ms;      // its place
    std::array<double, ChannelCount> Values;
};

std::vector<Record> MakeRun(const Run& run, std::mt19937_64& random) {
    std::uniform_int_distribution<int64_t> units(-20'000'000'000, 20'000'000'000);
    std::uniform_int_distribution<int> spike(0, 997);
    std::vector<Record> records;
    uint64_t inSecond = 0;
    for (size_t i = 0; i < run.records; ++i) {
        Record r;
        r.Second = i * run.msApart / 1000;
        inSecond = !records.empty() && records.back().Second == r.Second ? inSecond + 1 : 0;
        r.Ms = r.Second * 1000 + std::min<uint64_t>(inSecond, 9) * 100;
        // Seven decimals exactly, as a log holds them; now and then one far from the rest.
        for (int c = 0; c < ChannelCount; ++c)
            r.Values[c] = static_cast<double>(units(random)) / 1e7;
        if (spike(random) == 0) r.Values[0] = 99'999.5;
        records.push_back(r);
    }
    return records;
}

// The rule each source follows, as its header states it, for the oracle.
struct Rules {
    // Records read one by one: all of them in [from, to) each in the column of its own time.
    bool OneByOne;
    // Otherwise buckets of this length, each in the column of its start.
    uint64_t BucketMs;
    const char* Why;  // which of the source's ways it is
};

// The store: its full-resolution ring where it holds the window's start and a few records a
// column; else the finest level with few enough buckets that still holds the start.
struct StoreSource {
    static constexpr const char* Ways[] = {"records one by one", "a level's buckets"};
    // The store no longer holds its oldest records one by one: none may be found near them.
    static constexpr bool AlwaysNearest = false;
    TrendStore store;
    std::vector<Record> records;

    void Take(const std::vector<Record>& run) {
        records = run;
        for (const Record& r : run) store.Add(r.Ms, r.Values);
    }
    const TrendSource& Source() const { return store; }
    void Settle(int, uint64_t, uint64_t, int) {}

    Rules RulesFor(uint64_t from, uint64_t to, int width) const {
        const size_t kept = std::min(records.size(), TrendStore::RawCapacity);
        const uint64_t oldestRaw = records[records.size() - kept].Ms;
        const size_t inWindow =
            static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const Record& r) {
                return r.Ms >= from && r.Ms < to;
            }));
        if ((kept == records.size() || oldestRaw <= from) &&
            inWindow <= static_cast<size_t>(4 * width))
            return {true, 1, "records one by one"};
        for (int level = 0;; ++level) {
            const uint64_t length = 250ull << (2 * level);
            const uint64_t newest = records.back().Ms / length;
            const uint64_t oldestKept = newest >= 4096 ? newest - 4095 : 0;
            if (level == TrendStore::Levels - 1 ||
                ((to - from) / length <= static_cast<uint64_t>(4 * width) &&
                 std::max(from, records.front().Ms) / length >= oldestKept))
                return {false, length, "a level's buckets"};
        }
    }
};

// A review of one log file of the run: its summary's buckets a second long and twice as long as
// often as the limit of buckets needs (each file's own, at most 4,096 rows); rows read back one
// by one where the covering buckets hold at most 16 a column, and where the buckets are coarser
// than a column (once the envelope is read); else the finest level, four times coarser each,
// with few enough buckets.
struct ReviewSource {
    static constexpr const char* Ways[] = {"few rows read back", "the envelope read back",
                                           "a level's buckets"};
    static constexpr bool AlwaysNearest = true;  // every row can be read back
    static constexpr size_t MostBuckets = 2048;
    test::TempDir dir;
    std::unique_ptr<LogReview> review;
    std::vector<Record> records;
    uint64_t bucketMs = 1000;

    void Take(const std::vector<Record>& run) {
        records = run;
        const LocalTime start{2026, 3, 1, 0, 0, 0};
        std::string text = test::LogHeader();
        for (const Record& r : run)
            text += FormatRow(test::Later(start, static_cast<int64_t>(r.Second)), r.Values, '.');
        test::WriteFile("20260301 000000.csv", text);
        ReviewLimits limits;
        limits.Buckets.MostBuckets = MostBuckets;
        review = std::make_unique<LogReview>(
            std::vector<std::string>{(dir.path() / "20260301 000000.csv").string()}, 2026, limits);
        test::FakeClock still;
        while (!review->ReadOn(still, 1000)) {
        }
        // The oracle's own bucket length: the shortest whose buckets fit the limit.
        while (Buckets(bucketMs) > MostBuckets) bucketMs *= 2;
    }
    // How many buckets of `length` the run makes: by time, and no more than 4,096 rows each.
    size_t Buckets(uint64_t length) const {
        size_t count = 0, rows = 0;
        uint64_t index = UINT64_MAX;
        for (const Record& r : records) {
            if (r.Ms / length != index || rows == 4096) {
                ++count;
                index = r.Ms / length;
                rows = 0;
            }
            ++rows;
        }
        return count;
    }
    const TrendSource& Source() const { return *review; }
    // The envelope of a range coarser than the buckets is read in the window's timer: read it.
    void Settle(int channel, uint64_t from, uint64_t to, int width) {
        review->Query(channel, from, to, width);
        test::FakeClock still;
        while (review->Refining()) review->Refine(still, 1);
    }

    Rules RulesFor(uint64_t from, uint64_t to, int width) const {
        // The rows of the buckets that cover the range: from the one it begins in.
        uint64_t rows = 0;
        uint64_t index = UINT64_MAX;
        size_t inBucket = 0;
        std::vector<std::pair<uint64_t, uint64_t>> buckets;  // first ms, rows
        for (const Record& r : records) {
            if (r.Ms / bucketMs != index || inBucket == 4096) {
                buckets.push_back({r.Ms, 0});
                index = r.Ms / bucketMs;
                inBucket = 0;
            }
            ++buckets.back().second;
            ++inBucket;
        }
        for (size_t b = 0; b < buckets.size(); ++b) {
            const bool before = buckets[b].first < from + 1;
            const bool nextBefore = b + 1 < buckets.size() && buckets[b + 1].first < from + 1;
            if (buckets[b].first >= to || (before && nextBefore)) continue;
            rows += buckets[b].second;
        }
        if (rows <= static_cast<uint64_t>(16 * width)) return {true, 1, "few rows read back"};
        if (bucketMs * static_cast<uint64_t>(width) > to - from)
            return {true, 1, "the envelope read back"};
        uint64_t length = bucketMs;
        while ((to - from) / length > static_cast<uint64_t>(4 * width)) length *= 4;
        return {false, length, "a level's buckets"};
    }
};

// What each column must hold under `rules`, from all the records.
std::vector<std::optional<TrendRange>> Oracle(const std::vector<Record>& records, uint64_t from,
                                              uint64_t to, int width, const Rules& rules,
                                              int channel) {
    std::vector<std::optional<TrendRange>> ranges(static_cast<size_t>(width));
    for (const Record& r : records) {
        // A bucket that reaches into the window is in it whole: at its left edge the first
        // column takes it, at its right edge the last.
        const uint64_t start = r.Ms - r.Ms % rules.BucketMs;
        if (start + rules.BucketMs <= from || start >= to) continue;
        if (rules.OneByOne && (r.Ms < from || r.Ms >= to)) continue;
        const uint64_t column =
            start <= from
                ? 0
                : std::min<uint64_t>((start - from) * static_cast<uint64_t>(width) / (to - from),
                                     static_cast<uint64_t>(width - 1));
        auto& range = ranges[column];
        const double v = r.Values[channel];
        range =
            range ? TrendRange{std::min(range->Min, v), std::max(range->Max, v)} : TrendRange{v, v};
    }
    return ranges;
}

template <typename T>
class TrendSourceContractTest : public ::testing::Test {};
using Sources = ::testing::Types<StoreSource, ReviewSource>;
TYPED_TEST_SUITE(TrendSourceContractTest, Sources);

TYPED_TEST(TrendSourceContractTest, EveryColumnIsTheMinimumAndMaximumOfItsOwnRecords) {
    std::mt19937_64 random(7);
    const uint64_t Spans[] = {60'000, 600'000, 3'600'000, 28'800'000, 86'400'000, 0};
    const int Widths[] = {1, 37, 800};
    std::map<std::string, int> ways;
    for (const Run& run : Runs) {
        SCOPED_TRACE(run.guards);
        const std::vector<Record> records = MakeRun(run, random);
        TypeParam source;
        source.Take(records);
        const TrendSource& s = source.Source();
        ASSERT_EQ(s.Count(), records.size());
        ASSERT_EQ(s.LastMs(), records.back().Ms);
        for (uint64_t span : Spans) {
            const uint64_t end = records.back().Ms + 1;
            // At the end, as a following plot is, and somewhere in the middle.
            for (uint64_t to : {end, end / 2 + span / 3 + 1}) {
                const uint64_t from = span == 0 || span >= to ? 0 : to - span;
                for (int width : Widths) {
                    SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to) +
                                 " in " + std::to_string(width));
                    const Rules rules = source.RulesFor(from, to, width);
                    ++ways[rules.Why];
                    for (int channel : {0, 12}) {
                        source.Settle(channel, from, to, width);
                        const TrendColumns got = s.Query(channel, from, to, width);
                        const auto want = Oracle(records, from, to, width, rules, channel);
                        ASSERT_EQ(got.Ranges.size(), want.size());
                        for (size_t i = 0; i < want.size(); ++i) {
                            ASSERT_EQ(got.Ranges[i].has_value(), want[i].has_value())
                                << "column " << i << (rules.OneByOne ? ", one by one" : "");
                            if (!want[i]) continue;
                            ASSERT_EQ(got.Ranges[i]->Min, want[i]->Min) << "column " << i;
                            ASSERT_EQ(got.Ranges[i]->Max, want[i]->Max) << "column " << i;
                        }
                    }
                }
            }
        }
        // The record nearest a time, where the source holds records one by one, is the nearest
        // of all (the earlier of two as near).
        for (uint64_t ms : {uint64_t{0}, records.back().Ms / 2 + 49, records.back().Ms + 10}) {
            const auto got = s.Nearest(ms);
            ASSERT_TRUE(got || !TypeParam::AlwaysNearest) << ms;
            if (!got) continue;
            const Record* best = &records.front();
            for (const Record& r : records) {
                const uint64_t d = r.Ms > ms ? r.Ms - ms : ms - r.Ms;
                const uint64_t bestD = best->Ms > ms ? best->Ms - ms : ms - best->Ms;
                if (d < bestD) best = &r;
            }
            EXPECT_EQ(got->Ms, best->Ms) << ms;
            EXPECT_EQ(got->Values, best->Values) << ms;
        }
    }
    // Every way the source has was taken.
    for (const char* way : TypeParam::Ways) EXPECT_GT(ways[way], 0) << way;
}

}  // namespace
}  // namespace quenlo
