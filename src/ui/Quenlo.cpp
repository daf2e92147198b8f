// Quenlo: the application title, the program's session, its five windows, the session's
// start-up (which finds the board) and the event loop, in that order. Without a board no window
// is ever shown and the program ends. A second Quenlo on the same computer ends before all of it.
#include <QApplication>

#include "acquisition/Board.h"
#include "app/ProgramSession.h"
#include "app/ProgramState.h"
#include "forms/MainWindowRules.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "ui/AlarmsUnit.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/Fields.h"
#include "ui/LiveViewUnit.h"
#include "ui/MainUnit.h"
#include "ui/PublishUnit.h"

int main(int argc, char* argv[]) {
    using namespace quenlo;
    // Held to the end of the run; another Quenlo that holds it has the board already.
    const auto instance = InstanceLock::Take();
    if (!instance) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing ends the program

    ProgramState state;  // everything the run keeps, made once and handed down
    state.DecimalSeparator = ui::RegionalDecimalSeparator();
    // The logs go to the folder Quenlo was started in, by its path: if that folder is removed
    // and made again, logging resumes there.
    state.LogFolder = CurrentFolder();
    IgnoreFileSizeSignal();
    ui::ErrorReport report;
    Board board(TrivDrv(), SystemClock(), state);
    const auto awake = SystemStayAwake();
    ProgramSession session(state, board, SystemClock(), report, *awake);
    ui::TMainForm MainForm(session);
    ui::TConfigForm ConfigForm(session);
    ui::TLiveViewForm LiveViewForm(session);
    ui::TAlarmsForm AlarmsForm(session);
    ui::TPublishForm PublishForm(session);
    if (!session.StartUp()) return 0;

    MainForm.show();
    return app.exec();
}
