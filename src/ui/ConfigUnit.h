// The configuration window: the acquisition interval, by typing, by the arrows and by the Up and
// Down keys, and one row per channel with its Tare button and divisor. Every change takes effect
// at once; nothing is saved. It is hidden, never destroyed, when closed. What a change does is
// decided by the interval setting and the channel rows of the core; this window shows it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>
#include <array>
#include <string>

#include "acquisition/Board.h"
#include "app/ProgramState.h"
#include "forms/IntervalSetting.h"
#include "ui/ErrorReport.h"
#include "ui/UpDown.h"

namespace quenlo::ui {

class TChannelConfigFrame;

class TConfigForm : public QWidget {
    Q_OBJECT
  public:
    TConfigForm(ProgramState& state, Board& board, ErrorReport& report, QWidget* parent = nullptr);

    // Builds the 13 channel rows and zeroes every tare; once, at program start.
    void FormCreate();

    int IntervalPosition() const { return Interval.Position(); }
    std::string IntervalText() const { return Interval.Text(); }

    IntervalSetting Interval;

    QLabel* Label1;
    QWidget* IntervalPanel;
    QLineEdit* IntervalEdit;
    TUpDown* IntervalUpDown;
    QLabel* Label2;
    QScrollArea* Scroller;
    // The channel rows, owned by this window through Qt's parent chain.
    std::array<TChannelConfigFrame*, ChannelCount> Frames{};

  public slots:
    void IntervalUpDownClick(int step);
    void IntervalEditChange();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowInterval();

    ProgramState& state_;
    Board& board_;
    ErrorReport& report_;
    QWidget* contents_;
    bool shownBefore_ = false;
};

}  // namespace quenlo::ui
