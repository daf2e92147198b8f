// The Live View's figures per channel: the latest value, and the minimum, maximum and mean since
// the acquisition began or since the operator's Reset. Where any value is a NaN, all three are.
//
// The mean's rule: the sum of the values rounded once to a double, then divided by their count and
// rounded once more, alike on SSE2 and on the x87 unit. That is not always the exact mean rounded
// once (which would need the sum kept wider than a double), and tests/platform/ArithmeticTest.cpp
// holds a case that tells the two apart. The sum is compensated (Neumaier), so that it is the
// exact sum rounded once wherever the compensation holds the lost bits whole (always for two
// values, and for the short runs the tables check), and close to it over a week: a plain running
// sum of six million values near ten million is off in the seventh decimal the view shows.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "acquisition/Channels.h"

namespace quenlo {

struct ChannelFigures {
    double Latest = 0;
    double Min = 0;
    double Max = 0;
    double Mean() const;

    double Sum = 0;
    double Compensation = 0;  // what the sum's roundings have lost so far
    uint64_t Count = 0;       // records since the start or the last Reset
};

class Statistics {
  public:
    void Add(std::span<const double, ChannelCount> values);
    // The minimum, maximum and mean start afresh from the next record; the latest value stays.
    void Reset();
    void Clear();

    bool Empty() const { return !hasLatest_; }
    ChannelFigures operator[](int channel) const {
        const auto c = static_cast<size_t>(channel);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {latest_[c], nan_[c] ? nan : min_[c], nan_[c] ? nan : max_[c],
                sum_[c],    compensation_[c],        count_};
    }

  private:
    // Each figure of all thirteen channels side by side, so that a record's thirteen go in
    // together, two at a time where the processor has vectors of doubles (SSE2); one more, never
    // used, makes the pairs whole.
    static constexpr size_t Lanes = ChannelCount + 1;
    std::array<double, Lanes> latest_{}, min_{}, max_{}, sum_{}, compensation_{};
    std::array<int64_t, Lanes> nan_{};  // all ones where a NaN has come since the start or Reset
    uint64_t count_ = 0;                // records since the start or the last Reset
    bool hasLatest_ = false;
};

}  // namespace quenlo
