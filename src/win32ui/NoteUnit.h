// The note's small window on Win32: a line above a one-line field, and OK and Cancel. Modal to
// the window that opens it, through the system's own dialog loop, which dispatches every message
// of the thread meanwhile: the main window's timer goes on ticking, and acquisition with it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace quenlo::win32ui {

// The text the operator wrote, in UTF-8, when they chose OK (Enter); none on Cancel (Escape,
// the close box).
std::optional<std::string> AskForNote(HWND owner);

}  // namespace quenlo::win32ui
