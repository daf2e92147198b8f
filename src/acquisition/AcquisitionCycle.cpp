/*
 * Runs an acquisition: Start readies the board, log and window, Tick starts scans when they are
 * due and collects their results, and Stop idles the board and ends the log. A scan may span
 * several Ticks, with ReadingPos keeping the place between them. Once the last channel's result is
 * in, CompleteRecord logs the values.
 */
#include "acquisition/AcquisitionCycle.h"

#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "platform/Regional.h"

namespace quenlo {

void AcquisitionCycle::Start(int intervalPosition, const std::string& intervalText) {
    window_.HideConfigWindow();
    log_.NewLog();
    board_.IdleBoard();
    board_.LoadScanList();
    // The position counts tenths of a second: 5 gives 500 ms between scans.
    TriggerPeriod = static_cast<int16_t>(intervalPosition) * 100;
    NextTrigger = clock_.GetTickCount() + static_cast<uint32_t>(TriggerPeriod);
    board_.Arm();
    Readings.fill(0.0);
    ReadingPos = 0;
    const long double seconds = StrToFloat(intervalText, DecimalSeparator);
    const auto milliseconds = RoundToInt64(seconds * 1000);
    if (!milliseconds) throw InvalidOperationError();
    window_.SetPollTimeInterval(static_cast<uint32_t>(*milliseconds));
    window_.EnablePollTime(true);
    messages_.Append("Acquiring...");
    window_.ShowAcquiring();
}

bool AcquisitionCycle::Tick() {
    // Due when the counter has reached NextTrigger, compared so that both may wrap.
    if (static_cast<int32_t>(clock_.GetTickCount() - NextTrigger) >= 0) {
        // Lateness is caught up: due at 1000 with a period of 500, a Tick at 1700 sets 1500,
        // already past.
        board_.StartScan();
        NextTrigger += static_cast<uint32_t>(TriggerPeriod);  // one period, however late
    }
    bool completed = false;
    // Results beyond the limit wait for the next Tick.
    for (int read = 0; read < MaxResultsPerTick && board_.ResultWaiting(); ++read) {
        Readings[ReadingPos] = ChannelValue(ReadingPos, board_.ReadResult());
        if (++ReadingPos < ChannelCount) continue;
        board_.IdleBoard();
        ReadingPos = 0;
        completed = true;
        CompleteRecord();
    }
    return completed;
}

void AcquisitionCycle::CompleteRecord() {
    Record record;
    record.Stamp = clock_.GetLocalTime();  // when the last result was read
    // Converted before the copy, so the record holds Fahrenheit: 250 tenths become 77.
    Readings[TemperatureChannel] = ToFahrenheit(Readings[TemperatureChannel]);
    record.Values = Readings;
    log_.WriteRecord(record);
    ++log_.ReadingCount;
    window_.ShowRecordCount(log_.ReadingCount);
}

void AcquisitionCycle::Stop() {
    board_.IdleBoard();
    log_.EndMessage();
    log_.Forget();
    window_.EnablePollTime(false);
    window_.ShowStopped();
}

}  // namespace quenlo
