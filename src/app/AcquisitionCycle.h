// Turns Acquire, Stop and the ticks of the acquisition timer into scans of the 13 channels and
// complete records in the log.
//
// A scan is started on the tick at or after each point of a fixed schedule, at most one a tick;
// its results are read as they arrive, in this and later ticks, and assigned to channels purely by
// their order. The thirteenth result completes a record, which is logged at once; results still
// waiting begin the next record.
//
// A tick that finds the next scan overdue by more than the bound the board watch uses (the
// computer slept, or was too busy for the timer) says so once, starts a scan and the schedule
// afresh from it, so the rows after a gap are on a fixed schedule again instead of trailing it.
// Lateness below the bound keeps the rule of one period a scan. While acquiring the computer is
// asked not to sleep on idle, and a disk with room for less than a day of rows is said.
//
// The board is watched, not trusted: no more results are read than the scans started can
// deliver (13 each), so a status bit stuck at "waiting" invents no rows, and results that are
// overdue are said in the message log, once, and again once when they come back. Neither changes
// the rows or the schedule. Not handled: a board that drops a result inside a scan shifts the
// later values of that acquisition by a column, as it would on the real board.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Board.h"
#include "app/ProgramState.h"
#include "app/WindowOperations.h"
#include "datalog/DataLog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageLog.h"
#include "platform/RecordTaker.h"
#include "platform/StayAwake.h"

namespace quenlo {

// Results owed by a started scan are overdue when none has arrived for two timer intervals (the
// results are read only at ticks, the first of them up to one interval after the scan starts)
// and two seconds more, for a machine that is busy with something else.
constexpr uint32_t StallGraceMs = 2000;

// The bound, in milliseconds, past which silence is a stall of the board and lateness a gap in
// the scans: two of the longer of the scan period and the timer interval, and StallGraceMs. One
// bound for both, so that lateness the board watch would still wait for is no gap, and a gap is
// never also said as a stall.
constexpr uint32_t StallBoundMs(int32_t triggerPeriod, uint32_t pollInterval) {
    const uint32_t period = static_cast<uint32_t>(triggerPeriod);
    return 2 * (period > pollInterval ? period : pollInterval) + StallGraceMs;
}

// The room on the log folder's disk is looked at with every new log and once an hour.
constexpr uint32_t RoomCheckMs = 3'600'000;

// The header line of the log files: the date, the time and each channel's heading, in channel
// order.
std::string LogHeader(const ChannelTable& channels);

// The time of day "HH:MM:SS" the given milliseconds before `now`.
std::string TimeOfDayBefore(const LocalTime& now, uint32_t milliseconds);

class AcquisitionCycle {
  public:
    // `files`: the operating system's, unless a test makes the log's faults.
    AcquisitionCycle(ProgramState& state, Board& board, Clock& clock, WindowOperations& window,
                     MessageLog& messages, StayAwake& awake, FileCalls& files = SystemFileCalls())
        : log_(state, state, LogHeader(state.Channels), messages, clock, DataLog::DefaultHeldLimit,
               DataLog::RowsPerLog, files),
          state_(state),
          board_(board),
          clock_(clock),
          window_(window),
          messages_(messages),
          awake_(awake) {}

    // Begins a new log, programs the board and starts the timer; acquiring from then on.
    // `intervalPosition` (tenths of a second) sets the scan schedule, `intervalText` (seconds) the
    // timer. A failure part way (a log that cannot be created, FileCreateError; an interval text
    // that is not a number, ConvertError, or too large to round, InvalidOperationError) undoes
    // what was begun before it is thrown: the log begun is ended and no log is current, the board
    // is idle, the timer off, and the cycle still stopped. Only the configuration window stays
    // hidden.
    void Start(int intervalPosition, const std::string& intervalText);

    // Starts the scan if one is due and reads what is waiting. Returns whether a record reached
    // the log (a record held during an outage has not). The first failure of an outage leaves the
    // tick at once, with that record held; results still waiting are read by the next tick.
    bool Tick();

    // Idles the board and ends the log; stopped from then on, also when a flush failure is
    // thrown.
    void Stop();

    // Acquiring from a Start that went through until the next Stop, stopped otherwise: the one
    // thing that decides what the acquire button does and which buttons the window shows.
    bool Acquiring() const { return acquiring_; }

    // The record being assembled and the schedule, read only: their owner is the cycle.
    const std::array<double, ChannelCount>& Readings() const { return run_.Readings; }
    int32_t ReadingPos() const { return run_.ReadingPos; }
    uint32_t NextTrigger() const { return run_.NextTrigger; }
    int32_t TriggerPeriod() const { return run_.TriggerPeriod; }

    // New Log Now: the current log ends and a new file begins, whether or not acquiring.
    void NewLog() { log_.NewLog(); }

    // Closing the program: what the log has written made durable.
    void FlushLog() { log_.FlushNow(); }

    // Hands every finished record to `taker` as well, from the next Start on; the taker must
    // outlive the cycle.
    void AddRecordTaker(RecordTaker& taker) { takers_.push_back(&taker); }

    // The bytes left on the disk of a folder; the system's, unless a test says otherwise.
    std::function<std::optional<uint64_t>(const std::string&)> FreeSpace = FreeDiskSpace;

  private:
    // What the cycle works with during an acquisition; set by Start.
    struct Run {
        // The record being assembled, by channel.
        std::array<double, ChannelCount> Readings{};
        // The channel whose result comes next; not reset at Stop.
        int32_t ReadingPos = 0;
        // Tick count at or after which the next scan is started; wraps with the counter.
        uint32_t NextTrigger = 0;
        // Scan period in milliseconds.
        int32_t TriggerPeriod = 0;
        // Tick count of the latest scan started (of Start before the first): where a gap began.
        uint32_t LastScan = 0;

        // How the board keeps its side of the bargain: every scan started owes one result per
        // channel, and no more are believed.
        // Results the scans started in this acquisition still owe.
        int64_t ResultsOwed = 0;
        // Tick count of the last result read, or of the scan that made results owing again.
        uint32_t LastDelivery = 0;
        // Timer interval of this acquisition in milliseconds.
        uint32_t PollInterval = 0;
        // What the message log has been told in this acquisition.
        bool UnaskedResultsSaid = false;
        bool StallSaid = false;

        // The room left on the log folder's disk: when it was last looked at (tick count), in
        // which log, and whether a shortage has been said.
        uint32_t RoomChecked = 0;
        uint64_t RoomCheckedLog = 0;
        bool RoomSaid = false;
    };

    // Start's steps after the configuration window is hidden; whatever of them a failure leaves
    // begun is RollBack's to undo.
    void Begin(int intervalPosition, const std::string& intervalText);
    // After a Start that failed part way: the board idle, the timer off, the log begun ended
    // (said as Stop says it) and forgotten. `logBegun`: its file was made.
    void RollBack(bool logBegun);
    // This acquisition's stall bound.
    uint32_t StallBound() const { return StallBoundMs(run_.TriggerPeriod, run_.PollInterval); }
    // Logs the record just completed; returns whether it reached the log.
    bool CompleteRecord();
    void WatchDeliveries(uint32_t now, bool delivered);
    void StartScan(uint32_t now);
    void WatchRoom(uint32_t now);

    // The log the records go to.
    DataLog log_;
    ProgramState& state_;
    Board& board_;
    Clock& clock_;
    WindowOperations& window_;
    MessageLog& messages_;
    StayAwake& awake_;
    std::vector<RecordTaker*> takers_;
    Run run_;
    bool acquiring_ = false;
};

}  // namespace quenlo
