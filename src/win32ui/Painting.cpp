#include "win32ui/Painting.h"

#include <type_traits>
#include <variant>

#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

COLORREF Colour(const Ink& ink) {
    switch (ink.From) {
        case Ink::System::WindowText:
            return ::GetSysColor(COLOR_BTNTEXT);
        case Ink::System::WindowFace:
            return ::GetSysColor(COLOR_BTNFACE);
        case Ink::System::None:
            break;
    }
    return ToColorRef(ink.Colour);
}

RECT ToRect(const Rect& r) {
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}

UINT Format(Align align) {
    switch (align) {
        case Align::Right:
            return DT_RIGHT;
        case Align::Centre:
            return DT_CENTER;
        case Align::Left:
            break;
    }
    return DT_LEFT;
}

// A pen of each stroke; XP draws PS_DOT and PS_DASH only for a pen one pixel wide, as these are.
int PenStyle(Stroke stroke) {
    switch (stroke) {
        case Stroke::Dotted:
            return PS_DOT;
        case Stroke::Dashed:
            return PS_DASH;
        case Stroke::Solid:
            break;
    }
    return PS_SOLID;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// LineTo leaves out the line's last pixel; a solid pen sets it, and a dotted or dashed line,
// vertical (the cursor) or horizontal (a limit), goes one pixel further, so that its pattern
// carries on over that pixel.
void Line(HDC dc, const PlotLine& l, Stroke stroke, COLORREF colour) {
    ::MoveToEx(dc, l.X1, l.Y1, nullptr);
    if (stroke != Stroke::Solid) {
        const bool vertical = l.X1 == l.X2;
        ::LineTo(dc, l.X2 + (vertical ? 0 : Sign(l.X2 - l.X1)),
                 l.Y2 + (vertical ? (l.Y2 >= l.Y1 ? 1 : -1) : Sign(l.Y2 - l.Y1)));
        return;
    }
    ::LineTo(dc, l.X2, l.Y2);
    ::SetPixelV(dc, l.X2, l.Y2, colour);
}

}  // namespace

void PaintPicture(HDC dc, const Picture& picture) {
    ::SetBkMode(dc, TRANSPARENT);
    for (const PictureStep& step : picture) {
        std::visit(
            [dc](const auto& s) {
                using Step = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<Step, FillBox>) {
                    const RECT at = ToRect(s.At);
                    HBRUSH brush = ::CreateSolidBrush(Colour(s.Colour));
                    ::FillRect(dc, &at, brush);
                    ::DeleteObject(brush);
                } else if constexpr (std::is_same_v<Step, OutlineBox>) {
                    const RECT at = ToRect(s.At);
                    HBRUSH brush = ::CreateSolidBrush(Colour(s.Colour));
                    ::FrameRect(dc, &at, brush);
                    ::DeleteObject(brush);
                } else if constexpr (std::is_same_v<Step, LineSet>) {
                    const COLORREF colour = Colour(s.Colour);
                    HPEN pen = ::CreatePen(PenStyle(s.Style), 1, colour);
                    HGDIOBJ old = ::SelectObject(dc, pen);
                    for (const PlotLine& l : s.Lines) Line(dc, l, s.Style, colour);
                    ::SelectObject(dc, old);
                    ::DeleteObject(pen);
                } else if constexpr (std::is_same_v<Step, TextBox>) {
                    ::SetTextColor(dc, Colour(s.Colour));
                    const std::wstring wide = ToUtf16(s.Text);
                    RECT at = ToRect(s.At);
                    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &at,
                                Format(s.Alignment) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                } else {
                    if (!s.At) {
                        ::SelectClipRgn(dc, nullptr);
                        return;
                    }
                    const RECT at = ToRect(*s.At);
                    HRGN clip = ::CreateRectRgn(at.left, at.top, at.right, at.bottom);
                    ::SelectClipRgn(dc, clip);  // the device context keeps a copy
                    ::DeleteObject(clip);
                }
            },
            step);
    }
}

void PaintBuffered(HWND window, const std::function<Picture(int width, int height)>& picture) {
    PAINTSTRUCT ps;
    HDC screen = ::BeginPaint(window, &ps);
    RECT client;
    ::GetClientRect(window, &client);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, WindowFont());
    PaintPicture(dc, picture(client.right, client.bottom));
    ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::EndPaint(window, &ps);
}

}  // namespace quenlo::win32ui
