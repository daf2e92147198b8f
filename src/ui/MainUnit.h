// The main window: where the program starts, where the operator starts and stops acquisition and
// begins new log files, and where every message appears. It owns the acquisition timer and gives
// the acquisition cycle the window operations and the message log it needs. What the window
// shows when is decided by the core's main window rules; this class applies them to Qt widgets.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "acquisition/Board.h"
#include "app/AcquisitionCycle.h"
#include "app/MainFormHandlers.h"
#include "app/ProgramState.h"
#include "app/WindowOperations.h"
#include "forms/MainWindowRules.h"
#include "platform/MessageLog.h"
#include "platform/StayAwake.h"
#include "ui/ErrorReport.h"
#include "ui/StatusLine.h"

namespace quenlo::ui {

class TConfigForm;
class TLiveViewForm;

class TMainForm : public QWidget, public WindowOperations, public MessageLog {
    Q_OBJECT
  public:
    TMainForm(ProgramState& state, Board& board, Clock& clock, ErrorReport& report,
              StayAwake& awake = SystemStayAwake(), QWidget* parent = nullptr);

    // Start-up checks: finds the board; without one, marks the window not to be shown and asks
    // the application to end, silently.
    void FormCreate();
    void SetConfigForm(TConfigForm* config) { ConfigForm = config; }
    void SetLiveViewForm(TLiveViewForm* view) { LiveViewForm = view; }

    bool ShowMainForm = true;
    TConfigForm* ConfigForm = nullptr;
    TLiveViewForm* LiveViewForm = nullptr;

    QPlainTextEdit* LogMemo;
    TStatusLine* StatusLabel;
    QWidget* Panel1;
    QPushButton* ConfigButton;
    QPushButton* AcqButton;
    QPushButton* LiveViewButton;
    QPushButton* NewLogButton;
    QTimer* PollTime;
    StatusFade Fade;

    AcquisitionCycle Cycle;
    MainFormHandlers<ErrorReport> Handlers;

    // WindowOperations
    void HideConfigWindow() override;
    void SetPollTimeInterval(uint32_t milliseconds) override;
    void EnablePollTime(bool enabled) override;
    void ShowAcquiring() override;
    void ShowStopped() override;
    void ShowRecordCount(int32_t count) override;
    // MessageLog
    void Append(const std::string& line) override;

  public slots:
    void ConfigButtonClick();
    // The one acquire button's click, switched with its caption: AcqButtonClick or
    // StopButtonClick.
    void AcquireButtonClicked();
    void AcqButtonClick();
    void StopButtonClick();
    void LiveViewButtonClick();
    void PollTimeTimer();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowButtons(const ButtonStates& buttons);
    void SetStatusTextColour(const QColor& colour);

    ProgramState& state_;
};

}  // namespace quenlo::ui
