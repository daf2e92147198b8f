/*
 * Places data in plot columns: a time is rounded down to its bucket's start and scaled to a
 * column, whose range is then begun or widened.
 */
#include "trend/Pyramid.h"

#include <algorithm>

namespace quenlo {

int TrendColumns::ColumnOf(uint64_t ms) const {
    const int width = static_cast<int>(Ranges.size());
    const uint64_t start = ms / BucketMs * BucketMs;
    // A bucket may begin before From and still reach into the range; the subtraction below would
    // wrap for it.
    if (start <= From) return 0;
    // With From 1000, To 2000, four columns and 250 ms buckets, 1600 starts at 1500 and lands in
    // column 2.
    const auto column =
        static_cast<int>((start - From) * static_cast<uint64_t>(width) / (To - From));
    return std::min(column, width - 1);
}

namespace pyramid {

void Put(TrendColumns& columns, uint64_t ms, const TrendRange& range, uint8_t specials,
         bool resumes) {
    const auto at = static_cast<size_t>(columns.ColumnOf(ms));
    auto& column = columns.Ranges[at];
    if (!column) {
        column = range;
        if (resumes) {
            if (columns.Breaks.empty()) columns.Breaks.assign(columns.Ranges.size(), false);
            columns.Breaks[at] = true;
        }
    } else {
        column->Widen(range);
    }
    if (specials != 0) {
        if (columns.Specials.empty()) columns.Specials.assign(columns.Ranges.size(), 0);
        columns.Specials[at] |= specials;
    }
}

void PutValue(TrendColumns& columns, uint64_t ms, double value, bool resumes) {
    Put(columns, ms, TrendRange::Of(value), SpecialOf(value), resumes);
}

}  // namespace pyramid
}  // namespace quenlo
