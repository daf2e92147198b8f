// The Live View's figures per channel: the latest value, and the minimum, maximum and mean since
// the acquisition began or since the operator's Reset. The mean's sum is compensated (Neumaier),
// so that a week of records at 0.1 s sums as exactly as doubles can: a plain running sum of six
// million values near ten million is off in the seventh decimal the view shows.
#pragma once

#include <array>
#include <cstdint>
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
    const ChannelFigures& operator[](int channel) const { return channels_[channel]; }

  private:
    std::array<ChannelFigures, ChannelCount> channels_{};
    bool hasLatest_ = false;
};

}  // namespace quenlo
