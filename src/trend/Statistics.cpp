#include "trend/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/FloatingPoint.h"

namespace quenlo {

// The sum rounded to a double before it is divided, and the division rounded once (the header's
// rule), so that the mean is the same on a processor whose registers reach past a double's range.
// An infinite sum (an infinity among the values, or a sum beyond the doubles) is the mean's sum
// as it is: its compensation, infinity less infinity, is no number.
double ChannelFigures::Mean() const {
    if (Count == 0) return 0;
    const double sum = std::isinf(Sum) ? Sum : Stored(Sum + Compensation);
    return Quotient(sum, static_cast<long double>(Count));
}

#ifdef QUENLO_X87
void Statistics::Add(std::span<const double, ChannelCount> values) {
    hasLatest_ = true;
    const bool first = count_ == 0;
    for (size_t c = 0; c < ChannelCount; ++c) {
        const double value = values[c];
        latest_[c] = value;
        // A NaN is the minimum and the maximum from then on, whichever row holds it: a
        // comparison with a NaN is false either way round, so it is taken where it comes and kept
        // after.
        const bool nan = value != value;
        min_[c] = first || nan || value < min_[c] ? value : min_[c];
        max_[c] = first || nan || value > max_[c] ? value : max_[c];
        // Neumaier's sum: whichever of the two addends is smaller loses the low bits; they are
        // kept apart and added back at the end.
        const double sum = Stored(sum_[c] + value);  // an overflow is infinite before it is used
        const bool sumLarger = std::fabs(sum_[c]) >= std::fabs(value);
        const double large = sumLarger ? sum_[c] : value, small = sumLarger ? value : sum_[c];
        compensation_[c] += (large - sum) + small;
        sum_[c] = sum;
    }
    ++count_;
}
#else
namespace {

// Two doubles at once, and the masks their comparisons give.
using Pair = double __attribute__((vector_size(16)));
using Mask = int64_t __attribute__((vector_size(16)));

Pair Select(Mask take, Pair a, Pair b) {
    return reinterpret_cast<Pair>((take & reinterpret_cast<Mask>(a)) |
                                  (~take & reinterpret_cast<Mask>(b)));
}
Pair Magnitude(Pair x) {
    return reinterpret_cast<Pair>(reinterpret_cast<Mask>(x) & Mask{INT64_MAX, INT64_MAX});
}
// Two lanes of an array of doubles (Pair) or of masks (Mask), from and to memory.
Pair Load(const double* at) {
    Pair pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
}
Mask Load(const int64_t* at) {
    Mask mask;
    std::memcpy(&mask, at, sizeof mask);
    return mask;
}
template <typename Lanes, typename Value>
void Save(Value* at, Lanes lanes) {
    static_assert(sizeof lanes == 2 * sizeof *at);
    std::memcpy(at, &lanes, sizeof lanes);
}

}  // namespace

// The same as the x87 build's loop, two channels at a time: each lane computes as the scalar
// code does, so the figures are the same to the bit.
void Statistics::Add(std::span<const double, ChannelCount> values) {
    hasLatest_ = true;
    std::array<double, Lanes> in;
    std::copy(values.begin(), values.end(), in.begin());
    in[ChannelCount] = 0;
    if (count_ == 0) min_ = max_ = in;  // the first record is the minimum and the maximum
    for (size_t c = 0; c < Lanes; c += 2) {
        const Pair value = Load(&in[c]);
        Save(&latest_[c], value);
        // A NaN is passed over by the minimum and the maximum (a comparison with it is false
        // either way round) and kept in a mask of its own, which reading them looks at first.
        const Pair low = Load(&min_[c]), high = Load(&max_[c]);
        Save(&min_[c], value < low ? value : low);
        Save(&max_[c], value > high ? value : high);
        Save(&nan_[c], Load(&nan_[c]) | (value != value));
        const Pair total = Load(&sum_[c]);
        const Pair sum = total + value;
        const Mask sumLarger = Magnitude(total) >= Magnitude(value);
        const Pair large = Select(sumLarger, total, value), small = Select(sumLarger, value, total);
        Save(&compensation_[c], Load(&compensation_[c]) + ((large - sum) + small));
        Save(&sum_[c], sum);
    }
    ++count_;
}
#endif

void Statistics::Reset() {
    min_ = max_ = sum_ = compensation_ = {};
    nan_ = {};
    count_ = 0;
}

void Statistics::Clear() {
    *this = Statistics();
}

}  // namespace quenlo
