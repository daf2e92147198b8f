// The main window: where the program starts, where the operator starts and stops acquisition and
// begins new log files, and where every message appears. It owns the acquisition timer and gives
// the acquisition cycle the window operations and the message log it needs.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "acquisition/AcquisitionCycle.h"
#include "acquisition/Board.h"
#include "acquisition/WindowOperations.h"
#include "datalog/DataLog.h"
#include "platform/MessageLog.h"
#include "ui/StatusLine.h"

namespace quenlo::ui {

class TConfigForm;

class TMainForm : public QWidget, public WindowOperations, public MessageLog {
    Q_OBJECT
  public:
    TMainForm(Board& board, Clock& clock, QWidget* parent = nullptr);

    // Start-up checks: finds the board; without one, marks the window not to be shown and asks
    // the application to end, silently.
    void FormCreate();
    void SetConfigForm(TConfigForm* config) { ConfigForm = config; }

    bool ShowMainForm = true;
    TConfigForm* ConfigForm = nullptr;

    QPlainTextEdit* LogMemo;
    TStatusLine* StatusLabel;
    QWidget* Panel1;
    QPushButton* ConfigButton;
    QPushButton* AcqButton;
    QPushButton* NewLogButton;
    QTimer* PollTime;
    // Brightness of the status text: 51 (white) right after a record, down to 0 (black).
    uint8_t FadeLevel = 0;

    DataLog Log;
    AcquisitionCycle Cycle;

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
    void AcqButtonClick();
    void StopButtonClick();
    void NewLogButtonClick();
    void PollTimeTimer();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Fade(bool recordWritten);
    void SetStatusTextColour(const QColor& colour);

    Board& board_;
    // The acquire button's click runs AcqButtonClick when stopped and StopButtonClick when
    // acquiring; ShowAcquiring and ShowStopped switch it with the caption.
    bool clickStops_ = false;
};

}  // namespace quenlo::ui
