// The plot as a picture of its own: painted into a bitmap of the control's client size as the
// control paints itself, encoded as PNG with Windows' GDI+ for Save Picture..., or put on the
// clipboard as a device-independent bitmap for Copy Picture (Ctrl+Shift+C).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/Picture.h"

namespace quenlo::win32ui {

// A 32-bit top-down DIB section of `width` x `height` with `picture` painted into it in the
// windows' font, as PaintBuffered paints a control; deleted with it.
class PaintedBitmap {
  public:
    PaintedBitmap(int width, int height, const Picture& picture);
    ~PaintedBitmap();
    PaintedBitmap(const PaintedBitmap&) = delete;
    PaintedBitmap& operator=(const PaintedBitmap&) = delete;

    HBITMAP Handle() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
};

// The bitmap of a control painted as it paints itself: `picture` made for its client size.
PaintedBitmap PaintControl(HWND control,
                           const std::function<Picture(int width, int height)>& picture);

// The bitmap as a PNG file's bytes, or why it could not be made ("Windows' GDI+ (gdiplus.dll)
// could not be loaded: ..."). GDI+ is loaded here, at the first picture, not at the start.
struct PngEncoding {
    std::string Png;
    std::string Problem;
};
PngEncoding EncodePng(const PaintedBitmap& bitmap);

// The bitmap on the clipboard as CF_DIB (24 bits a pixel): false when the clipboard could not
// be had.
bool CopyToClipboard(HWND owner, const PaintedBitmap& bitmap);

}  // namespace quenlo::win32ui
