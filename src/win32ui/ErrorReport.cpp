#include "win32ui/ErrorReport.h"

#include "forms/MainWindowRules.h"
#include "win32ui/Controls.h"

namespace quenlo::win32ui {
namespace {

constexpr const wchar_t* ReportClass = L"QuenloErrorReport";
constexpr UINT ShowPendingMessage = WM_APP + 1;

}  // namespace

ErrorReport::ErrorReport(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = ReportClass;
    ::RegisterClassExW(&windowClass);  // fails harmlessly when registered before
    window_ = ::CreateWindowExW(0, ReportClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                                nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ErrorReport::~ErrorReport() {
    ::DestroyWindow(window_);
}

void ErrorReport::Show(const std::string& failure) {
    if (reports_.Raise(failure)) ::PostMessageW(window_, ShowPendingMessage, 0, 0);
}

// The box runs a modal loop of its own, which goes on dispatching the timer's ticks and every
// other window's messages; a failure they raise meanwhile is shown by this loop once the box is
// dismissed. Task-modal: both windows of the program wait for OK, as with one application-modal
// box.
void ErrorReport::ShowPending() {
    while (const auto text = reports_.Next()) {
        ::MessageBoxW(nullptr, ToUtf16(*text).c_str(), ToUtf16(ApplicationTitle).c_str(),
                      MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        reports_.Dismissed();
    }
}

LRESULT CALLBACK ErrorReport::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ShowPendingMessage) {
        if (auto* report =
                reinterpret_cast<ErrorReport*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            report->ShowPending();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quenlo::win32ui
