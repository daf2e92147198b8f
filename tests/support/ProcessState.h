// Puts the process-wide board state (the channel table and CardNum) back to how the program
// starts, when made and again when gone, so that no test sees another's tares, scales or board.
#pragma once

#include "acquisition/Board.h"
#include "acquisition/Channels.h"

namespace quenlo::test {

class FreshProcessState {
  public:
    explicit FreshProcessState(int32_t cardNum = -1) {
        Reset();
        CardNum = cardNum;
    }
    ~FreshProcessState() { Reset(); }
    FreshProcessState(const FreshProcessState&) = delete;
    FreshProcessState& operator=(const FreshProcessState&) = delete;

  private:
    static void Reset() {
        ResetChannels();
        CardNum = -1;
    }
};

}  // namespace quenlo::test
