// Everything Quenlo keeps for the whole run, in one object that the program makes once at start
// and hands to whoever needs it: the board in use and the channel table, the current log and its
// count, the record being assembled and the scan schedule, and the regional decimal separator.
// Each part is declared by the subsystem that works on it, so each subsystem sees only its own;
// together they keep the names the system gives them (state.CardNum, state.Channels,
// state.LogFileName, state.ReadingPos, state.DecimalSeparator, ...).
#pragma once

#include <array>
#include <cstdint>

#include "acquisition/AcquisitionState.h"
#include "datalog/DataLog.h"
#include "platform/Regional.h"

namespace quenlo {

// The acquisition cycle's part.
struct CycleState {
    // The record being assembled, by channel.
    std::array<double, ChannelCount> Readings{};
    // The channel whose result comes next.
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

    // The room left on the log folder's disk: when it was last looked at (tick count), in which
    // log, and whether a shortage has been said.
    uint32_t RoomChecked = 0;
    uint64_t RoomCheckedLog = 0;
    bool RoomSaid = false;
};

struct ProgramState : AcquisitionState, LogState, CycleState, RegionalSettings {};

}  // namespace quenlo
