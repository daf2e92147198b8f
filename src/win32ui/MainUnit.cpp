#include "win32ui/MainUnit.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/Regional.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* MainClass = L"QuenloMainForm";
constexpr int ConfigButtonId = 101;
constexpr int AcqButtonId = 102;
constexpr int NewLogButtonId = 103;
constexpr int LiveViewButtonId = 104;
constexpr int AlarmsButtonId = 105;
constexpr int PublishButtonId = 106;
constexpr UINT_PTR PollTimeId = 1;
constexpr UINT_PTR ReminderTimeId = 2;  // runs while an alarm is not acknowledged

}  // namespace

TMainForm::TMainForm(ProgramSession& session, HINSTANCE instance) : session_(session) {
    // The controls are made as the window is created, on WM_CREATE.
    Create(instance, MainClass, ApplicationTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           mainwindow::ClientWidth, mainwindow::ClientHeight);
    session_.Attach(*this);
}

TMainForm::~TMainForm() {
    session_.Detach(*this);
}

void TMainForm::CreateControls() {
    // Creation order is the tab order: the message log, then the panel's buttons, New Log Now
    // first.
    LogMemo = MakeControl(L"EDIT", "",
                          WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          Handle, {}, 0, WS_EX_CLIENTEDGE);
    ::SendMessageW(LogMemo, EM_SETLIMITTEXT, 0, 0);  // no limit but memory: the log only grows
    // Read-only but selected and copied as any text; it does not take Tab for itself, nor select
    // everything when tabbed into.
    ExtendEdit(LogMemo, DLGC_WANTALLKEYS | DLGC_HASSETSEL);
    StatusLabel = MakeLabel(Handle, "", {}, DT_LEFT | DT_TOP | DT_SINGLELINE);
    Panel1 = MakePanel(Handle, {});
    NewLogButton = MakeControl(L"BUTTON", NewLogCaption, WS_TABSTOP | BS_PUSHBUTTON, Panel1,
                               mainwindow::NewLogButton, NewLogButtonId);
    ConfigButton = MakeControl(L"BUTTON", ConfigCaption, WS_TABSTOP | BS_PUSHBUTTON, Panel1,
                               mainwindow::ConfigButton, ConfigButtonId);
    AcqButton = MakeControl(L"BUTTON", StoppedButtons.AcqCaption, WS_TABSTOP | BS_PUSHBUTTON,
                            Panel1, mainwindow::AcqButton, AcqButtonId);
    LiveViewButton = MakeControl(L"BUTTON", LiveViewButtonCaption, WS_TABSTOP | BS_PUSHBUTTON,
                                 Panel1, mainwindow::LiveViewButton, LiveViewButtonId);
    AlarmsButton = MakeControl(L"BUTTON", AlarmsButtonCaption, WS_TABSTOP | BS_PUSHBUTTON, Panel1,
                               mainwindow::AlarmsButton, AlarmsButtonId);
    PublishButton = MakeControl(L"BUTTON", PublishButtonCaption, WS_TABSTOP | BS_PUSHBUTTON, Panel1,
                                mainwindow::PublishButton, PublishButtonId);
    RECT client;
    ::GetClientRect(Handle, &client);
    Dock(client.right, client.bottom);
    lastFocus_ = LogMemo;
}

void TMainForm::ShowNoBoard(const char* title) {
    // Never shown: the program ends before its message loop.
    ::SetWindowTextW(Handle, ToUtf16(title).c_str());
}

void TMainForm::ShowTitle(const std::string& title) {
    ::SetWindowTextW(Handle, ToUtf16(title).c_str());
}

// The taskbar button flashes until it is told to stop (acknowledged), whether or not the window
// is in front.
void TMainForm::Alert(bool on) {
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = Handle;
    flash.dwFlags = on ? FLASHW_TRAY | FLASHW_TIMER : FLASHW_STOP;
    ::FlashWindowEx(&flash);
}

void TMainForm::Beep() {
    ::MessageBeep(MB_ICONEXCLAMATION);
}

void TMainForm::EnableReminder(bool enabled) {
    if (enabled)
        ::SetTimer(Handle, ReminderTimeId, AlarmReminderMs, nullptr);  // afresh from now
    else
        ::KillTimer(Handle, ReminderTimeId);
}

