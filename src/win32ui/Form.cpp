#include "win32ui/Form.h"

#include <string_view>

#include "platform/FloatingPoint.h"
#include "win32ui/Controls.h"
#include "win32ui/res/ResourceIds.h"

namespace quenlo::win32ui {

// The derived part is gone by now: the window's last messages go to the default procedure.
TForm::~TForm() {
    if (!Handle) return;
    ::SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
    ::DestroyWindow(Handle);
}

// The program's own icon at the size asked for, or the system's application icon in a program
// that carries none (the tests).
HICON TForm::ProgramIcon(HINSTANCE instance, int size) {
    if (HANDLE icon = ::LoadImageW(instance, MAKEINTRESOURCEW(QUENLO_ICON), IMAGE_ICON, size, size,
                                   LR_DEFAULTCOLOR))
        return static_cast<HICON>(icon);
    return ::LoadIconW(nullptr, IDI_APPLICATION);
}

TForm* TForm::OfWindow(HWND root) {
    // Every form's class is "Quenlo...Form"; other top-level windows (message boxes, the file
    // dialog) keep their own data where a form keeps itself.
    wchar_t name[64] = {};
    const int length = ::GetClassNameW(root, name, 64);
    const std::wstring_view className(name, length > 0 ? static_cast<size_t>(length) : 0);
    if (!className.starts_with(L"Quenlo") || !className.ends_with(L"Form")) return nullptr;
    return reinterpret_cast<TForm*>(::GetWindowLongPtrW(root, GWLP_USERDATA));
}

void TForm::Create(HINSTANCE instance, const wchar_t* windowClass, const char* caption, DWORD style,
                   int clientWidth, int clientHeight) {
    RegisterWindowClasses(instance);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = WindowProc;
    form.hInstance = instance;
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hIcon = ProgramIcon(instance, ::GetSystemMetrics(SM_CXICON));
    form.hIconSm = ProgramIcon(instance, ::GetSystemMetrics(SM_CXSMICON));
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = windowClass;
    ::RegisterClassExW(&form);  // fails harmlessly when registered before
    const SIZE outer = OuterSize(style, clientWidth, clientHeight);
    ::CreateWindowExW(ExStyle, windowClass, ToUtf16(caption).c_str(), style, CW_USEDEFAULT,
                      CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr, instance, this);
}

SIZE TForm::OuterSize(DWORD style, int clientWidth, int clientHeight) {
    // A scroll bar that shows only when needed is not part of the client area's design size.
    RECT outer{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&outer, style & ~WS_VSCROLL, FALSE, ExStyle);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void TForm::ShowAndRaise() {
    if (!shownBefore_) {
        shownBefore_ = true;
        RECT frame, screen;
        ::GetWindowRect(Handle, &frame);
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        ::SetWindowPos(Handle, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                       screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(Handle, SW_SHOW);
    ::SetForegroundWindow(Handle);
    ::BringWindowToTop(Handle);
}

void TForm::Hide() {
    ::ShowWindow(Handle, SW_HIDE);
}

LRESULT TForm::EditColours(HWND field, HDC dc, bool valid) {
    if (valid)
        return DefaultHandling(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(field));
    static const HBRUSH invalid = ::CreateSolidBrush(ToColorRef(InvalidFieldBackground));
    ::SetTextColor(dc, ToColorRef(InvalidFieldText));
    ::SetBkColor(dc, ToColorRef(InvalidFieldBackground));
    return reinterpret_cast<LRESULT>(invalid);
}

LRESULT TForm::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Handle, focus)) lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS:
            if (lastFocus_ && ::IsWindowEnabled(lastFocus_)) ::SetFocus(lastFocus_);
            return 0;
        case WM_NCDESTROY: {
            HWND window = Handle;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            Handle = nullptr;
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return ::DefWindowProcW(Handle, message, wParam, lParam);
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Every computation of a window of ours starts from a message through here (or through a
    // control of ours, which sets it too): the x87 unit at 53 bits and every exception masked,
    // whatever code of others ran since (a shell extension the file dialog loaded, a driver).
    UseDoublePrecision();
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Handle = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return ::DefWindowProcW(window, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

}  // namespace quenlo::win32ui
