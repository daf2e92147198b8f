// The system's save dialog answered with real keys, as an operator would: a button that opens it
// clicked, and a timer that finds the dialog once it is up types a name into its field and
// presses Enter, or presses Escape. The dialog runs its own loop meanwhile, so the timers go on.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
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

// While it lives, answers the next question box (the save dialog's, before a file is replaced):
// Yes clicked, or Escape, for No, after which the save dialog still open is left with Escape too.
class QuestionAnswer {
  public:
    explicit QuestionAnswer(bool yes) : yes_(yes) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    // The question asked, once it was.
    const QString& Text() const { return text_; }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        timer_.stop();
        text_ = box->text();
        if (yes_) return QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Escape);
        QTimer::singleShot(0, &timer_, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }

    bool yes_;
    QTimer timer_;
    QString text_;
};

}  // namespace quenlo::test
