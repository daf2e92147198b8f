#include "review/Summary.h"

#include <algorithm>

namespace quenlo {

Summary::Summary(Limits limits)
    : limits_(limits),
      mostRows_(static_cast<uint16_t>(std::clamp<uint32_t>(limits.MostRowsPerBucket, 1, 65535))),
      threshold_(std::max<size_t>(limits.MostBuckets, 1)) {
    static_assert(sizeof(Bucket) <= 256, "a bucket in 256 bytes");
}

void Summary::Begin(uint64_t ms, const Origin& origin, bool resumes) {
    // Never more buckets than the limit: they grow twice as long first, as often as that helps
    // (rows further apart than the buckets are long merge only at a later doubling). Where no
    // doubling can help (every bucket full, or each a file's own), the limit gives way instead.
    while (buckets_.size() >= threshold_) {
        if (Coarsen() == Merging::Never) {
            threshold_ = buckets_.size() + std::max<size_t>(limits_.MostBuckets / 2, 1);
            break;
        }
    }
    Bucket bucket;
    bucket.FirstMs = ms;
    bucket.Offset = origin.Offset;
    bucket.StampMs = origin.After.StampMs;
    bucket.Year = origin.After.Year;
    bucket.UsualMs = origin.After.UsualMs;
    bucket.File = origin.File;
    bucket.Month = origin.After.Month;
    bucket.InSecond = origin.After.InSecond;
    bucket.Break = resumes;
    buckets_.push_back(bucket);
    NextBucketFrom(ms);
    levelsBuilt_ = false;
}

void Summary::NextBucketFrom(uint64_t ms) {
    nextBucketMs_ = BucketEnd(ms, bucketMs_);
}

Summary::Merging Summary::Coarsen() {
    if (bucketMs_ > UINT64_MAX / 2) return Merging::Never;
    bucketMs_ *= 2;
    size_t kept = 0;
    bool later = false;  // neighbours that only their times keep apart
    for (size_t i = 0; i < buckets_.size(); ++i) {
        const Bucket& bucket = buckets_[i];
        if (kept > 0) {
            Bucket& into = buckets_[kept - 1];
            const bool fit = into.File == bucket.File && !bucket.Break &&
                             static_cast<uint32_t>(into.Rows) + bucket.Rows <= mostRows_;
            if (fit && into.FirstMs / bucketMs_ == bucket.FirstMs / bucketMs_) {
                for (int c = 0; c < ChannelCount; ++c) into.Ranges[c].Widen(bucket.Ranges[c]);
                into.Specials.Widen(bucket.Specials);
                into.Rows = static_cast<uint16_t>(into.Rows + bucket.Rows);
                continue;
            }
            later = later || fit;
        }
        buckets_[kept++] = bucket;
    }
    const bool merged = kept < buckets_.size();
    buckets_.resize(kept);
    if (!buckets_.empty()) NextBucketFrom(buckets_.back().FirstMs);
    levelsBuilt_ = false;
    return merged ? Merging::Some : later ? Merging::Later : Merging::Never;
}

void Summary::BuildLevels() const {
    if (levelsBuilt_) return;
    levelsBuilt_ = true;
    size_t level = 0;
    size_t below = buckets_.size();
    while (below > 1) {
        if (levels_.size() <= level) levels_.emplace_back();
        std::vector<Coarse>& into = levels_[level];
        into.clear();
        // Counted first, so that it is allocated once at its size: neither copied on the way as
        // it grows, nor held at up to twice that after.
        size_t count = 0;
        uint64_t last = UINT64_MAX;
        auto countOne = [&](uint64_t index) {
            const uint64_t above = index / pyramid::LevelFactor;
            count += above != last || count == 0;
            last = above;
        };
        if (level == 0) {
            for (const Bucket& b : buckets_) countOne(b.FirstMs / bucketMs_);
        } else {
            for (const Coarse& b : levels_[level - 1]) countOne(b.Index);
        }
        if (into.capacity() < count) {
            into = {};
            into.reserve(count);
        }
        auto take = [&](uint64_t index, const Coarse& item) {
            const uint64_t above = index / pyramid::LevelFactor;
            if (!into.empty() && into.back().Index == above) {
                for (int c = 0; c < ChannelCount; ++c) into.back().Ranges[c].Widen(item.Ranges[c]);
                into.back().Specials.Widen(item.Specials);
                return;
            }
            Coarse coarse = item;
            coarse.Index = above;
            into.push_back(coarse);
        };
        if (level == 0) {
            for (const Bucket& b : buckets_)
                take(b.FirstMs / bucketMs_, Coarse{0, b.Break, b.Ranges, b.Specials});
        } else {
            for (const Coarse& b : levels_[level - 1]) take(b.Index, b);
        }
        below = into.size();
        ++level;
    }
    levels_.resize(level);
}

std::pair<size_t, size_t> Summary::Covering(uint64_t from, uint64_t to) const {
    auto byFirst = [](const Bucket& b, uint64_t ms) { return b.FirstMs < ms; };
    const auto end = std::lower_bound(buckets_.begin(), buckets_.end(), to, byFirst);
    auto begin = std::lower_bound(buckets_.begin(), end, from + 1, byFirst);
    if (begin != buckets_.begin()) --begin;  // the one the range begins in
    return {static_cast<size_t>(begin - buckets_.begin()),
            static_cast<size_t>(end - buckets_.begin())};
}

TrendColumns Summary::Query(int channel, uint64_t from, uint64_t to, int width) const {
    TrendColumns columns;
    columns.From = from;
    columns.To = std::max(to, from + 1);
    columns.Ranges.assign(static_cast<size_t>(std::max(width, 1)), std::nullopt);
    if (buckets_.empty()) return columns;
    BuildLevels();
    const int level =
        pyramid::LevelFor(columns.To - columns.From, width, bucketMs_,
                          static_cast<int>(levels_.size()) + 1, [](int) { return true; });
    columns.BucketMs = pyramid::BucketMs(bucketMs_, level);
    const uint64_t low = from / columns.BucketMs, high = (columns.To - 1) / columns.BucketMs;
    if (level == 0) {
        const auto [first, end] = Covering(from, columns.To);
        for (size_t i = first; i < end; ++i) {
            const Bucket& b = buckets_[i];
            const uint64_t index = b.FirstMs / bucketMs_;
            if (index < low || index > high) continue;
            pyramid::Put(columns, index * bucketMs_, b.Ranges[channel], b.Specials.Of(channel),
                         b.Break);
        }
        return columns;
    }
    const std::vector<Coarse>& items = levels_[static_cast<size_t>(level - 1)];
    auto at = std::lower_bound(items.begin(), items.end(), low,
                               [](const Coarse& item, uint64_t i) { return item.Index < i; });
    for (; at != items.end() && at->Index <= high; ++at)
        pyramid::Put(columns, at->Index * columns.BucketMs, at->Ranges[channel],
                     at->Specials.Of(channel), at->Break);
    return columns;
}

}  // namespace quenlo
