// The main window on Win32: where the program starts, where the operator starts and stops
// acquisition and begins new log files, and where every message appears. It owns the acquisition
// timer (a Windows timer) and shows what the program's session gives it; every click and tick
// goes to the session.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TMainForm : public TForm, public MainWindow {
  public:
    TMainForm(ProgramSession& session, HINSTANCE instance);
    ~TMainForm() override;

    // The main window of the Quenlo that runs already, restored and in front, for the operator
    // who started another.
    static void BringRunningToFront();

    HWND LogMemo = nullptr;
    HWND StatusLabel = nullptr;
    HWND Panel1 = nullptr;
    HWND ConfigButton = nullptr;
    HWND AcqButton = nullptr;
    HWND LiveViewButton = nullptr;
    HWND AlarmsButton = nullptr;
    HWND PublishButton = nullptr;
    HWND NewLogButton = nullptr;

    // MainWindow
    void SetPollTimeInterval(uint32_t milliseconds) override;
    void EnablePollTime(bool enabled) override;
    void ShowButtons(const ButtonStates& buttons) override;
    void ShowStatusText(const std::string& text) override;
    void ShowStatusColours(Rgb bar, Rgb text) override;
    void ShowNoBoard(const char* title) override;
    void ShowTitle(const std::string& title) override;
    void Alert(bool on) override;
    void Beep() override;
    void EnableReminder(bool enabled) override;
    void Append(const std::string& line) override;

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void FormClose();
    void Dock(int clientWidth, int clientHeight);

    ProgramSession& session_;
    // PollTime: a Windows timer on this window, with its interval kept while it is off.
    uint32_t pollInterval_ = 1;
    bool pollEnabled_ = false;
};

}  // namespace quenlo::win32ui
