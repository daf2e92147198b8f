// The main window on Win32: where the program starts, where the operator starts and stops
// acquisition and begins new log files, and where every message appears. It owns the acquisition
// timer (a Windows timer) and gives the acquisition cycle the window operations and the message
// log it needs. What the window shows when is decided by the core's main window rules; this class
// applies them to user32 controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "acquisition/Board.h"
#include "app/AcquisitionCycle.h"
#include "app/MainFormHandlers.h"
#include "app/ProgramState.h"
#include "app/WindowOperations.h"
#include "forms/MainWindowRules.h"
#include "platform/MessageLog.h"
#include "platform/StayAwake.h"
#include "win32ui/ErrorReport.h"
#include "win32ui/Form.h"

namespace quenlo::win32ui {

class TConfigForm;
class TLiveViewForm;

class TMainForm : public TForm, public WindowOperations, public MessageLog {
  public:
    TMainForm(ProgramState& state, Board& board, Clock& clock, ErrorReport& report,
              HINSTANCE instance, StayAwake& awake = SystemStayAwake());

    // Start-up checks: finds the board; without one, marks the window not to be shown and asks
    // the message loop to end, silently.
    void FormCreate();
    void SetConfigForm(TConfigForm* config) { ConfigForm = config; }
    void SetLiveViewForm(TLiveViewForm* view) { LiveViewForm = view; }

    // The main window of the Quenlo that runs already, restored and in front, for the operator
    // who started another.
    static void BringRunningToFront();

    bool ShowMainForm = true;
    TConfigForm* ConfigForm = nullptr;
    TLiveViewForm* LiveViewForm = nullptr;

    HWND LogMemo = nullptr;
    HWND StatusLabel = nullptr;
    HWND Panel1 = nullptr;
    HWND ConfigButton = nullptr;
    HWND AcqButton = nullptr;
    HWND LiveViewButton = nullptr;
    HWND NewLogButton = nullptr;
    StatusFade Fade;

    AcquisitionCycle Cycle;
    MainFormHandlers<ErrorReport> Handlers;

    // WindowOperations
    void HideConfigWindow() override;
    void SetPollTimeInterval(uint32_t milliseconds) override;
    void EnablePollTime(bool enabled) override;
    void ShowAcquiring() override;
    void ShowStopped() override;
    void ShowRecordCount(int32_t count) override;
    // MessageLog
    void Append(const std::string& line) override;

    void ConfigButtonClick();
    // The one acquire button's click, switched with its caption: Start or Stop.
    void AcquireButtonClicked();
    void LiveViewButtonClick();
    void PollTimeTimer();

  private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void FormClose();
    void Dock(int clientWidth, int clientHeight);
    void ShowButtons(const ButtonStates& buttons);

    ProgramState& state_;
    // PollTime: a Windows timer on this window, with its interval kept while it is off.
    uint32_t pollInterval_ = 1;
    bool pollEnabled_ = false;
};

}  // namespace quenlo::win32ui
