// The pieces the Win32 windows are built from: window text in the API's UTF-16, child controls at
// the design's pixel rectangles, the windows' font, colour conversions, the two small window
// classes of ours (a borderless panel and a label that paints itself), and our edit fields' keys.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "forms/Look.h"
#include "platform/win32/Utf16.h"

namespace quenlo::win32ui {

std::string WindowText(HWND window);
void SetWindowTextIfChanged(HWND window, std::string_view text);

inline COLORREF ToColorRef(Rgb colour) {
    return RGB(colour.Red, colour.Green, colour.Blue);
}

// The windows' font: 8 points of MS Sans Serif, made once.
HFONT WindowFont();

// A child control of `parent` at `at`, in the windows' font. Child ids start at 100, clear of
// IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
HWND MakeControl(const wchar_t* windowClass, std::string_view text, DWORD style, HWND parent,
                 Rect at, int id = 0, DWORD exStyle = 0);

void Place(HWND control, Rect at);

// Registers the classes below, once per process.
void RegisterWindowClasses(HINSTANCE instance);

// A borderless panel with the button-face background. It holds controls, so the dialog manager
// looks inside it for Tab and the Alt accelerators, and passes their notifications (commands,
// colours, up-down notices, scroll bars) on to its own parent.
inline constexpr const wchar_t* PanelClass = L"QuenloPanel";
HWND MakePanel(HWND parent, Rect at);

// A label: a bar in a colour of its own (the button face unless set) with text drawn in it by
// DrawText `format` (DT_ flags: alignment, one line or several). Several lines centre vertically
// too. The status line is one, black: painted by us, so each record costs one small repaint.
inline constexpr const wchar_t* LabelClass = L"QuenloLabel";
HWND MakeLabel(HWND parent, std::string_view text, Rect at, UINT format);
void SetLabelText(HWND label, std::string_view text);
void SetLabelTextColour(HWND label, Rgb colour);
void SetLabelBarColour(HWND label, Rgb colour);

// What an edit field of ours does beside its class's own handling: Ctrl+A selects the whole text
// (an edit control has no Ctrl+A of its own before Vista, nor under Wine); the dialog manager is
// told less than the edit would say (`droppedCodes`, DLGC_ bits: without DLGC_HASSETSEL it does
// not select the whole text when the keyboard brings the focus to the field); and `keys`, when
// given, sees every key press and release first (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP,
// WM_SYSKEYUP) and says whether it took it. Made by replacing the window procedure
// (SetWindowLongPtrW), which every Windows has: comctl32's subclass helpers are exported by name
// only from its version 6.
using KeyFilter = std::function<bool(UINT message, WPARAM key)>;
void ExtendEdit(HWND edit, DWORD droppedCodes, KeyFilter keys = {});

}  // namespace quenlo::win32ui
