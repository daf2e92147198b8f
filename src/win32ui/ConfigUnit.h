// The Win32 configuration window: the acquisition interval, by typing, by the up-down arrows and
// by the Up and Down keys, and one row per channel with its Tare button and divisor. Every change
// takes effect at once; nothing is saved. It is hidden, never destroyed, when closed. What a
// change does is decided by the program's session (the interval setting and the channel rows).
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/IntervalSetting.h"
#include "win32ui/ChannelConfigFrameUnit.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TConfigForm : public TForm, public ConfigWindow {
  public:
    // With the 13 channel rows, each showing its channel's divisor.
    TConfigForm(ProgramSession& session, HINSTANCE instance);
    ~TConfigForm() override;

    // ConfigWindow: centred on the screen the first time it is shown.
    void ShowAndRaise() override { TForm::ShowAndRaise(); }
    void Hide() override { TForm::Hide(); }

    void IntervalUpDownClick(int step);
    void IntervalEditChange();
    // Up and Down in the interval field; returns whether the key was consumed.
    bool IntervalEditKeyDown(IntervalSetting::Key key);

    HWND Contents = nullptr;  // everything below, moved by the scroll bar
    HWND Label1 = nullptr;
    HWND IntervalPanel = nullptr;
    HWND IntervalEdit = nullptr;
    HWND IntervalUpDown = nullptr;
    HWND Label2 = nullptr;
    std::array<std::unique_ptr<TChannelConfigFrame>, ChannelCount> Frames;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void ShowInterval();
    void SetClientHeight(int height);
    void UpdateScrollBar();
    void ScrollTo(int position);
    void Scroll(WPARAM request);
    LRESULT FieldColours(HWND field, HDC dc);

    ProgramSession& session_;
    IntervalSetting& interval_;
    int scrollPosition_ = 0;
};

}  // namespace quenlo::win32ui
