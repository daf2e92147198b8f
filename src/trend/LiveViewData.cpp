/*
 * Adds up tick differences into milliseconds since the start, and hands each record's values to
 * both the store and the figures under that one clock.
 */
#include "trend/LiveViewData.h"

namespace quenlo {

void LiveViewData::AcquisitionStarted(uint32_t tick, const LocalTime& now) {
    store_.Clear();
    figures_.Clear();
    latestStamp_.reset();
    started_ = now;
    lastTick_ = tick;
    elapsedMs_ = 0;
    ++version_;
}

void LiveViewData::TakeRecord(uint32_t tick, const LocalTime& stamp,
                              std::span<const double> values) {
    elapsedMs_ += tick - lastTick_;  // unsigned: right across the counter's wrap
    lastTick_ = tick;
    // The caller must pass at least ChannelCount values; further ones are left out.
    const std::span<const double, ChannelCount> record(values.data(), ChannelCount);
    store_.Add(elapsedMs_, record);
    figures_.Add(record);
    latestStamp_ = stamp;
    ++version_;
}

}  // namespace quenlo
