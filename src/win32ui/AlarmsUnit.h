// The Win32 Alarms window: a row per channel with its heading, its six limit fields and its
// state, and Acknowledge below. A field is judged at every change, maroon while its text cannot
// be used, and used when the operator leaves it or presses Enter in it, also while acquiring.
// It is hidden, never destroyed, when closed. What a field's text means, and what a state looks
// like, is decided by the program's session and the window's rules.
#pragma once

#include <windows.h>

#include <array>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/AlarmsWindowRules.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TAlarmsForm : public TForm, public AlarmsWindow {
  public:
    TAlarmsForm(ProgramSession& session, HINSTANCE instance);
    ~TAlarmsForm() override;

    // AlarmsWindow: centred on the screen the first time it is shown.
    void ShowAndRaise() override { TForm::ShowAndRaise(); }
    void Hide() override { TForm::Hide(); }
    void ShowStates() override;

    // Control ids: a field by channel and field, the Acknowledge button.
    static constexpr int FieldId(int channel, int field) {
        return 400 + channel * AlarmFieldCount + field;
    }
    static constexpr int AcknowledgeButtonId = 499;

    void FieldChange(int channel, int field);
    void FieldEntered(int channel, int field);
    void AcknowledgeButtonClick();

    std::array<std::array<HWND, AlarmFieldCount>, ChannelCount> Fields{};
    std::array<HWND, ChannelCount> StateLabels{};
    HWND AcknowledgeButton = nullptr;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    LRESULT FieldColours(HWND field, HDC dc);

    ProgramSession& session_;
    std::array<std::array<bool, AlarmFieldCount>, ChannelCount> valid_{};
};

}  // namespace quenlo::win32ui
