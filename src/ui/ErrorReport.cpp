#include "ui/ErrorReport.h"

#include <QMessageBox>

#include "forms/MainWindowRules.h"

namespace quenlo::ui {

void ErrorReport::Show(const std::string& failure) {
    if (!reports_.Open()) return;
    const QString shown = QString::fromStdString(ReportText(failure));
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
    reports_.Closed();
}

}  // namespace quenlo::ui
