// The rows of a review summarised in time buckets: each bucket holds each channel's minimum and
// maximum (and which values it holds that are not numbers to draw) and where its rows begin in
// the files, so that they can be read again. Buckets are a second long at first and twice as long
// whenever there would be more than the limit; a file always begins a bucket of its own, and a
// bucket takes no more rows than its limit, also when buckets grow longer, so that reading one
// back stays short whatever its rows' stamps say. Coarser levels, four times as long each, are
// built on top when a query needs them.
//
// Past the limit of buckets only where every bucket is full already (hundreds of millions of
// rows): then there are more buckets than the limit, rather than fuller ones.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "acquisition/Channels.h"
#include "review/RowPlacer.h"
#include "trend/Pyramid.h"
#include "trend/TrendSource.h"

namespace quenlo {

// How much a summary holds.
struct SummaryLimits {
    size_t MostBuckets = 131072;
    uint32_t MostRowsPerBucket = 4096;
};

class Summary {
  public:
    using Limits = SummaryLimits;
    static constexpr uint64_t FinestBucketMs = 1000;

    // Where a bucket's rows are read again from: its first row's file and offset, and how the
    // placing of rows stood after it (its own place being the bucket's time).
    struct Origin {
        uint64_t Offset = 0;
        RowPlacer::State After;
        uint16_t File = 0;
    };
    // Laid out to take 256 bytes: the placing's fields are its own, not a struct's with padding.
    struct Bucket {
        uint64_t FirstMs = 0;  // its first row's time
        uint64_t Offset = 0;
        int64_t StampMs = 0;
        pyramid::ChannelSpecials Specials;
        int32_t Year = 0;
        uint32_t UsualMs = 0;
        uint16_t Rows = 0;
        uint16_t File = 0;
        uint8_t Month = 0;
        uint8_t InSecond = 0;
        bool Break = false;  // the first of a file after the first
        std::array<TrendRange, ChannelCount> Ranges{};

        // The placing after its first row, whose time is `originMs` + FirstMs.
        RowPlacer::State After(int64_t originMs) const {
            return {StampMs, originMs + static_cast<int64_t>(FirstMs), Year, UsualMs, Month,
                    InSecond};
        }
    };

    // Rows per bucket at most 65,535.
    explicit Summary(Limits limits);

    // Whether a row at `ms` begins a bucket: the first of its file, of another bucket's time, or
    // after a full one.
    bool Begins(uint64_t ms, bool fileStarts) const {
        return buckets_.empty() || fileStarts || ms >= nextBucketMs_ ||
               buckets_.back().Rows >= mostRows_;
    }
    // A bucket begun by the row at `ms`, which then goes into it with Take.
    void Begin(uint64_t ms, const Origin& origin, bool resumes);
    // A row into the last bucket.
    void Take(std::span<const double, ChannelCount> values) {
        Bucket& bucket = buckets_.back();
        TakeInto(bucket.Ranges, bucket.Specials, values);
        ++bucket.Rows;
        levelsBuilt_ = false;
    }

    // The rows of one bucket summarised apart (on a reader's thread), to go into the summary
    // whole: the same as its rows taken one by one, as a range keeps the first of equal values.
    struct Partial {
        std::array<TrendRange, ChannelCount> Ranges{};
        pyramid::ChannelSpecials Specials;
        uint32_t Rows = 0;
        void Take(std::span<const double, ChannelCount> values) {
            TakeInto(Ranges, Specials, values);
            ++Rows;
        }
    };
    // A partial's rows into the last bucket, begun for them: no more than the rows a bucket takes.
    void Take(const Partial& rows) {
        Bucket& bucket = buckets_.back();
        for (int c = 0; c < ChannelCount; ++c) bucket.Ranges[c].Widen(rows.Ranges[c]);
        bucket.Specials.Widen(rows.Specials);
        bucket.Rows = static_cast<uint16_t>(bucket.Rows + rows.Rows);
        levelsBuilt_ = false;
    }
    uint16_t MostRows() const { return mostRows_; }
    // In blocks, not one array: growing never copies it whole (nor holds it twice meanwhile), and
    // merging gives back what it no longer needs.
    const std::deque<Bucket>& Buckets() const { return buckets_; }
    uint64_t BucketMs() const { return bucketMs_; }
    // Where the time of a bucket `bucketMs` long that holds `ms` ends.
    static uint64_t BucketEnd(uint64_t ms, uint64_t bucketMs) {
        const uint64_t start = ms / bucketMs * bucketMs;
        return start > UINT64_MAX - bucketMs ? UINT64_MAX : start + bucketMs;
    }
    // The buckets that hold rows of [from, to): [first, last) of Buckets().
    std::pair<size_t, size_t> Covering(uint64_t from, uint64_t to) const;

    // A channel's columns over [from, to) from the finest level with few enough buckets a column
    // (pyramid::LevelFor), each bucket in the column of its start.
    TrendColumns Query(int channel, uint64_t from, uint64_t to, int width) const;

  private:
    static void TakeInto(std::array<TrendRange, ChannelCount>& ranges,
                         pyramid::ChannelSpecials& specials,
                         std::span<const double, ChannelCount> values) {
        // Nearly every row is numbers only: their ranges without a branch a value.
        bool numbers = true;
        for (const double value : values) numbers &= std::isfinite(value);
        for (size_t c = 0; c < ChannelCount; ++c) {
            const double value = values[c];
            if (numbers || std::isfinite(value)) {
                ranges[c].Min = std::min(ranges[c].Min, value);
                ranges[c].Max = std::max(ranges[c].Max, value);
            } else {
                specials.Add(static_cast<int>(c), SpecialOf(value));
            }
        }
    }

    struct Coarse {
        uint64_t Index = 0;
        bool Break = false;
        std::array<TrendRange, ChannelCount> Ranges{};
        pyramid::ChannelSpecials Specials;
    };

    // Buckets twice as long: neighbours of one file and of one such bucket's time merge, where
    // their rows fit in one. Says whether any did, or would at a later doubling.
    enum class Merging { Some, Later, Never };
    Merging Coarsen();
    void BuildLevels() const;

    Limits limits_;
    uint16_t mostRows_;
    size_t threshold_;  // the bucket count that makes them coarser
    uint64_t bucketMs_ = FinestBucketMs;
    uint64_t nextBucketMs_ = 0;  // where the last bucket's time ends (rows come in time order)
    void NextBucketFrom(uint64_t ms);
    std::deque<Bucket> buckets_;
    mutable std::vector<std::vector<Coarse>> levels_;  // level 1 up; level 0 is buckets_
    mutable bool levelsBuilt_ = true;
};

}  // namespace quenlo
