// The note's small window, opened by Note... in the Live View: a line above one field of up to
// NoteMostCharacters, OK (Enter) and Cancel (Escape). Modal, in a loop of its own that goes on
// dispatching the program's messages, so that the acquisition's ticks go on while it is open.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenlo::ui {

class TNoteForm : public QDialog {
    Q_OBJECT
  public:
    explicit TNoteForm(QWidget* parent = nullptr);

    QLabel* Prompt;
    QLineEdit* NoteEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

}  // namespace quenlo::ui
