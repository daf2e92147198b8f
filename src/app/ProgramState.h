// What Quenlo keeps for the whole run and more than one part reads, in one object that the
// program makes once at start and hands to whoever needs it: the board in use and the channel
// table, the log folder, the current log and its count, and the regional decimal separator. Each
// part is declared by the subsystem that works on it, so each subsystem sees only its own;
// together they keep the names the system gives them (state.CardNum, state.Channels,
// state.LogFileName, state.ReadingCount, state.DecimalSeparator). What only the acquisition
// cycle works with (the record being assembled, the scan schedule, the watch on the board and on
// the disk) and whether it is acquiring are the cycle's own, private to it and read through it
// (cycle.ReadingPos(), cycle.NextTrigger(), cycle.Acquiring(), ...).
#pragma once

#include "acquisition/AcquisitionState.h"
#include "datalog/DataLog.h"
#include "platform/Regional.h"

namespace quenlo {

struct ProgramState : AcquisitionState, LogState, RegionalSettings {};

}  // namespace quenlo
