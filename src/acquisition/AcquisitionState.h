// What the acquisition subsystem keeps for the whole run: the board in use and the channel table.
// One part of the program's state object; the board operations work on it.
#pragma once

#include <cstdint>

#include "acquisition/Channels.h"

namespace quenlo {

struct AcquisitionState {
    // The driver's index of the board in use; -1 until Discover finds one, and -1 means none.
    int32_t CardNum = -1;
    ChannelTable Channels = DefaultChannels;
};

}  // namespace quenlo
