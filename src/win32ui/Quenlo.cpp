// Quenlo on Windows: the application title, the program's session, its five windows, the
// session's start-up (which finds the board) and the message loop, in that order. Without a board
// no window is ever shown and the program ends. A second Quenlo on the same computer brings the
// first one's window to the front and ends before all of it.
// clang-format off
#include <windows.h>
#include <commctrl.h>  // after windows.h, whose types it uses
// clang-format on


#include "acquisition/Board.h"
#include "app/ProgramSession.h"
#include "app/ProgramState.h"
#include "platform/Files.h"
#include "platform/FloatingPoint.h"
#include "platform/InstanceLock.h"
#include "platform/Regional.h"
#include "win32ui/AlarmsUnit.h"
#include "win32ui/ConfigUnit.h"
#include "win32ui/ErrorReport.h"
#include "win32ui/LiveViewUnit.h"
#include "win32ui/MainUnit.h"
#include "win32ui/PublishUnit.h"

namespace {

// Keys go through the dialog manager of the window they are typed into, so that Tab moves
// between the controls and Alt with a letter clicks the button it underlines: any of Quenlo's
// windows, the review windows opened meanwhile too.
int RunMessageLoop() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        quenlo::win32ui::TForm* form = root ? quenlo::win32ui::TForm::OfWindow(root) : nullptr;
        if (form && (form->TranslateKey(message) || ::IsDialogMessageW(root, &message)))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace quenlo;
    // Before any arithmetic: mingw-w64's start-up code leaves the x87 unit at 64-bit mantissas,
    // which would round some values differently from the Linux build.
    UseDoublePrecision();
    // Held to the end of the run; another Quenlo that holds it has the board already.
    const auto onlyQuenlo = InstanceLock::Take();
    if (!onlyQuenlo) {
        win32ui::TMainForm::BringRunningToFront();
        return 0;
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    ProgramState state;  // everything the run keeps, made once and handed down
    state.DecimalSeparator = SystemDecimalSeparator();
    // The logs go to the folder Quenlo was started in, by its path: if that folder is removed
    // and made again, logging resumes there.
    state.LogFolder = CurrentFolder();
    win32ui::ErrorReport report(instance);
    Board board(TrivDrv(), SystemClock(), state);
    const auto awake = SystemStayAwake();
    ProgramSession session(state, board, SystemClock(), report, *awake);
    win32ui::TMainForm MainForm(session, instance);
    win32ui::TConfigForm ConfigForm(session, instance);
    win32ui::TAlarmsForm AlarmsForm(session, instance);
    win32ui::TLiveViewForm LiveViewForm(session, instance);
    win32ui::TPublishForm PublishForm(session, instance);
    if (!session.StartUp()) return 0;

    ::ShowWindow(MainForm.Handle, SW_SHOWDEFAULT);
    return RunMessageLoop();
}
