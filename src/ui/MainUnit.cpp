#include "ui/MainUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <climits>

#include "ui/ConfigUnit.h"
#include "ui/Fields.h"
#include "ui/LiveViewUnit.h"

namespace quenlo::ui {

TMainForm::TMainForm(ProgramState& state, Board& board, Clock& clock, ErrorReport& report,
                     StayAwake& awake, QWidget* parent)
    : QWidget(parent),
      LogMemo(new QPlainTextEdit(this)),
      StatusLabel(new TStatusLine(this)),
      Panel1(new QWidget(this)),
      ConfigButton(new QPushButton(ConfigCaption, Panel1)),
      AcqButton(new QPushButton(StoppedButtons.AcqCaption, Panel1)),
      LiveViewButton(new QPushButton(LiveViewButtonCaption, Panel1)),
      NewLogButton(new QPushButton(NewLogCaption, Panel1)),
      PollTime(new QTimer(this)),
      Cycle(state, board, clock, *this, *this, awake),
      Handlers(Cycle, board, report),
      state_(state) {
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
    NewLogButton->setGeometry(ToQRect(mainwindow::NewLogButton));
    ShowButtons(StoppedButtons);

    setTabOrder(LogMemo, NewLogButton);
    setTabOrder(NewLogButton, ConfigButton);
    setTabOrder(ConfigButton, AcqButton);
    setTabOrder(AcqButton, LiveViewButton);

    PollTime->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    PollTime->setInterval(1);

    connect(ConfigButton, &QPushButton::clicked, this, &TMainForm::ConfigButtonClick);
    connect(AcqButton, &QPushButton::clicked, this, &TMainForm::AcquireButtonClicked);
    connect(LiveViewButton, &QPushButton::clicked, this, &TMainForm::LiveViewButtonClick);
    connect(NewLogButton, &QPushButton::clicked, this, [this] { Handlers.NewLogButtonClick(); });
    connect(PollTime, &QTimer::timeout, this, &TMainForm::PollTimeTimer);
}

void TMainForm::FormCreate() {
    if (!Handlers.FindBoard(*this)) {
        setWindowTitle(NoBoardTitle);
        ShowMainForm = false;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    QPalette palette = StatusLabel->palette();
    palette.setColor(QPalette::Window, ToQColor(StatusBarColour));
    palette.setColor(QPalette::WindowText, ToQColor(StatusStartTextColour));
    StatusLabel->setPalette(palette);
}

void TMainForm::HideConfigWindow() {
    if (ConfigForm) ConfigForm->hide();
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

void TMainForm::ShowAcquiring() {
    ShowButtons(AcquiringButtons);
}

void TMainForm::ShowStopped() {
    ShowButtons(StoppedButtons);
}

void TMainForm::ShowButtons(const ButtonStates& buttons) {
    ConfigButton->setEnabled(buttons.ConfigEnabled);
    NewLogButton->setEnabled(buttons.NewLogEnabled);
    AcqButton->setText(buttons.AcqCaption);
    Handlers.AcqClick = buttons.AcqClick;
}

void TMainForm::ShowRecordCount(int32_t count) {
    StatusLabel->setText(QString::fromStdString(RecordCountText(count)));
}

void TMainForm::Append(const std::string& line) {
    LogMemo->appendPlainText(QString::fromStdString(line));
}

void TMainForm::ConfigButtonClick() {
    if (!ConfigForm) return;
    ConfigForm->show();
    ConfigForm->raise();
    ConfigForm->activateWindow();
}

void TMainForm::AcquireButtonClicked() {
    Handlers.AcquireButtonClicked(ConfigForm);
    if (LiveViewForm) LiveViewForm->Refresh(true);  // Acquire starts it afresh, Stop ends it
}

void TMainForm::AcqButtonClick() {
    Handlers.AcqButtonClick(ConfigForm);
}

void TMainForm::StopButtonClick() {
    Handlers.StopButtonClick();
}

void TMainForm::LiveViewButtonClick() {
    if (LiveViewForm) LiveViewForm->ShowAndRaise();
}

void TMainForm::PollTimeTimer() {
    if (const auto colour = Handlers.PollTimeTimer(Fade)) SetStatusTextColour(ToQColor(*colour));
    if (LiveViewForm) LiveViewForm->Refresh();
}

void TMainForm::SetStatusTextColour(const QColor& colour) {
    if (StatusLabel->palette().color(QPalette::WindowText) == colour) return;
    QPalette palette = StatusLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    StatusLabel->setPalette(palette);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    Handlers.FormClose();
    if (ConfigForm) ConfigForm->hide();
    if (LiveViewForm) LiveViewForm->hide();
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) state_.DecimalSeparator = RegionalDecimalSeparator();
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
