/*
 * Keeps each record whole in a ring of the latest ones and also folds it into one bucket at every
 * level of the pyramid. A query is answered from the ring when that still reaches back to the
 * start asked for and has few enough records for the columns, otherwise from a single level of
 * buckets. Both kinds of ring overwrite their oldest entries, so reads check what is still held.
 */
#include "trend/TrendStore.h"

#include <algorithm>

namespace quenlo {
void TrendStore::Clear() {
    rawStart_ = rawSize_ = 0;
    // No time divided by a bucket's length gives this index, so old contents can never match and
    // need no wiping.
    for (Bucket& bucket : buckets_) bucket.Index = UINT64_MAX;
    // If lastMs_ stayed, Add would raise the next run's early times to the old run's end.
    count_ = firstMs_ = lastMs_ = 0;
}

void TrendStore::Add(uint64_t ms, std::span<const double, ChannelCount> values) {
    if (raw_.empty()) {
        raw_.resize(RawCapacity);
        buckets_.resize(static_cast<size_t>(Levels) * BucketsPerLevel);
    }
    if (count_ == 0) firstMs_ = ms;
    ms = std::max(ms, lastMs_);
    lastMs_ = ms;
    ++count_;

    // Once the ring is full this is the oldest record's own slot, so rawStart_ moves on below.
    Record& record = raw_[(rawStart_ + rawSize_) % RawCapacity];
    if (rawSize_ < RawCapacity)
        ++rawSize_;
    else
        rawStart_ = (rawStart_ + 1) % RawCapacity;  // the oldest makes room
    record.Ms = ms;
    std::copy(values.begin(), values.end(), record.Values.begin());

    pyramid::ChannelSpecials specials;
    for (int c = 0; c < ChannelCount; ++c) specials.Add(c, SpecialOf(values[c]));
    for (int level = 0; level < Levels; ++level) {
        // At level 0, 1,100,000 ms is bucket 4400, which takes slot 304 from bucket 304.
        const uint64_t index = ms / BucketMsOf(level);
        Bucket& bucket =
            buckets_[static_cast<size_t>(level) * BucketsPerLevel + index % BucketsPerLevel];
        if (bucket.Index != index) {
            bucket.Index = index;  // a new bucket, in the slot of one BucketsPerLevel older
            for (int c = 0; c < ChannelCount; ++c) bucket.Channels[c] = Range::Of(values[c]);
            bucket.Specials = specials;
            continue;
        }
        for (int c = 0; c < ChannelCount; ++c) bucket.Channels[c].Take(values[c]);
        bucket.Specials.Widen(specials);
    }
}

// The position, counted from the oldest, of the first record at or after `ms`, or rawSize_ if none
// is. The search relies on Add never letting times go down.
size_t TrendStore::RawLowerBound(uint64_t ms) const {
    size_t low = 0, high = rawSize_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (RawAt(middle).Ms < ms)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool TrendStore::RawCovers(uint64_t ms) const {
    return rawSize_ == count_ || (rawSize_ > 0 && RawAt(0).Ms <= ms);
}

bool TrendStore::LevelCovers(int level, uint64_t ms) const {
    const uint64_t newest = lastMs_ / BucketMsOf(level);
    // With newest at 5000, buckets 905 to 5000 are kept.
    const uint64_t oldestKept = newest >= BucketsPerLevel ? newest - BucketsPerLevel + 1 : 0;
    return std::max(ms, firstMs_) / BucketMsOf(level) >= oldestKept;
}

TrendStore::Columns TrendStore::Query(int channel, uint64_t from, uint64_t to, int width) const {
    Columns columns;
    columns.From = from;
    // At least one millisecond long, since ColumnOf divides by To - From.
    columns.To = std::max(to, from + 1);
    columns.Ranges.assign(static_cast<size_t>(std::max(width, 1)), std::nullopt);
    if (count_ == 0) return columns;
    if (RawCovers(from) &&
        pyramid::FewEnoughRecords(RawLowerBound(columns.To) - RawLowerBound(from), width)) {
        QueryRaw(channel, columns);
        return columns;
    }
    // The finest level that needs few enough buckets for the span and still holds its start;
    // the coarsest holds everything.
    const int level = pyramid::LevelFor(columns.To - columns.From, width, FinestBucketMs, Levels,
                                        [&](int l) { return LevelCovers(l, from); });
    QueryLevel(level, channel, columns);
    return columns;
}

void TrendStore::QueryRaw(int channel, Columns& columns) const {
    columns.BucketMs = 1;
    for (size_t i = RawLowerBound(columns.From); i < rawSize_ && RawAt(i).Ms < columns.To; ++i) {
        pyramid::PutValue(columns, RawAt(i).Ms, RawAt(i).Values[channel]);
    }
}

void TrendStore::QueryLevel(int level, int channel, Columns& columns) const {
    columns.BucketMs = BucketMsOf(level);
    const Bucket* ring = &buckets_[static_cast<size_t>(level) * BucketsPerLevel];
    // To itself is outside the range: with To at 1000 and 250 ms buckets, the last is 3.
    const uint64_t last = (columns.To - 1) / columns.BucketMs;
    for (uint64_t index = columns.From / columns.BucketMs; index <= last; ++index) {
        const Bucket& bucket = ring[index % BucketsPerLevel];
        if (bucket.Index != index) continue;  // no record fell in it, or it is gone
        pyramid::Put(columns, index * columns.BucketMs, bucket.Channels[channel],
                     bucket.Specials.Of(channel));
    }
}

std::optional<TrendStore::Record> TrendStore::Nearest(uint64_t ms) const {
    if (rawSize_ == 0 || !RawCovers(ms)) return std::nullopt;
    const size_t after = RawLowerBound(ms);
    // Outside the records' times the end one is nearest; past these two returns, both neighbours
    // exist.
    if (after == 0) return RawAt(0);
    if (after == rawSize_) return RawAt(rawSize_ - 1);
    return pyramid::Nearer(RawAt(after - 1), RawAt(after), ms);
}

size_t TrendStore::MemoryBytes() const {
    return sizeof *this + raw_.capacity() * sizeof(Record) + buckets_.capacity() * sizeof(Bucket);
}

}  // namespace quenlo
