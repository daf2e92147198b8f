// Quenlo: the application title, the main window (whose creation finds the board), the
// configuration window, and the event loop, in that order. Without a board the event loop ends at
// once and no window is ever shown.
#include <QApplication>

#include "acquisition/Board.h"
#include "platform/Regional.h"
#include "ui/ConfigUnit.h"
#include "ui/Fields.h"
#include "ui/MainUnit.h"

int main(int argc, char* argv[]) {
    using namespace quenlo;
    QApplication app(argc, argv);
    QApplication::setApplicationName(ui::ApplicationTitle);
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing ends the program
    DecimalSeparator = ui::RegionalDecimalSeparator();

    Board board(TrivDrv(), SystemClock());
    ui::TMainForm MainForm(board, SystemClock());
    MainForm.FormCreate();
    ui::TConfigForm ConfigForm(board);
    ConfigForm.FormCreate();
    MainForm.SetConfigForm(&ConfigForm);

    if (MainForm.ShowMainForm) MainForm.show();
    return app.exec();
}
