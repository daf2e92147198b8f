// The Win32 Publish window: the broker, the topic prefix, the user name and the password, each a
// label and a field, the "Publish" tick box and the line that says how publishing goes. A field
// is judged at every change, maroon while its text cannot be used, and used when the operator
// leaves it or presses Enter in it. The password field is masked (ES_PASSWORD, which also keeps
// it from being copied), and the password is shown nowhere else. While publishing, the window's
// own half-second timer takes what the publisher has to say to the message log, also when the
// main window's timer is off (stopped). It is hidden, never destroyed, when closed.
#pragma once

#include <windows.h>

#include <array>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "forms/PublishWindowRules.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TPublishForm : public TForm, public PublishWindow {
  public:
    TPublishForm(ProgramSession& session, HINSTANCE instance);
    ~TPublishForm() override;

    // PublishWindow: centred on the screen the first time it is shown, the fields as the
    // settings stand.
    void ShowAndRaise() override;
    void Hide() override { TForm::Hide(); }
    void ShowPublishState() override;

    // Control ids: a field by its row, the tick box.
    static constexpr int FieldId(int row) { return 600 + row; }
    static constexpr int PublishBoxId = 610;
    // The timer that takes the publisher's lines while publishing, every 500 ms.
    static constexpr UINT_PTR PublishTimerId = 1;
    static constexpr UINT PublishTimerMs = 500;

    void FieldChange(int row);
    void FieldEntered(int row);
    void PublishBoxClick();

    std::array<HWND, PublishFieldCount> Fields{};
    HWND PublishBox = nullptr;
    HWND StateLine = nullptr;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    LRESULT FieldColours(HWND field, HDC dc);

    ProgramSession& session_;
    std::array<bool, PublishFieldCount> valid_{};
    bool timerOn_ = false;
};

}  // namespace quenlo::win32ui
