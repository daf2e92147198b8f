#include "win32ui/LiveViewUnit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* LiveViewClass = L"QuenloLiveViewForm";
constexpr const wchar_t* TableClass = L"QuenloValueTable";
constexpr const wchar_t* PlotClass = L"QuenloTrendPlot";
constexpr int TraceBoxId = 120;  // 120 to 132
constexpr int SpanChooserId = 140;
constexpr int ResetButtonId = 141;
constexpr int HoldScaleBoxId = 142;

TLiveViewForm* FormOf(HWND child) {
    return reinterpret_cast<TLiveViewForm*>(::GetWindowLongPtrW(child, GWLP_USERDATA));
}

void Text(HDC dc, const std::string& text, RECT at, UINT format) {
    const std::wstring wide = ToUtf16(text);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &at,
                format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

RECT ToRect(const Rect& r) {
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}

void Fill(HDC dc, const RECT& at, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &at, brush);
    ::DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out its last pixel; a column's line from its minimum to its maximum keeps it.
    ::LineTo(dc, x2, y2 + (x1 == x2 ? (y2 >= y1 ? 1 : -1) : 0));
}

// Paints through a bitmap the size of the window, shown in one go: no flicker.
template <typename Paint>
void PaintBuffered(HWND window, Paint&& paint) {
    PAINTSTRUCT ps;
    HDC screen = ::BeginPaint(window, &ps);
    RECT client;
    ::GetClientRect(window, &client);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, WindowFont());
    ::SetBkMode(dc, TRANSPARENT);
    Fill(dc, client, ::GetSysColor(COLOR_BTNFACE));
    paint(dc, client);
    ::BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::EndPaint(window, &ps);
}

HWND MakeChild(const wchar_t* windowClass, WNDPROC proc, DWORD style, HWND parent, Rect at,
               TLiveViewForm* form) {
    WNDCLASSEXW child{};
    child.cbSize = sizeof child;
    child.lpfnWndProc = proc;
    child.hInstance = ::GetModuleHandleW(nullptr);
    child.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    child.lpszClassName = windowClass;
    ::RegisterClassExW(&child);  // fails harmlessly when registered before
    HWND window = MakeControl(windowClass, "", style, parent, at);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    return window;
}

}  // namespace

TLiveViewForm::TLiveViewForm(LiveViewData& view, const ProgramState& state, HINSTANCE instance)
    : view_(view), state_(state) {
    Create(instance, LiveViewClass, LiveViewTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           liveview::ClientWidth, liveview::ClientHeight);
}

