/*
 * Makes child controls and runs two window classes plus an extension of the edit control. Label
 * and edit state live on the heap, with the pointer in the window's user data: a label's is made
 * in WM_NCCREATE, an edit's in ExtendEdit, and both are freed in WM_NCDESTROY. The label setters
 * change that state and invalidate the window, and the drawing follows in WM_PAINT.
 * RegisterWindowClasses has to run before the first panel or label is made.
 */
#include "win32ui/Controls.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "platform/FloatingPoint.h"

namespace quenlo::win32ui {

std::string WindowText(HWND window) {
    // Windows may report a length larger than the text, so the count actually read marks the end
    // of the result. The extra element holds the terminating null.
    const int length = ::GetWindowTextLengthW(window);
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    const int read = ::GetWindowTextW(window, text.data(), length + 1);
    return Narrow(std::wstring_view(text.data(), static_cast<size_t>(read)));
}

// Writing equal text would still repaint the window, and in an edit field it would also move the
// caret and report a change.
void SetWindowTextIfChanged(HWND window, std::string_view text) {
    if (WindowText(window) != text) ::SetWindowTextW(window, ToUtf16(text).c_str());
}

HFONT WindowFont() {
    static const HFONT font = [] {
        HDC screen = ::GetDC(nullptr);
        // A negative height asks for the character height without internal leading. With 8 points
        // at 96 dots per inch, 8 * 96 / 72 rounds to 11, giving -11.
        const int height = -::MulDiv(FontPoints, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        ::ReleaseDC(nullptr, screen);
        return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    }();
    return font;
}

HWND MakeControl(const wchar_t* windowClass, std::string_view text, DWORD style, HWND parent,
                 Rect at, int id, DWORD exStyle) {
    // For a child window the menu argument carries the control id, which comes back in its
    // WM_COMMAND.
    HWND control = ::CreateWindowExW(
        exStyle, windowClass, ToUtf16(text).c_str(), WS_CHILD | WS_VISIBLE | style, at.Left, at.Top,
        at.Width, at.Height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont()), FALSE);
    return control;
}

void Place(HWND control, Rect at) {
    ::MoveWindow(control, at.Left, at.Top, at.Width, at.Height, TRUE);
}

namespace {

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
        case WM_VSCROLL:
            // The parent's answer is returned as it is, because a colour message expects a brush
            // and some notices expect a verdict. Nested panels pass a message up one level at a
            // time.
            return ::SendMessageW(::GetParent(window), message, wParam, lParam);
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

struct Label {
    std::wstring Text;
    UINT Format = 0;
    COLORREF TextColour = ::GetSysColor(COLOR_BTNTEXT);
    COLORREF BarColour = ::GetSysColor(COLOR_BTNFACE);
};

Label* LabelOf(HWND window) {
    return reinterpret_cast<Label*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void PaintLabel(HWND window, const Label& label) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    RECT bar;
    ::GetClientRect(window, &bar);
    HBRUSH brush = ::CreateSolidBrush(label.BarColour);
    ::FillRect(dc, &bar, brush);
    ::DeleteObject(brush);
    HGDIOBJ oldFont = ::SelectObject(dc, WindowFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, label.TextColour);
    const int length = static_cast<int>(label.Text.size());
    const UINT format = label.Format | DT_NOPREFIX;
    RECT text = bar;
    if (!(format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        // DrawText centres one line only: measure the lines and centre the block by hand.
        RECT measured = bar;
        ::DrawTextW(dc, label.Text.c_str(), length, &measured, format | DT_CALCRECT);
        // With a bar 40 high and lines measuring 26, the text starts (40 - 26) / 2 = 7 pixels
        // down.
        text.top += ((bar.bottom - bar.top) - (measured.bottom - measured.top)) / 2;
    }
    ::DrawTextW(dc, label.Text.c_str(), length, &text, format);
    ::SelectObject(dc, oldFont);
    ::EndPaint(window, &paint);
}

LRESULT CALLBACK LabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* label = new Label;
            // The name is the text given to CreateWindowExW. Breaking out to DefWindowProcW
            // supplies the nonzero result without which creation would be abandoned.
            label->Text = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpszName;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label));
            break;
        }
        case WM_NCDESTROY:
            delete LabelOf(window);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        case WM_ERASEBKGND:
            return 1;  // the paint fills the whole bar
        case WM_PAINT:
            PaintLabel(window, *LabelOf(window));
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // clicks go to what lies under it, as on a static label
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs `change` on the label's state and repaints only if it returns true. A window without state
// is left alone. No erase is asked for, as the paint covers the whole bar.
void Update(HWND label, auto change) {
    if (Label* state = LabelOf(label); state && change(*state))
        ::InvalidateRect(label, nullptr, FALSE);
}

