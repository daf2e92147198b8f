// What the two Win32 windows share: a top-level window of a class of its own whose procedure
// reaches the object, and the focus handed back to the control that had it when the window is
// activated again (the dialog manager does that only for dialogs).
#pragma once

#include <windows.h>

#include "forms/Look.h"

namespace quenlo::win32ui {

class TForm {
  public:
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle = nullptr;

    // Shows the window and brings it to the front; the first time centred on the work area,
    // later where the operator left it.
    void ShowAndRaise();
    void Hide();

    // The form whose top-level window `root` is, if it is one of Quenlo's.
    static TForm* OfWindow(HWND root);

    // A key the window takes before the dialog manager sees it (Ctrl+C in the Live View); true
    // when it took it.
    virtual bool TranslateKey(const MSG&) { return false; }

  protected:
    TForm() = default;
    virtual ~TForm();

    // Registers the class and makes the window, with a client area of the given size; called
    // from the derived constructor, so that its messages reach the derived HandleMessage.
    void Create(HINSTANCE instance, const wchar_t* windowClass, const char* caption, DWORD style,
                int clientWidth, int clientHeight);

    // The window's own messages; what it leaves goes to DefaultHandling.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_CTLCOLOREDIT of an entry field: a valid one keeps the system's colours, an invalid one is
    // maroon with white text.
    LRESULT EditColours(HWND field, HDC dc, bool valid);

    static HICON ProgramIcon(HINSTANCE instance, int size);

    // The outer size of a window of this style around a client area of the given size.
    static SIZE OuterSize(DWORD style, int clientWidth, int clientHeight);

    static constexpr DWORD ExStyle = WS_EX_CONTROLPARENT;  // Tab and Alt look into the panels
    HWND lastFocus_ = nullptr;
    bool shownBefore_ = false;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace quenlo::win32ui
