#include "ui/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

std::function<void(const QString&)>& Presenter() {
    static std::function<void(const QString&)> presenter;
    return presenter;
}

void ShowBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

QString ReportText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') shown += '.';
    return shown;
}

void ShowErrorReport(const std::string& text) {
    static bool open = false;
    if (open) return;
    open = true;
    const QString shown = ReportText(text);
    try {
        if (Presenter())
            Presenter()(shown);
        else
            ShowBox(shown);
    } catch (...) {
        // The report is the last stop of a failure: nothing may leave it into Qt.
    }
    open = false;
}

void SetErrorPresenter(std::function<void(const QString&)> presenter) {
    Presenter() = std::move(presenter);
}

}  // namespace quenlo::ui