struct EditExtras {
    WNDPROC Previous;
    DWORD DroppedCodes;
    KeyFilter Keys;
};

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    UseDoublePrecision();  // its keys reach the core's rules: as a form's messages do
    auto* extras = reinterpret_cast<EditExtras*>(::GetWindowLongPtrW(edit, GWLP_USERDATA));
    // Copied out because WM_NCDESTROY deletes the extras before the final call below still needs
    // the procedure.
    const WNDPROC previous = extras->Previous;
    switch (message) {
        case WM_GETDLGCODE:
            return ::CallWindowProcW(previous, edit, message, wParam, lParam) &
                   ~static_cast<LRESULT>(extras->DroppedCodes);
        case WM_KEYDOWN:
            if (wParam == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                ::SendMessageW(edit, EM_SETSEL, 0, -1);
                return 0;
            }
            [[fallthrough]];
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // A key the filter takes never reaches the edit's own handling, so it cannot move the
            // caret as well.
            if (extras->Keys && extras->Keys(message, wParam)) return 0;
            break;
        case WM_CHAR:
            if (wParam == 1) return 0;  // Ctrl+A's character: handled above, no beep
            break;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            ::SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
            delete extras;
            break;
        default:
            break;
    }
    return ::CallWindowProcW(previous, edit, message, wParam, lParam);
}

}  // namespace

void RegisterWindowClasses(HINSTANCE instance) {
    // The static initialiser runs on the first call only; later calls register nothing, whatever
    // instance they pass.
    static const bool registered = [instance] {
        WNDCLASSEXW panel{};
        panel.cbSize = sizeof panel;
        panel.lpfnWndProc = PanelProc;
        panel.hInstance = instance;
        panel.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        // A class background given as a system colour must be its index plus one.
        panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        panel.lpszClassName = PanelClass;
        ::RegisterClassExW(&panel);

        WNDCLASSEXW label{};
        label.cbSize = sizeof label;
        label.lpfnWndProc = LabelProc;
        label.hInstance = instance;
        label.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        label.lpszClassName = LabelClass;
        ::RegisterClassExW(&label);
        return true;
    }();
    (void)registered;
}

HWND MakePanel(HWND parent, Rect at) {
    return MakeControl(PanelClass, "", WS_CLIPSIBLINGS, parent, at, 0, WS_EX_CONTROLPARENT);
}

HWND MakeLabel(HWND parent, std::string_view text, Rect at, UINT format) {
    HWND label = MakeControl(LabelClass, text, 0, parent, at);
    // Window creation carries only the text, so the format is put into the state that WM_NCCREATE
    // has already made.
    Update(label, [format](Label& state) {
        state.Format = format;
        return true;
    });
    return label;
}

void SetLabelText(HWND label, std::string_view text) {
    Update(label, [wide = ToUtf16(text)](Label& state) {
        if (state.Text == wide) return false;
        state.Text = wide;
        return true;
    });
}

void SetLabelTextColour(HWND label, Rgb colour) {
    Update(label, [colour](Label& state) {
        if (state.TextColour == ToColorRef(colour)) return false;
        state.TextColour = ToColorRef(colour);
        return true;
    });
}

void SetLabelBarColour(HWND label, Rgb colour) {
    Update(label, [colour](Label& state) {
        if (state.BarColour == ToColorRef(colour)) return false;
        state.BarColour = ToColorRef(colour);
        return true;
    });
}

void ExtendEdit(HWND edit, DWORD droppedCodes, KeyFilter keys) {
    // The extras must be in the user data before EditProc is installed, since it reads them at
    // every message; the previous procedure is known only once the swap returns it. Call this once
    // per field: a second call would record EditProc as its own predecessor and make it call
    // itself endlessly. The field's user data is taken by this and must not be used for anything
    // else.
    auto* extras = new EditExtras{nullptr, droppedCodes, std::move(keys)};
    ::SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(extras));
    extras->Previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
}

}  // namespace quenlo::win32ui