void TMainForm::ShowStatusColours(Rgb bar, Rgb text) {
    SetLabelBarColour(StatusLabel, bar);
    SetLabelTextColour(StatusLabel, text);
}

void TMainForm::BringRunningToFront() {
    HWND running = ::FindWindowW(MainClass, nullptr);
    if (!running || !::IsWindowVisible(running)) return;
    if (::IsIconic(running)) ::ShowWindow(running, SW_RESTORE);
    // Windows lets a program that the operator has just started put another in front.
    ::SetForegroundWindow(running);
}

void TMainForm::SetPollTimeInterval(uint32_t milliseconds) {
    pollInterval_ = milliseconds;
    if (pollEnabled_) ::SetTimer(Handle, PollTimeId, pollInterval_, nullptr);  // restarts it
}

void TMainForm::EnablePollTime(bool enabled) {
    pollEnabled_ = enabled;
    if (enabled)
        ::SetTimer(Handle, PollTimeId, pollInterval_, nullptr);
    else
        ::KillTimer(Handle, PollTimeId);
}

void TMainForm::ShowButtons(const ButtonStates& buttons) {
    ::EnableWindow(ConfigButton, buttons.ConfigEnabled);
    ::EnableWindow(NewLogButton, buttons.NewLogEnabled);
    SetWindowTextIfChanged(AcqButton, buttons.AcqCaption);
}

void TMainForm::ShowStatusText(const std::string& text) {
    SetLabelText(StatusLabel, text);
}

// Appends at the end and puts back whatever the operator had selected, so a copy in progress
// is not lost to a record's message.
void TMainForm::Append(const std::string& line) {
    DWORD start = 0, end = 0;
    ::SendMessageW(LogMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const int length = ::GetWindowTextLengthW(LogMemo);
    const std::wstring text = (length > 0 ? L"\r\n" : L"") + ToUtf16(line);
    ::SendMessageW(LogMemo, EM_SETSEL, length, length);
    ::SendMessageW(LogMemo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(LogMemo, EM_SETSEL, start, end);
    ::SendMessageW(LogMemo, WM_VSCROLL, SB_BOTTOM, 0);
}

void TMainForm::FormClose() {
    session_.FormClose();
    ::DestroyWindow(Handle);
}

// The three parts are docked by hand, as on Linux: the status text changes with every record and
// must not move anything.
void TMainForm::Dock(int clientWidth, int clientHeight) {
    const MainWindowDocking dock = DockMainWindow(clientWidth, clientHeight);
    Place(Panel1, dock.Panel1);
    Place(StatusLabel, dock.StatusLabel);
    Place(LogMemo, dock.LogMemo);
    Place(NewLogButton, dock.NewLogButton);
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            switch (LOWORD(wParam)) {
                case ConfigButtonId:
                    session_.ConfigButtonClick();
                    return 0;
                case AcqButtonId:
                    session_.AcquireButtonClicked();
                    return 0;
                case LiveViewButtonId:
                    session_.LiveViewButtonClick();
                    return 0;
                case AlarmsButtonId:
                    session_.AlarmsButtonClick();
                    return 0;
                case PublishButtonId:
                    session_.PublishButtonClick();
                    return 0;
                case NewLogButtonId:
                    session_.NewLogButtonClick();
                    return 0;
                default:
                    break;
            }
            break;
        case WM_TIMER:
            if (wParam == PollTimeId) {
                session_.PollTimeTimer();
                return 0;
            }
            if (wParam == ReminderTimeId) {
                session_.ReminderTimer();
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
            // A read-only edit asks for the colours of a label; the message log stays white.
            if (reinterpret_cast<HWND>(lParam) == LogMemo) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        case WM_SIZE:
            Dock(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_SETTINGCHANGE:
            // Windows announces a change of regional settings (and of others) to every top-level
            // window; reading the separator again is cheap.
            session_.DecimalSeparatorChanged(SystemDecimalSeparator());
            break;
        case WM_CLOSE:
            FormClose();
            return 0;
        case WM_DESTROY:
            ::KillTimer(Handle, PollTimeId);
            ::KillTimer(Handle, ReminderTimeId);
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
