#include "ui/MainUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <climits>

#include "platform/Regional.h"
#include "ui/ConfigUnit.h"
#include "ui/ErrorReport.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

// The window's design size is 337 x 188 with its frame; this is the inside of that frame.
constexpr int ClientWidth = 329;
constexpr int ClientHeight = 161;
constexpr int StatusHeight = 17;
constexpr int PanelHeight = 41;
constexpr int ButtonWidth = 97;
constexpr int ButtonHeight = 25;
// New Log Now keeps the distance from the right edge it has in the design size.
constexpr int NewLogRightGap = ClientWidth - 224 - ButtonWidth;
constexpr int FadeSteps = 51;
constexpr int FadeStep = 5;  // 51 x 5 = 255, white

}  // namespace

TMainForm::TMainForm(Board& board, Clock& clock, QWidget* parent)
    : QWidget(parent),
      LogMemo(new QPlainTextEdit(this)),
      StatusLabel(new TStatusLine(this)),
      Panel1(new QWidget(this)),
      ConfigButton(new QPushButton("&Configure", Panel1)),
      AcqButton(new QPushButton("&Acquire", Panel1)),
      NewLogButton(new QPushButton("&New Log Now", Panel1)),
      PollTime(new QTimer(this)),
      Log(*this, clock),
      Cycle(board, Log, clock, *this, *this),
      board_(board) {
    setWindowTitle(ApplicationTitle);
    setFont(WindowFont());
    resize(ClientWidth, ClientHeight);

    LogMemo->setReadOnly(true);
    // Read-only, but the operator can still select and copy the messages.
    LogMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LogMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setTabChangesFocus(true);

    ConfigButton->setGeometry(8, 8, ButtonWidth, ButtonHeight);
    AcqButton->setGeometry(112, 8, ButtonWidth, ButtonHeight);
    NewLogButton->setGeometry(224, 8, ButtonWidth, ButtonHeight);
    NewLogButton->setEnabled(false);

    setTabOrder(LogMemo, NewLogButton);
    setTabOrder(NewLogButton, ConfigButton);
    setTabOrder(ConfigButton, AcqButton);

    PollTime->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5% early
    PollTime->setInterval(1);

    connect(ConfigButton, &QPushButton::clicked, this, &TMainForm::ConfigButtonClick);
    connect(AcqButton, &QPushButton::clicked, this, [this] {
        if (clickStops_)
            StopButtonClick();
        else
            AcqButtonClick();
    });
    connect(NewLogButton, &QPushButton::clicked, this, &TMainForm::NewLogButtonClick);
    connect(PollTime, &QTimer::timeout, this, &TMainForm::PollTimeTimer);
}

void TMainForm::FormCreate() {
    if (!board_.Discover()) {
        setWindowTitle("Quenlo - No DQ-7300 Found");
        ShowMainForm = false;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    QPalette palette = StatusLabel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    StatusLabel->setPalette(palette);
    Append("Vortane slice in Windows for Mervale");
    Append("Acquires from a DQ-7300 and logs to .CSV");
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
    ConfigButton->setEnabled(false);
    NewLogButton->setEnabled(true);
    AcqButton->setText("&Stop");
    clickStops_ = true;
}

void TMainForm::ShowStopped() {
    ConfigButton->setEnabled(true);
    NewLogButton->setEnabled(false);
    AcqButton->setText("&Acquire");
    clickStops_ = false;
}

void TMainForm::ShowRecordCount(int32_t count) {
    StatusLabel->setText("Got Data x" + QString::number(count));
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

void TMainForm::AcqButtonClick() {
    RunHandler([this] {
        if (ConfigForm) Cycle.Start(ConfigForm->IntervalPosition(), ConfigForm->IntervalText());
    });
}

void TMainForm::StopButtonClick() {
    RunHandler([this] { Cycle.Stop(); });
}

void TMainForm::NewLogButtonClick() {
    RunHandler([this] { Log.NewLog(); });
}

void TMainForm::PollTimeTimer() {
    bool completed = false;
    if (RunHandler([&] { completed = Cycle.Tick(); })) Fade(completed);
}

void TMainForm::Fade(bool recordWritten) {
    if (recordWritten) {
        FadeLevel = FadeSteps;
    } else if (FadeLevel == 0) {
        return;
    } else {
        --FadeLevel;
    }
    const int grey = FadeStep * FadeLevel;
    SetStatusTextColour(QColor(grey, grey, grey));
}

void TMainForm::SetStatusTextColour(const QColor& colour) {
    if (StatusLabel->palette().color(QPalette::WindowText) == colour) return;
    QPalette palette = StatusLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    StatusLabel->setPalette(palette);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { board_.IdleBoard(); });
    if (ConfigForm) ConfigForm->hide();
    event->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) DecimalSeparator = RegionalDecimalSeparator();
    QWidget::changeEvent(event);
}

// The three parts are docked by hand rather than by a layout: the status text changes with every
// record, and in a layout each change would lay the whole window out again.
void TMainForm::resizeEvent(QResizeEvent* event) {
    const int w = width();
    const int h = height();
    Panel1->setGeometry(0, h - PanelHeight, w, PanelHeight);
    StatusLabel->setGeometry(0, h - PanelHeight - StatusHeight, w, StatusHeight);
    LogMemo->setGeometry(0, 0, w, std::max(0, h - PanelHeight - StatusHeight));
    NewLogButton->move(w - NewLogRightGap - ButtonWidth, 8);
    QWidget::resizeEvent(event);
}

}  // namespace quenlo::ui
