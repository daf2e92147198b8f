// The pieces the Win32 windows are built from: text in the API's UTF-16, child controls at the
// design's pixel rectangles, the windows' font, colour conversions, and the two small window
// classes of ours (a borderless panel and a label that paints itself).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "forms/Look.h"

namespace quenlo::win32ui {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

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

// An edit field that does not select its text when the keyboard brings the focus to it: the
// dialog manager selects the whole text of any edit that says it can take a selection, so this
// one does not say so.
void KeepSelectionOnEntry(HWND edit);

}  // namespace quenlo::win32ui
