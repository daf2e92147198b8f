#include "ui/AlarmsUnit.h"

#include <QCloseEvent>
#include <QPalette>

namespace quenlo::ui {

TAlarmsForm::TAlarmsForm(ProgramSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
    using namespace alarmswindow;
    setWindowTitle(AlarmsTitle);
    setFont(WindowFont());
    setAutoFillBackground(true);

    ChannelHeading = new QLabel(quenlo::AlarmChannelHeading, this);
    ChannelHeading->setGeometry(ToQRect(HeadingOver(ChannelLabel)));
    for (int f = 0; f < AlarmFieldCount; ++f) {
        FieldHeadings[f] = new QLabel(AlarmFieldHeadings[f], this);
        FieldHeadings[f]->setGeometry(ToQRect(HeadingOver(alarmswindow::Fields[f])));
    }
    StateHeading = new QLabel(AlarmStateHeading, this);
    StateHeading->setGeometry(ToQRect(HeadingOver(StateLabel)));

    // Made row by row, field by field, which is the order Tab takes them in.
    for (int c = 0; c < ChannelCount; ++c) {
        ChannelLabels[c] = new QLabel(QString::fromStdString(AlarmRowHeading(c)), this);
        ChannelLabels[c]->setGeometry(ToQRect(InRow(c, ChannelLabel)));
        for (int f = 0; f < AlarmFieldCount; ++f) {
            const auto field = static_cast<AlarmField>(f);
            QLineEdit* edit =
                new TEdit(QString::fromStdString(session_.AlarmFieldText(c, field)), this);
            edit->setGeometry(ToQRect(InRow(c, alarmswindow::Fields[f])));
            connect(edit, &QLineEdit::textChanged, this,
                    [this, c, field] { FieldChange(c, field); });
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, c, field] { FieldEntered(c, field); });
            Fields[c][f] = edit;
        }
        StateLabels[c] = new QLabel(this);
        StateLabels[c]->setGeometry(ToQRect(InRow(c, StateLabel)));
        StateLabels[c]->setIndent(4);
        StateLabels[c]->setAutoFillBackground(true);  // for the state's colours
    }
    AcknowledgeButton = new QPushButton(AcknowledgeCaption, this);
    AcknowledgeButton->setGeometry(ToQRect(alarmswindow::AcknowledgeButton));
    connect(AcknowledgeButton, &QPushButton::clicked, this,
            [this] { session_.AcknowledgeClick(); });

    setFocusProxy(Fields[0][0]);
    Fields[0][0]->setFocus();
    resize(ClientWidth, ClientHeight);
    ShowStates();
    session_.Attach(*this);
}

TAlarmsForm::~TAlarmsForm() {
    session_.Detach(*this);
}

void TAlarmsForm::ShowStates() {
    const Alarms& alarms = session_.AlarmStates();
    for (int c = 0; c < ChannelCount; ++c) {
        QLabel* label = StateLabels[c];
        const QString text = QString::fromStdString(session_.AlarmStateText(c));
        if (label->text() != text) label->setText(text);
        const auto colours = AlarmStateColours(alarms, c);
        if (!colours) {
            label->setPalette(QPalette());  // back to what the window gives
            continue;
        }
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, ToQColor(colours->Background));
        palette.setColor(QPalette::WindowText, ToQColor(colours->Text));
        label->setPalette(palette);
    }
}

void TAlarmsForm::FieldChange(int channel, AlarmField field) {
    QLineEdit* edit = Fields[channel][static_cast<int>(field)];
    SetFieldValid(edit, session_.AlarmFieldChange(channel, field, edit->text().toStdString()));
}

// A text that cannot be used stays as typed, maroon, and the setting as it was. One that can is
// shown as the setting now stands ("" in a deadband is "0"), and the channel's state with it: a
// limit moved under an alarm that stays on is no change the session says, but its number is in
// the state's text.
void TAlarmsForm::FieldEntered(int channel, AlarmField field) {
    QLineEdit* edit = Fields[channel][static_cast<int>(field)];
    if (!session_.AlarmFieldEntered(channel, field, edit->text().toStdString())) return;
    const QString shown = QString::fromStdString(session_.AlarmFieldText(channel, field));
    if (shown != edit->text()) edit->setText(shown);
    ShowStates();
}

void TAlarmsForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TAlarmsForm::showEvent(QShowEvent* event) {
    CentreOnFirstShow(*this, shownBefore_);
    QWidget::showEvent(event);
}

}  // namespace quenlo::ui
