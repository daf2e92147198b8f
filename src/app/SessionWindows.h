// What the session asks of the four windows: each front-end's windows implement these, tests
// use recorders. The windows show what they are given; what to show and when is the session's.
#pragma once

#include <cstdint>
#include <string>

#include "forms/LiveViewDisplay.h"
#include "forms/Look.h"
#include "forms/MainWindowRules.h"
#include "platform/MessageLog.h"

namespace quenlo {

// The main window: its message log, its timer, its buttons and its status line.
class MainWindow : public MessageLog {
  public:
    virtual void SetPollTimeInterval(uint32_t milliseconds) = 0;
    virtual void EnablePollTime(bool enabled) = 0;
    virtual void ShowButtons(const ButtonStates& buttons) = 0;
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual void ShowStatusColours(Rgb bar, Rgb text) = 0;
    // Without a board: the window takes `title`, is never shown, and the program ends.
    virtual void ShowNoBoard(const char* title) = 0;
    // The window's caption (the alarms on and not yet acknowledged are counted in it).
    virtual void ShowTitle(const std::string& title) = 0;
    // Draws the operator's eye from afar: the window's taskbar button flashes, until told to stop
    // (on), or, where the system cannot be told (Qt), until the window is active again.
    virtual void Alert(bool on) = 0;
    // The system's sound for a warning.
    virtual void Beep() = 0;
    // The reminder timer: a tick (ProgramSession::ReminderTimer) every AlarmReminderMs from now
    // on, until stopped; starting it again starts it afresh.
    virtual void EnableReminder(bool enabled) = 0;
};

// A window that the operator opens from the main window and that closing only hides.
class SecondaryWindow {
  public:
    virtual ~SecondaryWindow() = default;
    // Shows the window, or brings it to the front.
    virtual void ShowAndRaise() = 0;
    virtual void Hide() = 0;
};

// The configuration window.
class ConfigWindow : public SecondaryWindow {};

// The Alarms window.
class AlarmsWindow : public SecondaryWindow {
  public:
    // The alarms' states changed: their column to be shown again.
    virtual void ShowStates() = 0;
};

// The Publish window.
class PublishWindow : public SecondaryWindow {
  public:
    // How publishing goes changed: the tick box and the line below it to be shown again.
    virtual void ShowPublishState() = 0;
};

// The Live View window.
class LiveViewWindow : public SecondaryWindow {
  public:
    virtual bool Visible() const = 0;
    virtual void Repaint(PlotRepaint parts) = 0;
};

}  // namespace quenlo
