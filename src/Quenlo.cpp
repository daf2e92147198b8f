// Quenlo: the application title, the main window (whose creation finds the board), the
// configuration window, and the event loop, in that order. Without a board the event loop ends at
// once and no window is ever shown. A second Quenlo on the same computer ends before all of it.
#include <QApplication>

#include "acquisition/Board.h"
#include "app/ProgramState.h"
#include "forms/MainWindowRules.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/Fields.h"
#include "ui/LiveViewUnit.h"
#include "ui/MainUnit.h"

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
    ui::TMainForm MainForm(state, board, SystemClock(), report);
    MainForm.FormCreate();
    ui::TConfigForm ConfigForm(state, board, report);
    ConfigForm.FormCreate();
    MainForm.SetConfigForm(&ConfigForm);
    LiveViewData liveView;  // takes every record, whether its window is open or not
    MainForm.Cycle.AddRecordTaker(liveView);
    ui::TLiveViewForm LiveViewForm(liveView, state);
    MainForm.SetLiveViewForm(&LiveViewForm);

    if (MainForm.ShowMainForm) MainForm.show();
    return app.exec();
}
