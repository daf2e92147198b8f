// What the Live View's trend plot is drawn from: every record of the acquisition, at full
// resolution for the most recent ones and, further back, as the minimum and maximum of each
// channel over time buckets that grow four times coarser from level to level. Whatever the run's
// length, its size is fixed (MemoryBytes, from the first record on; measured in bench/README.md)
// and adding a record costs the same; a query for a plot's columns reads at most a few buckets per
// column, at any span.
//
// Minimum and maximum, never a mean: a single record far from its neighbours stays in every
// bucket above it, so it shows in the plot at every span.
//
// Not handled: records must come in time order (the cycle completes them in order); a record
// older than the newest one is taken as if it came at the newest one's time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "acquisition/Channels.h"
#include "trend/Pyramid.h"
#include "trend/TrendSource.h"

namespace quenlo {

class TrendStore final : public TrendSource {
  public:
    // The most recent records, every value: 1.8 hours at 0.1 s, at least 65,536 records.
    static constexpr size_t RawCapacity = 65536;
    // Each level's ring of buckets; level k's buckets are FinestBucketMs * 4^k long, so level 0
    // (a quarter of a second) covers 17 minutes and level 10 some 35 years.
    static constexpr size_t BucketsPerLevel = 4096;
    static constexpr int Levels = 11;
    static constexpr uint64_t FinestBucketMs = 250;

    using Record = TrendRecord;
    using Range = TrendRange;
    using Columns = TrendColumns;

    void Clear();
    // Adds a record taken `ms` milliseconds after the start of the acquisition.
    void Add(uint64_t ms, std::span<const double, ChannelCount> values);

    uint64_t Count() const override { return count_; }
    uint64_t FirstMs() const override { return firstMs_; }
    uint64_t LastMs() const override { return lastMs_; }

    Columns Query(int channel, uint64_t from, uint64_t to, int width) const override;

    // The record nearest to `ms`, while the store still holds it at full resolution.
    std::optional<Record> Nearest(uint64_t ms) const override;

    // What the store holds in memory: fixed once the first record is in.
    size_t MemoryBytes() const;

  private:
    struct Bucket {
        uint64_t Index = UINT64_MAX;  // which bucket of its level this slot holds now
        std::array<Range, ChannelCount> Channels{};
        pyramid::ChannelSpecials Specials;
    };

    static uint64_t BucketMsOf(int level) { return pyramid::BucketMs(FinestBucketMs, level); }
    const Record& RawAt(size_t i) const { return raw_[(rawStart_ + i) % RawCapacity]; }
    size_t RawLowerBound(uint64_t ms) const;
    bool RawCovers(uint64_t ms) const;
    bool LevelCovers(int level, uint64_t ms) const;
    void QueryRaw(int channel, Columns& columns) const;
    void QueryLevel(int level, int channel, Columns& columns) const;

    std::vector<Record> raw_;  // a ring: the oldest at rawStart_
    size_t rawStart_ = 0;
    size_t rawSize_ = 0;
    std::vector<Bucket> buckets_;  // Levels rings of BucketsPerLevel, one after the other
    uint64_t count_ = 0;
    uint64_t firstMs_ = 0;
    uint64_t lastMs_ = 0;
};

}  // namespace quenlo
