// Whoever takes the acquisition's finished records beside the log (the Live View): each record
// in order, the moment it is complete, whether or not a log file can take it then.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Clock.h"

namespace quenlo {

class RecordTaker {
  public:
    virtual ~RecordTaker() = default;
    // An acquisition has begun, at tick count `tick` and local time `now`.
    virtual void AcquisitionStarted(uint32_t tick, const LocalTime& now) = 0;
    // A finished record: its 13 values, the tick count and the local time of its last result.
    virtual void TakeRecord(uint32_t tick, const LocalTime& stamp,
                            std::span<const double> values) = 0;
};

}  // namespace quenlo
