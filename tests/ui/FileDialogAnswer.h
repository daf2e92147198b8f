// The system's save dialog answered with real keys, as an operator would: a button that opens it
// clicked, and a timer that finds the dialog once it is up types a name into its field and
// presses Enter, or presses Escape. The dialog runs its own loop meanwhile, so the timers go on.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace quenlo::test {

// What the dialog showed before it was answered.
struct FileDialogSeen {
    bool Answered = false;
    QString Title;
    QString Offered;  // the whole path it offered
    QString Filter;   // the filter chosen in it
};

// Clicks `button` and answers the file dialog it opens: `name` typed over the offered one and
// Enter, or Escape where `name` is empty; `meanwhile` is done while the dialog is open.
inline FileDialogSeen AnswerFileDialog(QAbstractButton* button, const QString& name,
                                       const std::function<void()>& meanwhile = {}) {
    FileDialogSeen seen;
    std::function<void()> find = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return QTimer::singleShot(10, find);
        seen.Title = dialog->windowTitle();
        seen.Offered = dialog->selectedFiles().value(0);
        seen.Filter = dialog->selectedNameFilter();
        if (meanwhile) meanwhile();
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name.isEmpty() || field == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            field->selectAll();
            QTest::keyClicks(field, name);
            QTest::keyClick(field, Qt::Key_Return);
        }
        seen.Answered = true;
    };
    QTimer::singleShot(0, find);
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < 300 && !seen.Answered; ++i) QTest::qWait(10);
    return seen;
}

}  // namespace quenlo::test