void TLiveViewForm::CreateControls() {
    using namespace liveview;
    Table = MakeChild(TableClass, TableProc, WS_CLIPSIBLINGS, Handle,
                      {0, 0, TableWidth + 8, RowTop(ChannelCount + 1)}, this);
    for (int c = 0; c < ChannelCount; ++c) {
        // In front of the table, which paints around them.
        TraceBoxes[c] = MakeControl(L"BUTTON", "", WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                                    CheckBox(c), TraceBoxId + c);
        ::SetWindowPos(TraceBoxes[c], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SendMessageW(TraceBoxes[c], BM_SETCHECK, Choices.Ticked[c] ? BST_CHECKED : BST_UNCHECKED,
                       0);
    }
    SpanLabel = MakeControl(L"STATIC", SpanCaption, SS_LEFT, Handle, liveview::SpanLabel);
    SpanChooser = MakeControl(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, Handle,
                              liveview::SpanChooser, SpanChooserId);
    for (const PlotSpan& span : PlotSpans)
        ::SendMessageW(SpanChooser, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(ToUtf16(span.Caption).c_str()));
    ::SendMessageW(SpanChooser, CB_SETCURSEL, static_cast<WPARAM>(Choices.Span), 0);
    ResetButton = MakeControl(L"BUTTON", ResetCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                              liveview::ResetButton, ResetButtonId);
    HoldScaleBox = MakeControl(L"BUTTON", HoldScaleCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                               liveview::HoldScaleBox, HoldScaleBoxId);
    Plot = MakeChild(PlotClass, PlotProc, WS_TABSTOP, Handle, liveview::Plot, this);
    lastFocus_ = Plot;
}

void TLiveViewForm::ShowAndRaise() {
    TForm::ShowAndRaise();
    Refresh(true);
}

void TLiveViewForm::Refresh(bool now) {
    if (!::IsWindowVisible(Handle) ||
        !pace_.Due(SystemClock().GetTickCount(), view_.Version(), now))
        return;
    ::InvalidateRect(Table, nullptr, FALSE);
    ::InvalidateRect(Plot, nullptr, FALSE);
}

void TLiveViewForm::CopyTable() {
    std::wstring text;
    for (wchar_t ch :
         ToUtf16(TableCopyText(ValueTable(view_, state_.Channels, state_.DecimalSeparator)))) {
        if (ch == L'\n') text += L'\r';  // the clipboard's text has CR LF line ends
        text += ch;
    }
    if (!::OpenClipboard(Handle)) return;
    ::EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = ::GlobalLock(memory)) {
            memcpy(data, text.c_str(), bytes);
            ::GlobalUnlock(memory);
            if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

bool TLiveViewForm::TranslateKey(const MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == 'C' &&
        (::GetKeyState(VK_CONTROL) & 0x8000)) {
        CopyTable();
        return true;
    }
    return false;
}

void TLiveViewForm::Command(int id, int code) {
    if (id >= TraceBoxId && id < TraceBoxId + ChannelCount && code == BN_CLICKED) {
        const int c = id - TraceBoxId;
        Choices.SetTicked(c, ::SendMessageW(TraceBoxes[c], BM_GETCHECK, 0, 0) == BST_CHECKED);
        ::InvalidateRect(Plot, nullptr, FALSE);
    } else if (id == SpanChooserId && code == CBN_SELCHANGE) {
        Choices.ChooseSpan(static_cast<int>(::SendMessageW(SpanChooser, CB_GETCURSEL, 0, 0)));
        ::InvalidateRect(Plot, nullptr, FALSE);
    } else if (id == ResetButtonId && code == BN_CLICKED) {
        view_.ResetFigures();
        ::InvalidateRect(Table, nullptr, FALSE);
    } else if (id == HoldScaleBoxId && code == BN_CLICKED) {
        Choices.Scale.Hold = ::SendMessageW(HoldScaleBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::InvalidateRect(Plot, nullptr, FALSE);
    }
}

void TLiveViewForm::PaintTable(HDC dc, const RECT&) {
    using namespace liveview;
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    Text(dc, LatestRecordText(view_), ToRect(LatestLabel), DT_LEFT);
    for (int column = 0; column < 4; ++column)
        Text(dc, FigureHeadings[column], ToRect(Figure(0, column)), DT_RIGHT);
    const std::vector<TableRow> rows = ValueTable(view_, state_.Channels, state_.DecimalSeparator);
    for (int c = 0; c < ChannelCount; ++c) {
        Fill(dc, ToRect(Swatch(c)), ToColorRef(TraceColours[c]));
        Text(dc, rows[c].Heading, ToRect(Heading(c + 1)), DT_LEFT);
        for (int column = 0; column < 4; ++column)
            Text(dc, rows[c].Figures[column], ToRect(Figure(c + 1, column)), DT_RIGHT);
    }
}

void TLiveViewForm::PaintPlot(HDC dc, const RECT& client) {
    const int width = client.right, height = client.bottom - liveview::Readout.Height - 4;
    const PlotPicture picture =
        DrawPlot(view_, Choices.Ticked, Choices.CurrentSpan(), Choices.Scale, width, height,
                 Choices.Cursor, state_.DecimalSeparator);
    const RECT area = ToRect(picture.Area);
    Fill(dc, area, RGB(255, 255, 255));
    HPEN grid = ::CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
    HGDIOBJ oldPen = ::SelectObject(dc, grid);
    for (const AxisLabel& label : picture.ValueLabels)
        Line(dc, area.left, label.Position, area.right, label.Position);
    for (const AxisLabel& label : picture.TimeLabels)
        Line(dc, label.Position, area.top, label.Position, area.bottom);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(grid);
    RECT frame{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (const AxisLabel& label : picture.ValueLabels)
        Text(dc, label.Text, {0, label.Position - 8, area.left - 4, label.Position + 8}, DT_RIGHT);
    for (const AxisLabel& label : picture.TimeLabels)
        Text(dc, label.Text,
             {label.Position - 40, area.bottom + 2, label.Position + 40, area.bottom + 16},
             DT_CENTER);
    HRGN clip = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    ::SelectClipRgn(dc, clip);
    for (const PlotTrace& trace : picture.Traces) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ToColorRef(trace.Colour));
        HGDIOBJ old = ::SelectObject(dc, pen);
        for (const PlotLine& l : trace.Lines) Line(dc, l.X1, l.Y1, l.X2, l.Y2);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    if (picture.CursorX) {
        HPEN dots = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        HGDIOBJ old = ::SelectObject(dc, dots);
        Line(dc, *picture.CursorX, area.top, *picture.CursorX, area.bottom - 1);
        ::SelectObject(dc, old);
        ::DeleteObject(dots);
    }
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(clip);
    Text(dc,
         CursorReadout(view_, state_.Channels, Choices.Ticked, Choices.CurrentSpan(), width, height,
                       Choices.Cursor, state_.DecimalSeparator),
         {0, height + 4, width, client.bottom}, DT_LEFT);
}

LRESULT TLiveViewForm::PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam) {
    RECT client;
    ::GetClientRect(plot, &client);
    const int height = client.bottom - liveview::Readout.Height - 4;
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN:
            ::SetFocus(plot);
            [[fallthrough]];
        case WM_MOUSEMOVE: {
            const Rect area = liveview::PlotArea(client.right, height);
            const int column = static_cast<short>(LOWORD(lParam)) - area.Left;
            if (column >= 0 && column < area.Width) {
                Choices.Cursor = column;
                ::InvalidateRect(plot, nullptr, FALSE);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT || wParam == VK_RIGHT) {
                Choices.Cursor =
                    StepCursor(Choices.Cursor, wParam == VK_LEFT ? -1 : 1, client.right, height);
                ::InvalidateRect(plot, nullptr, FALSE);
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(plot, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintBuffered(plot, [this](HDC dc, const RECT& r) { PaintPlot(dc, r); });
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(plot, message, wParam, lParam);
}

LRESULT CALLBACK TLiveViewForm::PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (TLiveViewForm* form = FormOf(window))
        return form->PlotMessage(window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TLiveViewForm::TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TLiveViewForm* form = FormOf(window);
    if (form && message == WM_PAINT) {
        PaintBuffered(window, [form](HDC dc, const RECT& r) { form->PaintTable(dc, r); });
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TLiveViewForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            return 0;
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_SIZE: {
            const Rect plot = liveview::Plot;
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            if (Plot)
                ::MoveWindow(Plot, plot.Left, plot.Top, std::max(width - 2 * plot.Left, 100),
                             std::max(height - plot.Top - 8, 80), TRUE);
            return 0;
        }
        case WM_CLOSE:
            Hide();  // the view goes on; the window only hides
            return 0;
        default:
            break;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
