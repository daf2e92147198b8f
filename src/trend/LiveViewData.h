// What the Live View shows, kept apart from any window so that it goes on while the window is
// closed: every finished record of the acquisition goes into the trend store and the figures,
// with its time as milliseconds since Acquire (from the tick counter, across its wrap) and its
// local time stamp. Acquire starts it afresh; Stop leaves it as it is.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/RecordTaker.h"
#include "trend/Statistics.h"
#include "trend/TrendStore.h"

namespace quenlo {

class LiveViewData : public RecordTaker {
  public:
    void AcquisitionStarted(uint32_t tick, const LocalTime& now) override;
    void TakeRecord(uint32_t tick, const LocalTime& stamp, std::span<const double> values) override;

    // The operator's Reset: the minimum, maximum and mean start afresh; the plot keeps its
    // history.
    void ResetFigures() { figures_.Reset(); }

    const TrendStore& Store() const { return store_; }
    const Statistics& Figures() const { return figures_; }
    // The local time of the latest record, none before the first one.
    const std::optional<LocalTime>& LatestStamp() const { return latestStamp_; }
    // The local time at which the acquisition began: the plot's time axis counts from it.
    const LocalTime& Started() const { return started_; }
    // The plot's time of the tick count `tick` (a note's, an alarm's record's): milliseconds since
    // Acquire, as a record made then would have.
    uint64_t ElapsedAt(uint32_t tick) const { return elapsedMs_ + (tick - lastTick_); }
    // Goes up with every record and every start: a window repaints when it has changed.
    uint64_t Version() const { return version_; }

  private:
    TrendStore store_;
    Statistics figures_;
    std::optional<LocalTime> latestStamp_;
    LocalTime started_;
    uint32_t lastTick_ = 0;
    uint64_t elapsedMs_ = 0;
    uint64_t version_ = 0;
};

}  // namespace quenlo
