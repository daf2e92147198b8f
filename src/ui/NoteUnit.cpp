#include "ui/NoteUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "forms/LiveViewRules.h"
#include "ui/Fields.h"

namespace quenlo::ui {

TNoteForm::TNoteForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(NoteTitle);
    setFont(WindowFont());
    setModal(true);
    Prompt = new QLabel(NotePrompt, this);
    NoteEdit = new TEdit(this);
    NoteEdit->setMaxLength(NoteMostCharacters);
    NoteEdit->setMinimumWidth(360);
    Prompt->setBuddy(NoteEdit);
    OkButton = new QPushButton(NoteOkCaption, this);
    OkButton->setDefault(true);  // Enter in the field
    CancelButton = new QPushButton(NoteCancelCaption, this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);  // Escape too

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(NoteEdit);
    layout->addLayout(buttons);
    NoteEdit->setFocus();
}

}  // namespace quenlo::ui
