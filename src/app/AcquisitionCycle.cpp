#include "app/AcquisitionCycle.h"

#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/Numbers.h"
#include "platform/TimeText.h"

namespace quenlo {

std::string TimeOfDayBefore(const LocalTime& now, uint32_t milliseconds) {
    constexpr int Day = 24 * 60 * 60;
    const int seconds = static_cast<int>(milliseconds / 1000 % Day);
    const int at = ((now.Hour * 60 + now.Minute) * 60 + now.Second - seconds + Day) % Day;
    return TimeOfDayText({now.Year, now.Month, now.Day, at / 3600, at / 60 % 60, at % 60});
}

std::string LogHeader(const ChannelTable& channels) {
    std::vector<std::string_view> headings;
    for (const TChannelSetting& channel : channels) headings.push_back(channel.Heading);
    return HeaderLine(headings);
}

void AcquisitionCycle::Start(int intervalPosition, const std::string& intervalText) {
    window_.HideConfigWindow();
    // As a session that starts its devices stops them again when one fails: whatever this Start
    // began is undone before its failure is said, so that no log is left current and no board
    // armed behind a window that says stopped.
    const uint64_t logsBefore = log_.LogsBegun();
    try {
        Begin(intervalPosition, intervalText);
    } catch (...) {
        RollBack(log_.LogsBegun() != logsBefore);
        throw;
    }
}

void AcquisitionCycle::Begin(int intervalPosition, const std::string& intervalText) {
    log_.NewLog();
    board_.IdleBoard();
    board_.LoadScanList();
    run_.TriggerPeriod = static_cast<int16_t>(intervalPosition) * 100;
    run_.LastScan = clock_.GetTickCount();
    run_.NextTrigger = run_.LastScan + static_cast<uint32_t>(run_.TriggerPeriod);
    board_.Arm();
    run_.Readings.fill(0.0);
    run_.ReadingPos = 0;
    run_.ResultsOwed = 0;
    run_.UnaskedResultsSaid = false;
    run_.StallSaid = false;
    const long double seconds = StrToFloat(intervalText, state_.DecimalSeparator);
    const auto milliseconds = RoundToInt64(seconds, 1000);
    if (!milliseconds) throw InvalidOperationError();
    run_.PollInterval = static_cast<uint32_t>(*milliseconds);
    log_.FlushChancesEvery(run_.PollInterval);
    window_.SetPollTimeInterval(run_.PollInterval);
    window_.EnablePollTime(true);
    messages_.Append("Acquiring...");
    log_.SayIfEarlierLogCutShort();
    if (!awake_.Begin()) messages_.Append("This computer may sleep while logging");
    run_.RoomSaid = false;
    WatchRoom(clock_.GetTickCount());
    for (RecordTaker* taker : takers_)
        taker->AcquisitionStarted(clock_.GetTickCount(), clock_.GetLocalTime());
    acquiring_ = true;
    window_.ShowState(true);
}

// Undone whether or not the step was reached, as each undo is harmless on what was never begun,
// except the board and the log's end: the board is touched, and an end is to be said, only once
// a log file has been made. A name whose file could not be made is forgotten all the same: it
// may be someone else's file.
void AcquisitionCycle::RollBack(bool logBegun) {
    acquiring_ = false;
    awake_.End();
    window_.EnablePollTime(false);
    if (logBegun) {
        board_.IdleBoard();
        log_.EndMessage();
    }
    log_.Forget();
    window_.ShowState(false);
}

bool AcquisitionCycle::Tick() {
    // Whatever the driver or a window's library did to the x87 unit since the last tick, the
    // values are computed at double precision (one fldcw; nothing on SSE2 machines).
    UseDoublePrecision();
    const uint32_t now = clock_.GetTickCount();
    // Due when the counter has reached NextTrigger, compared so that both may wrap.
    if (static_cast<int32_t>(now - run_.NextTrigger) >= 0) StartScan(now);
    bool written = false;
    bool delivered = false;
    // Each result comes off the owed count before the record it completes is logged, so that a
    // failing log, which leaves the tick, cannot make the same result count twice.
    while (run_.ResultsOwed > 0 && board_.ResultWaiting()) {
        const int32_t channel = run_.ReadingPos;
        run_.Readings[channel] = ChannelValue(state_.Channels[channel], board_.ReadResult());
        --run_.ResultsOwed;
        delivered = true;
        run_.LastDelivery = now;
        if (++run_.ReadingPos < ChannelCount) continue;
        board_.IdleBoard();
        run_.ReadingPos = 0;
        if (CompleteRecord()) written = true;
    }
    WatchDeliveries(now, delivered);
    WatchRoom(now);
    // Last, record or not: through a stall of the board the rows written are made durable all
    // the same. A failure here is the log's, said once all else is done.
    log_.FlushIfDue();
    return written;
}

void AcquisitionCycle::StartScan(uint32_t now) {
    const uint32_t late = now - run_.NextTrigger;
    if (late > StallBound()) {
        const LocalTime local = clock_.GetLocalTime();
        messages_.Append("No scans from " + TimeOfDayBefore(local, now - run_.LastScan) + " to " +
                         TimeOfDayBefore(local, 0) + ": the computer was asleep or too busy");
        run_.NextTrigger = now;   // the schedule starts afresh from this scan
        run_.LastDelivery = now;  // nor did the board owe anything while nobody asked
        // And so does the timer: ticks that kept their old phase would find the next scan a tick
        // late.
        window_.SetPollTimeInterval(run_.PollInterval);
    }
    if (run_.ResultsOwed == 0) run_.LastDelivery = now;  // owing starts with this scan
    board_.StartScan();
    run_.LastScan = now;
    run_.ResultsOwed += ChannelCount;
    run_.NextTrigger += static_cast<uint32_t>(run_.TriggerPeriod);  // one period only
}

// A day of rows at this interval against the room left: said once when it falls short of a day,
// and again only after it has recovered. Rows are as long as the latest, or, until there is one,
// as a row of zeros in the current format.
void AcquisitionCycle::WatchRoom(uint32_t now) {
    if (now - run_.RoomChecked < RoomCheckMs && log_.LogsBegun() == run_.RoomCheckedLog) return;
    run_.RoomChecked = now;
    run_.RoomCheckedLog = log_.LogsBegun();
    const auto free = FreeSpace(state_.LogFolder);
    if (!free || run_.TriggerPeriod <= 0) return;
    const std::array<double, ChannelCount> zeros{};
    const uint64_t rowBytes = log_.LastRowBytes() > 0
                                  ? log_.LastRowBytes()
                                  : FormatRow(LocalTime{}, zeros, state_.DecimalSeparator).size();
    const uint64_t perDay = rowBytes * (86'400'000 / static_cast<uint64_t>(run_.TriggerPeriod));
    if (*free >= perDay) {
        run_.RoomSaid = false;
        return;
    }
    if (run_.RoomSaid) return;
    run_.RoomSaid = true;
    messages_.Append("Room for about " + std::to_string(*free * 24 / perDay) +
                     " hours of logging left on this disk");
}

void AcquisitionCycle::WatchDeliveries(uint32_t now, bool delivered) {
    if (run_.ResultsOwed == 0 && !run_.UnaskedResultsSaid && board_.ResultWaiting()) {
        run_.UnaskedResultsSaid = true;  // once an acquisition: a stuck bit says so every tick
        messages_.Append("The DQ-7300 reports results that no scan asked for");
    }
    if (delivered && run_.StallSaid) {
        run_.StallSaid = false;
        messages_.Append("The DQ-7300 delivers results again");
    }
    const uint32_t silence = now - run_.LastDelivery;
    if (run_.ResultsOwed > 0 && !run_.StallSaid && silence > StallBound()) {
        run_.StallSaid = true;
        messages_.Append("The DQ-7300 has delivered no result since " +
                         TimeOfDayBefore(clock_.GetLocalTime(), silence));
    }
}

bool AcquisitionCycle::CompleteRecord() {
    const LocalTime stamp = clock_.GetLocalTime();  // when the last result was read
    for (int c = 0; c < ChannelCount; ++c)
        if (state_.Channels[c].Fahrenheit) run_.Readings[c] = ToFahrenheit(run_.Readings[c]);
    // The other takers see every finished record, also one that no log can take now (it is held
    // and logged later), and see it first: a failing log leaves this function.
    for (RecordTaker* taker : takers_)
        taker->TakeRecord(clock_.GetTickCount(), stamp, run_.Readings);
    // Held rows that went out ahead of this one count for the log that took them, in the log's
    // ReadingCount.
    if (log_.WriteRecord(stamp, run_.Readings) == 0) return false;  // held until a log takes it
    window_.ShowRecordCount(state_.ReadingCount);
    return true;
}

void AcquisitionCycle::Stop() {
    board_.IdleBoard();
    awake_.End();
    // The last rows durable before the log's end is said: a flush that fails writes them again
    // to a new log, which ends here too. Stop goes on whatever happens, and says the failure
    // after.
    std::exception_ptr failure;
    try {
        log_.FlushNow();
    } catch (const Failure&) {
        failure = std::current_exception();
    }
    log_.EndMessage();
    log_.Forget();  // says so when rows are still held
    window_.EnablePollTime(false);
    acquiring_ = false;
    window_.ShowState(false);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quenlo
