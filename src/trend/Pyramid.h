// The minimum-maximum pyramid that both plot sources keep, the Live View's trend store and a
// review's summary of log files: each level's buckets hold each channel's minimum and maximum
// and are four times as long as the level's below, and a query reads the finest level that
// needs no more than a few buckets a column. What the two share is here, once: a bucket's length
// at a level, the choice of the level, a record's or a bucket's range put into its column, and the
// nearer of two records.
//
// Values that are not numbers to draw (NaN, +INF, -INF) are never put into a range: a range
// holds the finite values, and a column says which of the others it holds beside them, so that
// the plot can mark them rather than draw them as numbers.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "trend/TrendSource.h"

namespace quenlo::pyramid {

// A query reads at most this many records or buckets a column before it takes the next coarser
// level.
inline constexpr int ItemsPerColumn = 4;
// Each level's buckets are this many times as long as the level's below.
inline constexpr int LevelFactor = 4;

// A bucket's length at `level` above buckets `finestMs` long: finestMs x 4^level, or the largest
// there is where that would be longer.
constexpr uint64_t BucketMs(uint64_t finestMs, int level) {
    uint64_t ms = finestMs;
    for (int i = 0; i < level; ++i) {
        if (ms > std::numeric_limits<uint64_t>::max() / LevelFactor)
            return std::numeric_limits<uint64_t>::max();
        ms *= LevelFactor;
    }
    return ms;
}

// The finest of `levels` levels whose buckets are few enough for `span` over `width` columns and
// that `holds` says still holds the data asked for; the coarsest when none is.
template <typename Holds>
int LevelFor(uint64_t span, int width, uint64_t finestMs, int levels, Holds holds) {
    const uint64_t most = static_cast<uint64_t>(ItemsPerColumn) * static_cast<uint64_t>(width);
    int level = 0;
    while (level < levels - 1 && (span / BucketMs(finestMs, level) > most || !holds(level)))
        ++level;
    return level;
}

// Which values that are not numbers to draw (SpecialValue bits) each channel of a bucket holds:
// three bits a channel, in one word for all thirteen.
struct ChannelSpecials {
    uint64_t Bits = 0;
    void Add(int channel, uint8_t specials) {
        Bits |= static_cast<uint64_t>(specials) << (3 * channel);
    }
    void Widen(ChannelSpecials other) { Bits |= other.Bits; }
    uint8_t Of(int channel) const { return static_cast<uint8_t>(Bits >> (3 * channel) & 7); }
};

// Whether `columns` may be drawn from records one by one: no more than a few a column.
inline bool FewEnoughRecords(uint64_t records, int width) {
    return records <= static_cast<uint64_t>(ItemsPerColumn) * static_cast<uint64_t>(width);
}

// A record's value, or a bucket's range with the values beside it that are not numbers to draw,
// put into the column of `ms`; a column it begins says whether the data begin again there after a
// break.
void Put(TrendColumns& columns, uint64_t ms, const TrendRange& range, uint8_t specials = 0,
         bool resumes = false);
void PutValue(TrendColumns& columns, uint64_t ms, double value, bool resumes = false);

// Of the records either side of `ms` (before.Ms <= ms <= after.Ms), the nearer; the earlier
// where both are as near.
template <typename Record>
const Record& Nearer(const Record& before, const Record& after, uint64_t ms) {
    return ms - before.Ms <= after.Ms - ms ? before : after;
}

}  // namespace quenlo::pyramid
