#include "ui/PublishUnit.h"

#include <QCloseEvent>

namespace quenlo::ui {

// The publisher's words are taken twice a second: an outage is said soon after it begins, and
// the queue's count on the state line moves while the operator looks at it.
constexpr int PublishTimeMs = 500;

TPublishForm::TPublishForm(ProgramSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window),
      PublishBox(nullptr),
      StateLine(nullptr),
      PublishTime(new QTimer(this)),
      session_(session) {
    using namespace publishwindow;
    setWindowTitle(PublishTitle);
    setFont(WindowFont());
    setAutoFillBackground(true);

    // Made row by row, which is the order Tab takes them in; Alt and a label's letter goes to its
    // field.
    for (int f = 0; f < PublishFieldCount; ++f) {
        const auto field = static_cast<PublishField>(f);
        Labels[f] = new QLabel(PublishFieldCaptions[f], this);
        Labels[f]->setGeometry(ToQRect(Label(f)));
        QLineEdit* edit = new TEdit(QString::fromStdString(session_.PublishFieldText(field)), this);
        edit->setGeometry(ToQRect(Field(f)));
        // Masked, and with it neither copied nor dragged out by Qt.
        if (field == PublishField::Password) edit->setEchoMode(QLineEdit::Password);
        Labels[f]->setBuddy(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, field] { FieldChange(field); });
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { FieldEntered(field); });
        Fields[f] = edit;
    }
    PublishBox = new QCheckBox(PublishTickCaption, this);
    PublishBox->setGeometry(ToQRect(publishwindow::PublishBox));
    // The operator's click alone: the box shown again from the session's answer is no click.
    connect(PublishBox, &QCheckBox::clicked, this, [this](bool checked) {
        PublishBox->setChecked(session_.PublishTicked(checked));
        ShowPublishState();
    });
    StateLine = new QLabel(this);
    StateLine->setGeometry(ToQRect(publishwindow::StateLine));

    PublishTime->setInterval(PublishTimeMs);
    connect(PublishTime, &QTimer::timeout, this, &TPublishForm::PublishTimeTimer);

    setFocusProxy(Fields[0]);
    Fields[0]->setFocus();
    resize(ClientWidth, ClientHeight);
    ShowPublishState();
    session_.Attach(*this);
}

TPublishForm::~TPublishForm() {
    session_.Detach(*this);
}

void TPublishForm::ShowPublishState() {
    const bool publishing = session_.Publishing();
    if (PublishBox->isChecked() != publishing) PublishBox->setChecked(publishing);
    const QString text = QString::fromStdString(session_.PublishStateText());
    if (StateLine->text() != text) StateLine->setText(text);
    // A stopped run has no PollTime ticks to take the publisher's lines, and an unticked one
    // says its end a moment later: this timer runs while the session has words to come.
    const bool wanted = session_.PublishTimerWanted();
    if (wanted && !PublishTime->isActive())
        PublishTime->start();
    else if (!wanted && PublishTime->isActive())
        PublishTime->stop();
}

void TPublishForm::PublishTimeTimer() {
    session_.PublishTimer();
}

void TPublishForm::FieldChange(PublishField field) {
    QLineEdit* edit = Fields[static_cast<int>(field)];
    SetFieldValid(edit, session_.PublishFieldChange(field, edit->text().toStdString()));
}

// A text that cannot be used stays as typed, maroon, and the setting as it was; one that can is
// the setting from now on (and, while publishing, connected with afresh).
void TPublishForm::FieldEntered(PublishField field) {
    QLineEdit* edit = Fields[static_cast<int>(field)];
    session_.PublishFieldEntered(field, edit->text().toStdString());
    ShowPublishState();
}

void TPublishForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TPublishForm::showEvent(QShowEvent* event) {
    CentreOnFirstShow(*this, shownBefore_);
    QWidget::showEvent(event);
}

}  // namespace quenlo::ui
