#include "app/AcquisitionCycle.h"

#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Numbers.h"

namespace quenlo {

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
    const long double seconds = StrToFloat(intervalText, state_.DecimalSeparator);
    const auto milliseconds = RoundToInt64(seconds * 1000);
    if (!milliseconds) throw InvalidOperationError();
    window_.SetPollTimeInterval(static_cast<uint32_t>(*milliseconds));
    window_.EnablePollTime(true);
    messages_.Append("Acquiring...");
    window_.ShowAcquiring();
}

bool AcquisitionCycle::Tick() {
    // Due when the counter has reached NextTrigger, compared so that both may wrap.
    if (static_cast<int32_t>(clock_.GetTickCount() - state_.NextTrigger) >= 0) {
        board_.StartScan();
        state_.NextTrigger +=
            static_cast<uint32_t>(state_.TriggerPeriod);  // one period, however late
    }
    bool completed = false;
    for (int read = 0; read < MaxResultsPerTick && board_.ResultWaiting(); ++read) {
        const int32_t channel = state_.ReadingPos;
        state_.Readings[channel] = ChannelValue(state_.Channels[channel], board_.ReadResult());
        if (++state_.ReadingPos < ChannelCount) continue;
        board_.IdleBoard();
        state_.ReadingPos = 0;
        completed = true;
        CompleteRecord();
    }
    return completed;
}

void AcquisitionCycle::CompleteRecord() {
    const LocalTime stamp = clock_.GetLocalTime();  // when the last result was read
    for (int c = 0; c < ChannelCount; ++c)
        if (state_.Channels[c].Fahrenheit) state_.Readings[c] = ToFahrenheit(state_.Readings[c]);
    Log.WriteRecord(stamp, state_.Readings);
    ++state_.ReadingCount;
    window_.ShowRecordCount(state_.ReadingCount);
}

void AcquisitionCycle::Stop() {
    board_.IdleBoard();
    Log.EndMessage();
    Log.Forget();
    window_.EnablePollTime(false);
    window_.ShowStopped();
}

}  // namespace quenlo
