#include "ui/ErrorReport.h"

#include <QMessageBox>

#include "forms/MainWindowRules.h"

namespace quenlo::ui {

void ErrorReport::Show(const std::string& failure) {
    if (reports_.Raise(failure))
        QMetaObject::invokeMethod(this, &ErrorReport::ShowPending, Qt::QueuedConnection);
}

// The box runs an event loop of its own: the timer's ticks go on under it, and a failure they
// raise meanwhile is shown by this loop once the box is dismissed.
void ErrorReport::ShowPending() {
    while (const auto text = reports_.Next()) {
        const QString shown = QString::fromStdString(*text);
        try {
            if (presenter_) {
                presenter_(shown);
            } else {
                QMessageBox box(QMessageBox::Critical, ApplicationTitle, shown, QMessageBox::Ok);
                box.setWindowModality(Qt::ApplicationModal);
                box.exec();
            }
        } catch (...) {
            // The report is the last stop of a failure: nothing may leave it into Qt.
        }
        reports_.Dismissed();
    }
}

}  // namespace quenlo::ui
