// The Win32 error report: a modal message box titled "Quenlo" with the stop icon and OK, put on
// screen from the message loop after the failing handler has returned (the core's ReportQueue
// decides which and when). Every handler runs its body through Run, so no exception ever crosses
// into the window procedures' callers.
#pragma once

#include <windows.h>

#include <string>

#include "forms/ErrorReport.h"

namespace quenlo::win32ui {

class ErrorReport : public HandlerBoundary {
  public:
    // Makes the message-only window that the show loop is posted to: a thread message would be
    // lost whenever a modal loop (the box itself, a menu, a move) is running.
    explicit ErrorReport(HINSTANCE instance);
    ~ErrorReport();
    ErrorReport(const ErrorReport&) = delete;
    ErrorReport& operator=(const ErrorReport&) = delete;

    // Reports `failure` once the running handler has returned.
    void Show(const std::string& failure) override;

    bool OnScreen() const { return reports_.OnScreen(); }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowPending();

    ReportQueue reports_;
    HWND window_ = nullptr;
};

}  // namespace quenlo::win32ui
