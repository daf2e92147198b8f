// What the acquisition cycle asks of the main window. The main window implements it; tests use
// a recorder.
#pragma once

#include <cstdint>

namespace quenlo {

class WindowOperations {
  public:
    virtual ~WindowOperations() = default;
    virtual void HideConfigWindow() = 0;
    // Sets the timer's interval; a running timer starts afresh with it, its next tick one
    // interval from now.
    virtual void SetPollTimeInterval(uint32_t milliseconds) = 0;
    virtual void EnablePollTime(bool enabled) = 0;
    // The buttons of the cycle's state, the acquiring (true) or the stopped one (ButtonsFor):
    // acquiring, Configure disabled, New Log Now enabled, the acquire button reads "&Stop";
    // stopped, Configure enabled, New Log Now disabled, the acquire button reads "&Acquire".
    virtual void ShowState(bool acquiring) = 0;
    // The status line reads "Got Data x" and the count.
    virtual void ShowRecordCount(int32_t count) = 0;
};

}  // namespace quenlo
