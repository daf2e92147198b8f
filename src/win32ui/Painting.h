// Core pictures painted with GDI. The system's colours are those of a dialog: the 3D face and the
// text on it.
#pragma once

#include <windows.h>

#include <functional>

#include "forms/Picture.h"

namespace quenlo::win32ui {

void PaintPicture(HDC dc, const Picture& picture);

// Answers WM_PAINT for `window` with the picture made for its client area's width and height,
// painted in the window's font into a bitmap first and shown in one go, so nothing flickers.
void PaintBuffered(HWND window, const std::function<Picture(int width, int height)>& picture);

}  // namespace quenlo::win32ui
