#include "app/AcquisitionCycle.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Numbers.h"

namespace quenlo {

std::string TimeOfDayBefore(const LocalTime& now, uint32_t milliseconds) {
    constexpr int Day = 24 * 60 * 60;
    const int seconds = static_cast<int>(milliseconds / 1000 % Day);
    const int at = ((now.Hour * 60 + now.Minute) * 60 + now.Second - seconds + Day) % Day;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(at / 3600) + ":" + two(at / 60 % 60) + ":" + two(at % 60);
}

std::string LogHeader(const ChannelTable& channels) {
    std::vector<std::string_view> headings;
    for (const TChannelSetting& channel : channels) headings.push_back(channel.Heading);
    return HeaderLine(headings);
}

void AcquisitionCycle::Start(int intervalPosition, const std::string& intervalText) {
    window_.HideConfigWindow();
    Log.NewLog();
    board_.IdleBoard();
    board_.LoadScanList();
    state_.TriggerPeriod = static_cast<int16_t>(intervalPosition) * 100;
    state_.NextTrigger = clock_.GetTickCount() + static_cast<uint32_t>(state_.TriggerPeriod);
    board_.Arm();
    state_.Readings.fill(0.0);
    state_.ReadingPos = 0;
    state_.ResultsOwed = 0;
    state_.UnaskedResultsSaid = false;
    state_.StallSaid = false;
    const long double seconds = StrToFloat(intervalText, state_.DecimalSeparator);
    const auto milliseconds = RoundToInt64(seconds * 1000);
    if (!milliseconds) throw InvalidOperationError();
    state_.PollInterval = static_cast<uint32_t>(*milliseconds);
    window_.SetPollTimeInterval(state_.PollInterval);
    window_.EnablePollTime(true);
    messages_.Append("Acquiring...");
    for (RecordTaker* taker : takers_)
        taker->AcquisitionStarted(clock_.GetTickCount(), clock_.GetLocalTime());
    window_.ShowAcquiring();
}

bool AcquisitionCycle::Tick() {
    const uint32_t now = clock_.GetTickCount();
    // Due when the counter has reached NextTrigger, compared so that both may wrap.
    if (static_cast<int32_t>(now - state_.NextTrigger) >= 0) {
        if (state_.ResultsOwed == 0) state_.LastDelivery = now;  // owing starts with this scan
        board_.StartScan();
        state_.ResultsOwed += ChannelCount;
        state_.NextTrigger += static_cast<uint32_t>(state_.TriggerPeriod);  // one period only
    }
    bool written = false;
    bool delivered = false;
    // Each result comes off the owed count before the record it completes is logged, so that a
    // failing log, which leaves the tick, cannot make the same result count twice.
    while (state_.ResultsOwed > 0 && board_.ResultWaiting()) {
        const int32_t channel = state_.ReadingPos;
        state_.Readings[channel] = ChannelValue(state_.Channels[channel], board_.ReadResult());
        --state_.ResultsOwed;
        delivered = true;
        state_.LastDelivery = now;
        if (++state_.ReadingPos < ChannelCount) continue;
        board_.IdleBoard();
        state_.ReadingPos = 0;
        if (CompleteRecord()) written = true;
    }
    WatchDeliveries(now, delivered);
    return written;
}

void AcquisitionCycle::WatchDeliveries(uint32_t now, bool delivered) {
    if (state_.ResultsOwed == 0 && !state_.UnaskedResultsSaid && board_.ResultWaiting()) {
        state_.UnaskedResultsSaid = true;  // once an acquisition: a stuck bit says so every tick
        messages_.Append("The DQ-7300 reports results that no scan asked for");
    }
    if (delivered && state_.StallSaid) {
        state_.StallSaid = false;
        messages_.Append("The DQ-7300 delivers results again");
    }
    const uint32_t silence = now - state_.LastDelivery;
    const uint32_t limit =
        2 * std::max(static_cast<uint32_t>(state_.TriggerPeriod), state_.PollInterval) +
        StallGraceMs;
    if (state_.ResultsOwed > 0 && !state_.StallSaid && silence > limit) {
        state_.StallSaid = true;
        messages_.Append("The DQ-7300 has delivered no result since " +
                         TimeOfDayBefore(clock_.GetLocalTime(), silence));
    }
}

bool AcquisitionCycle::CompleteRecord() {
    const LocalTime stamp = clock_.GetLocalTime();  // when the last result was read
    for (int c = 0; c < ChannelCount; ++c)
        if (state_.Channels[c].Fahrenheit) state_.Readings[c] = ToFahrenheit(state_.Readings[c]);
    // The other takers see every finished record, also one that no log can take now (it is held
    // and logged later), and see it first: a failing log leaves this function.
    for (RecordTaker* taker : takers_)
        taker->TakeRecord(clock_.GetTickCount(), stamp, state_.Readings);
    // Held rows that went out ahead of this one count for the log that took them.
    const int32_t rows = Log.WriteRecord(stamp, state_.Readings);
    if (rows == 0) return false;  // held until a log can take it
    state_.ReadingCount += rows;
    window_.ShowRecordCount(state_.ReadingCount);
    return true;
}

void AcquisitionCycle::Stop() {
    board_.IdleBoard();
    Log.EndMessage();
    Log.Forget();  // says so when rows are still held
    window_.EnablePollTime(false);
    window_.ShowStopped();
}

}  // namespace quenlo
