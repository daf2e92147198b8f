// One channel's row of the Win32 configuration window: its caption, its Tare button and its
// scale field, which shows and edits the divisor. The row is a panel inside the window's
// contents; its controls' notifications reach the configuration window, which hands them here.
#pragma once

#include <windows.h>

#include "app/ProgramSession.h"

namespace quenlo::win32ui {

class TChannelConfigFrame {
  public:
    // Control ids: a row's Tare button and scale field, by channel.
    static constexpr int TareButtonId(int channel) { return 200 + channel; }
    static constexpr int ScaleEditId(int channel) { return 300 + channel; }

    // Puts channel `channel`'s row into `contents` at `top`, with its divisor shown.
    TChannelConfigFrame(ProgramSession& session, int channel, HWND contents, int top);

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
    ProgramSession& session_;
    bool scaleValid_ = true;
};

}  // namespace quenlo::win32ui
