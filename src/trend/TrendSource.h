// What a trend plot is drawn from, whatever holds the data: a channel's minimum and maximum in
// each of a plot's columns over a time range, the record nearest a time, and how far the data
// reach. The Live View's trend store is one; a log file opened for review is another. Times are
// milliseconds from the start of the data.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "acquisition/Channels.h"

namespace quenlo {

struct TrendRecord {
    uint64_t Ms = 0;
    std::array<double, ChannelCount> Values{};
};

// Values that are not numbers to draw, as bits of a mask: a range never holds them, its column
// says which of them it has beside its numbers.
enum SpecialValue : uint8_t { NotANumber = 1, PlusInfinity = 2, MinusInfinity = 4 };
inline uint8_t SpecialOf(double value) {
    if (std::isnan(value)) return NotANumber;
    if (std::isinf(value)) return value > 0 ? PlusInfinity : MinusInfinity;
    return 0;
}

// The lowest and the highest of some finite values; empty (Min above Max) when there are none.
struct TrendRange {
    double Min = std::numeric_limits<double>::infinity();
    double Max = -std::numeric_limits<double>::infinity();
    // The range of one value: empty for one that is not a number to draw.
    static TrendRange Of(double value) {
        TrendRange range;
        range.Take(value);
        return range;
    }
    bool Empty() const { return !(Min <= Max); }
    // Stretched to take in `value` (a finite one), or all of `other`.
    void Take(double value) {
        if (!std::isfinite(value)) return;
        Min = std::min(Min, value);
        Max = std::max(Max, value);
    }
    void Widen(const TrendRange& other) {
        Min = std::min(Min, other.Min);
        Max = std::max(Max, other.Max);
    }
};

// One channel's minimum and maximum in each of a plot's columns, from [From, To) split into equal
// columns. The records go to columns by the start of the bucket that holds them (BucketMs long;
// 1 when they were read one by one), so a column's edges fall on bucket edges and a record lands
// at most one column away from its exact place.
struct TrendColumns {
    uint64_t From = 0;
    uint64_t To = 0;
    uint64_t BucketMs = 1;
    std::vector<std::optional<TrendRange>> Ranges;
    // Each column's values that are not numbers to draw (SpecialValue bits); empty when no column
    // has any.
    std::vector<uint8_t> Specials;
    // Where the data begin again after a break (the next of several files): the column whose
    // first data follow it is not joined to the one before. Empty when the data have no break.
    std::vector<bool> Breaks;
    // The column that a record at `ms` (From <= ms < To) is drawn in.
    int ColumnOf(uint64_t ms) const;
};

class TrendSource {
  public:
    virtual ~TrendSource() = default;

    virtual uint64_t Count() const = 0;
    bool Empty() const { return Count() == 0; }
    // The times of the first and the latest record; 0 without any.
    virtual uint64_t FirstMs() const = 0;
    virtual uint64_t LastMs() const = 0;
    // The time between records, as the data's extent gives it: 100 ms until there are two.
    virtual uint64_t RecordMs() const {
        return Count() < 2 ? 100 : std::max<uint64_t>((LastMs() - FirstMs()) / (Count() - 1), 1);
    }

    // A channel's columns over [from, to), `width` of them; reads at most a few records or
    // buckets a column, wherever the range lies.
    virtual TrendColumns Query(int channel, uint64_t from, uint64_t to, int width) const = 0;
    // The record nearest to `ms`, where the source holds the records themselves; none where it
    // holds only minima and maxima.
    virtual std::optional<TrendRecord> Nearest(uint64_t ms) const = 0;
};

}  // namespace quenlo
