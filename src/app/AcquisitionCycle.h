// Turns Acquire, Stop and the ticks of the acquisition timer into scans of the 13 channels and
// complete records in the log.
//
// A scan is started on the tick at or after each point of a fixed schedule, at most one a tick;
// its results are read as they arrive, in this and later ticks, and assigned to channels purely by
// their order. The thirteenth result completes a record, which is logged at once; results still
// waiting begin the next record. Not handled: a board that delivers more or fewer results than it
// was asked for shifts every later value by as many columns, as it would on the real board.
#pragma once

#include <string>

#include "acquisition/Board.h"
#include "app/ProgramState.h"
#include "app/WindowOperations.h"
#include "datalog/DataLog.h"
#include "platform/Clock.h"
#include "platform/MessageLog.h"

namespace quenlo {

// A board that never stops reporting results must not hold the window: one tick reads at most
// this many, and the rest wait for the next tick.
constexpr int MaxResultsPerTick = 1024;

// The header line of the log files: the date, the time and each channel's heading, in channel
// order.
std::string LogHeader(const ChannelTable& channels);

class AcquisitionCycle {
  public:
    AcquisitionCycle(ProgramState& state, Board& board, Clock& clock, WindowOperations& window,
                     MessageLog& messages)
        : Log(state, state, LogHeader(state.Channels), messages, clock),
          state_(state),
          board_(board),
          clock_(clock),
          window_(window),
          messages_(messages) {}

    // Begins a new log, programs the board and starts the timer. `intervalPosition` (tenths of a
    // second) sets the scan schedule, `intervalText` (seconds) the timer. A failure leaves the
    // steps before it done: a log that cannot be created stops it before the board is touched;
    // an interval text that is not a number (ConvertError) or too large to round
    // (InvalidOperationError) stops it with the log begun and the board armed, timer off.
    void Start(int intervalPosition, const std::string& intervalText);

    // Starts the scan if one is due and reads what is waiting. Returns whether a record was
    // completed. A failure of the log's recovery leaves the tick at once, with that record lost.
    bool Tick();

    void Stop();

    // The log the records go to; New Log Now begins a new file in it directly.
    DataLog Log;

  private:
    void CompleteRecord();

    ProgramState& state_;
    Board& board_;
    Clock& clock_;
    WindowOperations& window_;
    MessageLog& messages_;
};

}  // namespace quenlo
