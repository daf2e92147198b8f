// The main window: where the program starts, where the operator starts and stops acquisition and
// begins new log files, and where every message appears. It owns the acquisition timer and shows
// what the program's session gives it; every click and tick goes to the session.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/ProgramSession.h"
#include "app/SessionWindows.h"
#include "ui/StatusLine.h"

namespace quenlo::ui {

class TMainForm : public QWidget, public MainWindow {
    Q_OBJECT
  public:
    explicit TMainForm(ProgramSession& session, QWidget* parent = nullptr);
    ~TMainForm() override;

    QPlainTextEdit* LogMemo;
    TStatusLine* StatusLabel;
    QWidget* Panel1;
    QPushButton* ConfigButton;
    QPushButton* AcqButton;
    QPushButton* LiveViewButton;
    QPushButton* AlarmsButton;
    QPushButton* PublishButton;
    QPushButton* NewLogButton;
    QTimer* PollTime;
    QTimer* ReminderTime;  // runs while an alarm is not acknowledged

    // MainWindow
    void SetPollTimeInterval(uint32_t milliseconds) override;
    void EnablePollTime(bool enabled) override;
    void ShowButtons(const ButtonStates& buttons) override;
    void ShowStatusText(const std::string& text) override;
    void ShowStatusColours(Rgb bar, Rgb text) override;
    void ShowNoBoard(const char* title) override;
    void ShowTitle(const std::string& title) override;
    void Alert(bool on) override;
    void Beep() override;
    void EnableReminder(bool enabled) override;
    void Append(const std::string& line) override;

  public slots:
    void PollTimeTimer();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ProgramSession& session_;
};

}  // namespace quenlo::ui
