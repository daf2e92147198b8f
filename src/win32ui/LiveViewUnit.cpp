#include "win32ui/LiveViewUnit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "win32ui/Controls.h"
#include "win32ui/Painting.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* LiveViewClass = L"QuenloLiveViewForm";
constexpr const wchar_t* TableClass = L"QuenloValueTable";
constexpr const wchar_t* PlotClass = L"QuenloTrendPlot";
constexpr int TraceBoxId = 120;  // 120 to 132
constexpr int SpanChooserId = 140;
constexpr int ResetButtonId = 141;
constexpr int HoldScaleBoxId = 142;
constexpr int OverlayBoxId = 143;
constexpr int FollowButtonId = 144;

// The plot's keys, by virtual key: + and - on the main keys (with or without Shift) and on the
// number pad.
std::optional<PlotKey> PlotKeyOf(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            return PlotKey::Left;
        case VK_RIGHT:
            return PlotKey::Right;
        case VK_PRIOR:
            return PlotKey::PageUp;
        case VK_NEXT:
            return PlotKey::PageDown;
        case VK_OEM_PLUS:
        case VK_ADD:
            return PlotKey::ZoomIn;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            return PlotKey::ZoomOut;
        case VK_HOME:
            return PlotKey::Home;
        case VK_END:
            return PlotKey::End;
        default:
            return std::nullopt;
    }
}

