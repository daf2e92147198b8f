#include "trend/Statistics.h"

#include <algorithm>
#include <cmath>

#include "platform/FloatingPoint.h"

namespace quenlo {

// The sum rounded to a double before it is divided, and the division rounded once (the header's
// rule), so that the mean is the same on a processor whose registers reach past a double's range.
double ChannelFigures::Mean() const {
    return Count ? Quotient(Stored(Sum + Compensation), static_cast<long double>(Count)) : 0;
}

void Statistics::Add(std::span<const double, ChannelCount> values) {
    hasLatest_ = true;
    for (int c = 0; c < ChannelCount; ++c) {
        ChannelFigures& f = channels_[c];
        const double value = values[c];
        f.Latest = value;
        // A NaN is the minimum and the maximum from then on, whichever row holds it: std::min and
        // std::max keep a NaN they are given first, and drop one given second.
        f.Min = f.Count && !std::isnan(value) ? std::min(f.Min, value) : value;
        f.Max = f.Count && !std::isnan(value) ? std::max(f.Max, value) : value;
        // Neumaier's sum: whichever of the two addends is smaller loses the low bits; they are
        // kept apart and added back at the end.
        const double sum = Stored(f.Sum + value);  // an overflow is infinite before it is used
        if (std::fabs(f.Sum) >= std::fabs(value))
            f.Compensation += (f.Sum - sum) + value;
        else
            f.Compensation += (value - sum) + f.Sum;
        f.Sum = sum;
        ++f.Count;
    }
}

void Statistics::Reset() {
    for (ChannelFigures& f : channels_) f = ChannelFigures{f.Latest};
}

void Statistics::Clear() {
    channels_ = {};
    hasLatest_ = false;
}

}  // namespace quenlo
