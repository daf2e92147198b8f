#include "ui/MainUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <climits>

#include "ui/Fields.h"

namespace quenlo::ui {

TMainForm::TMainForm(ProgramSession& session, QWidget* parent)
    : QWidget(parent),
      LogMemo(new QPlainTextEdit(this)),
      StatusLabel(new TStatusLine(this)),
      Panel1(new QWidget(this)),
      ConfigButton(new QPushButton(ConfigCaption, Panel1)),
      AcqButton(new QPushButton(StoppedButtons.AcqCaption, Panel1)),
      LiveViewButton(new QPushButton(LiveViewButtonCaption, Panel1)),
      AlarmsButton(new QPushButton(AlarmsButtonCaption, Panel1)),
      PublishButton(new QPushButton(PublishButtonCaption, Panel1)),
      NewLogButton(new QPushButton(NewLogCaption, Panel1)),
      PollTime(new QTimer(this)),
      ReminderTime(new QTimer(this)),
      session_(session) {
    setWindowTitle(ApplicationTitle);
    setFont(WindowFont());
    resize(mainwindow::ClientWidth, mainwindow::ClientHeight);

    LogMemo->setReadOnly(true);
    // Read-only, but the operator can still select and copy the messages.
    LogMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LogMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setTabChangesFocus(true);

    ConfigButton->setGeometry(ToQRect(mainwindow::ConfigButton));
    AcqButton->setGeometry(ToQRect(mainwindow::AcqButton));
    LiveViewButton->setGeometry(ToQRect(mainwindow::LiveViewButton));
    AlarmsButton->setGeometry(ToQRect(mainwindow::AlarmsButton));
    PublishButton->setGeometry(ToQRect(mainwindow::PublishButton));
    NewLogButton->setGeometry(ToQRect(mainwindow::NewLogButton));

    setTabOrder(LogMemo, NewLogButton);
    setTabOrder(NewLogButton, ConfigButton);
    setTabOrder(ConfigButton, AcqButton);
    setTabOrder(AcqButton, LiveViewButton);
    setTabOrder(LiveViewButton, AlarmsButton);
    setTabOrder(AlarmsButton, PublishButton);

    PollTime->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    PollTime->setInterval(1);
    ReminderTime->setInterval(static_cast<int>(AlarmReminderMs));

    connect(ConfigButton, &QPushButton::clicked, this, [this] { session_.ConfigButtonClick(); });
    connect(AcqButton, &QPushButton::clicked, this, [this] { session_.AcquireButtonClicked(); });
    connect(LiveViewButton, &QPushButton::clicked, this,
            [this] { session_.LiveViewButtonClick(); });
    connect(AlarmsButton, &QPushButton::clicked, this, [this] { session_.AlarmsButtonClick(); });
    connect(PublishButton, &QPushButton::clicked, this, [this] { session_.PublishButtonClick(); });
    connect(NewLogButton, &QPushButton::clicked, this, [this] { session_.NewLogButtonClick(); });
    connect(PollTime, &QTimer::timeout, this, &TMainForm::PollTimeTimer);
    connect(ReminderTime, &QTimer::timeout, this, [this] { session_.ReminderTimer(); });
    session_.Attach(*this);
}

TMainForm::~TMainForm() {
    session_.Detach(*this);
}

void TMainForm::ShowNoBoard(const char* title) {
    setWindowTitle(title);  // never shown: the program ends before its event loop
}

void TMainForm::ShowTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

// Qt cannot stop an alert: the window manager ends it when the window is active again.
void TMainForm::Alert(bool on) {
    if (on) QApplication::alert(this, 0);
}

void TMainForm::Beep() {
    QApplication::beep();
}

void TMainForm::EnableReminder(bool enabled) {
    if (enabled)
        ReminderTime->start();  // afresh from now, when it was running
    else
        ReminderTime->stop();
}

void TMainForm::ShowStatusColours(Rgb bar, Rgb text) {
    QPalette palette = StatusLabel->palette();
    if (palette.color(QPalette::Window) == ToQColor(bar) &&
        palette.color(QPalette::WindowText) == ToQColor(text))
        return;
    palette.setColor(QPalette::Window, ToQColor(bar));
    palette.setColor(QPalette::WindowText, ToQColor(text));
    StatusLabel->setPalette(palette);
}

void TMainForm::SetPollTimeInterval(uint32_t milliseconds) {
    PollTime->setInterval(static_cast<int>(std::min<uint32_t>(milliseconds, INT_MAX)));
}

void TMainForm::EnablePollTime(bool enabled) {
    if (enabled)
        PollTime->start();
    else
        PollTime->stop();
}

void TMainForm::ShowButtons(const ButtonStates& buttons) {
    ConfigButton->setEnabled(buttons.ConfigEnabled);
    NewLogButton->setEnabled(buttons.NewLogEnabled);
    AcqButton->setText(buttons.AcqCaption);
}

void TMainForm::ShowStatusText(const std::string& text) {
    StatusLabel->setText(QString::fromStdString(text));
}

void TMainForm::Append(const std::string& line) {
    LogMemo->appendPlainText(QString::fromStdString(line));
}

void TMainForm::PollTimeTimer() {
    session_.PollTimeTimer();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    session_.FormClose();
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        session_.DecimalSeparatorChanged(RegionalDecimalSeparator());
    QWidget::changeEvent(event);
}

// The three parts are docked by hand rather than by a layout: the status text changes with every
// record, and in a layout each change would lay the whole window out again.
void TMainForm::resizeEvent(QResizeEvent* event) {
    const MainWindowDocking dock = DockMainWindow(width(), height());
    Panel1->setGeometry(ToQRect(dock.Panel1));
    StatusLabel->setGeometry(ToQRect(dock.StatusLabel));
    LogMemo->setGeometry(ToQRect(dock.LogMemo));
    NewLogButton->setGeometry(ToQRect(dock.NewLogButton));
    QWidget::resizeEvent(event);
}

}  // namespace quenlo::ui