TLiveViewForm* FormOf(HWND child) {
    return reinterpret_cast<TLiveViewForm*>(::GetWindowLongPtrW(child, GWLP_USERDATA));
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

TLiveViewForm::TLiveViewForm(ProgramSession& session, HINSTANCE instance)
    : session_(session), display_(session.LiveView()) {
    Create(instance, LiveViewClass, LiveViewTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
           liveview::ClientWidth, liveview::ClientHeight);
    session_.Attach(*this);
}

TLiveViewForm::~TLiveViewForm() {
    session_.Detach(*this);
}

void TLiveViewForm::CreateControls() {
    using namespace liveview;
    Table = MakeChild(TableClass, TableProc, WS_CLIPSIBLINGS, Handle,
                      LiveViewDisplay::TableControl(), this);
    for (int c = 0; c < ChannelCount; ++c) {
        // In front of the table, which paints around them.
        TraceBoxes[c] = MakeControl(L"BUTTON", "", WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                                    CheckBox(c), TraceBoxId + c);
        ::SetWindowPos(TraceBoxes[c], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SendMessageW(TraceBoxes[c], BM_SETCHECK,
                       display_.Choices().Ticked[c] ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SpanLabel = MakeControl(L"STATIC", SpanCaption, SS_LEFT, Handle, liveview::SpanLabel);
    SpanChooser = MakeControl(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, Handle,
                              liveview::SpanChooser, SpanChooserId);
    for (const PlotSpan& span : PlotSpans)
        ::SendMessageW(SpanChooser, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(ToUtf16(span.Caption).c_str()));
    ::SendMessageW(SpanChooser, CB_SETCURSEL, static_cast<WPARAM>(display_.Choices().Span), 0);
    ResetButton = MakeControl(L"BUTTON", ResetCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                              liveview::ResetButton, ResetButtonId);
    HoldScaleBox = MakeControl(L"BUTTON", HoldScaleCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                               liveview::HoldScaleBox, HoldScaleBoxId);
    OverlayBox = MakeControl(L"BUTTON", OverlayCaption, WS_TABSTOP | BS_AUTOCHECKBOX, Handle,
                             liveview::OverlayBox, OverlayBoxId);
    FollowButton = MakeControl(L"BUTTON", FollowCaption, WS_TABSTOP | BS_PUSHBUTTON, Handle,
                               liveview::FollowButton, FollowButtonId);
    Plot = MakeChild(PlotClass, PlotProc, WS_TABSTOP, Handle, liveview::Plot, this);
    lastFocus_ = Plot;
}

void TLiveViewForm::Repaint(LiveViewRepaint parts) {
    if (parts.Table) ::InvalidateRect(Table, nullptr, FALSE);
    if (parts.Plot) ::InvalidateRect(Plot, nullptr, FALSE);
}

void TLiveViewForm::CopyTable() {
    std::wstring text;
    for (wchar_t ch : ToUtf16(display_.CopyText())) {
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
    auto checked = [](HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (id >= TraceBoxId && id < TraceBoxId + ChannelCount && code == BN_CLICKED) {
        const int c = id - TraceBoxId;
        Repaint(display_.TraceTicked(c, checked(TraceBoxes[c])));
    } else if (id == SpanChooserId && code == CBN_SELCHANGE) {
        Repaint(
            display_.SpanChosen(static_cast<int>(::SendMessageW(SpanChooser, CB_GETCURSEL, 0, 0))));
    } else if (id == ResetButtonId && code == BN_CLICKED) {
        Repaint(display_.ResetClicked());
    } else if (id == HoldScaleBoxId && code == BN_CLICKED) {
        Repaint(display_.HoldScaleClicked(checked(HoldScaleBox)));
    } else if (id == OverlayBoxId && code == BN_CLICKED) {
        Repaint(display_.OverlayClicked(checked(OverlayBox)));
    } else if (id == FollowButtonId && code == BN_CLICKED) {
        Repaint(display_.FollowClicked());
    }
}

LRESULT TLiveViewForm::PlotMessage(HWND plot, UINT message, WPARAM wParam, LPARAM lParam) {
    RECT client;
    ::GetClientRect(plot, &client);
    switch (message) {
        case WM_GETDLGCODE:
            // Its keys are its own; + and - typed are not taken for an accelerator.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
            ::SetFocus(plot);
            ::SetCapture(plot);  // the drag goes on outside the plot
            Repaint(display_.DragStarted(static_cast<short>(LOWORD(lParam)), client.right,
                                         client.bottom));
            return 0;
        case WM_MOUSEMOVE: {
            const int x = static_cast<short>(LOWORD(lParam));
            if (wParam & MK_LBUTTON)
                Repaint(display_.Dragged(x, client.right, client.bottom));
            else
                Repaint(display_.PlotPointed(x, client.right, client.bottom));
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (message == WM_LBUTTONUP) ::ReleaseCapture();
            Repaint(display_.DragEnded());
            return 0;
        case WM_MOUSEWHEEL: {
            // The wheel's position is on the screen; the notches come in 120ths.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ScreenToClient(plot, &at);
            const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const bool pan = GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT;
            Repaint(display_.WheelTurned(at.x, steps, pan, client.right, client.bottom));
            return 0;
        }
        case WM_KEYDOWN:
            if (const auto key = PlotKeyOf(wParam)) {
                Repaint(display_.KeyPressed(*key, client.right, client.bottom));
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'+' || wParam == L'-' || wParam == L'=') return 0;  // done at WM_KEYDOWN
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(plot, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintBuffered(plot, [this](int width, int height) {
                return display_.PlotToPaint(width, height);
            });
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
        PaintBuffered(window, [form](int, int) { return form->display_.TableToPaint(); });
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
        case WM_SIZE:
            if (Plot) {
                const Rect at = LiveViewDisplay::PlotControl(LOWORD(lParam), HIWORD(lParam));
                ::MoveWindow(Plot, at.Left, at.Top, at.Width, at.Height, TRUE);
            }
            return 0;
        case WM_MOUSEWHEEL: {
            // Windows XP gives the wheel to the control with the focus, whichever the mouse is
            // over; the plot takes it wherever the focus is.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT plot;
            ::GetWindowRect(Plot, &plot);
            if (Plot && ::PtInRect(&plot, at)) return ::SendMessageW(Plot, message, wParam, lParam);
            break;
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
