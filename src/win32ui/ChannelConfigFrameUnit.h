// One channel's row of the Win32 configuration window: its caption, its Tare button and its
// scale field, which shows and edits the divisor. The row is a panel inside the window's
// contents; its controls' notifications reach the configuration window, which hands them here.
#pragma once

#include <windows.h>

#include "acquisition/Board.h"
#include "app/ProgramState.h"
#include "win32ui/ErrorReport.h"

namespace quenlo::win32ui {

class TChannelConfigFrame {
  public:
    // Control ids: a row's Tare button and scale field, by channel.
    static constexpr int TareButtonId(int channel) { return 200 + channel; }
    static constexpr int ScaleEditId(int channel) { return 300 + channel; }

    // Puts channel `channel`'s row into `contents` at `top`, with the divisor shown; showing it
    // stores the same scale again, through the field's own change handler.
    TChannelConfigFrame(ProgramState& state, Board& board, ErrorReport& report, int channel,
                        HWND contents, int top);

    void TareButtonClick();
    void ScaleEditChange();
    bool ScaleValid() const { return scaleValid_; }

    const int Channel;
    HWND Frame;
    HWND ChLabel;
    HWND TareButton;
    HWND Label1;
    HWND ScaleEdit;

  private:
    ProgramState& state_;
    Board& board_;
    ErrorReport& report_;
    bool scaleValid_ = true;
};

}  // namespace quenlo::win32ui
