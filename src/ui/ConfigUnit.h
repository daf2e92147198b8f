// The configuration window: the acquisition interval, by typing, by the arrows and by the Up and
// Down keys, and one row per channel with its Tare button and divisor. Every change takes effect
// at once; nothing is saved. It is hidden, never destroyed, when closed.
//
// The interval lives in two forms kept in step: the position of IntervalUpDown (tenths of a
// second, 1 to 3600), which sets the scan schedule, and the text of IntervalEdit (seconds), which
// sets the timer. A text within range is left as typed, so the two may differ by up to 0.05 s.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>
#include <string>

#include "acquisition/Board.h"
#include "ui/UpDown.h"

namespace quenlo::ui {

class TConfigForm : public QWidget {
    Q_OBJECT
  public:
    explicit TConfigForm(Board& board, QWidget* parent = nullptr);
    ~TConfigForm() override;

    // Builds the 13 channel rows and zeroes every tare; once, at program start.
    void FormCreate();

    int IntervalPosition() const { return IntervalUpDown->Position(); }
    std::string IntervalText() const { return IntervalEdit->text().toStdString(); }

    QLabel* Label1;
    QWidget* IntervalPanel;
    QLineEdit* IntervalEdit;
    TUpDown* IntervalUpDown;
    QLabel* Label2;
    QScrollArea* Scroller;

  public slots:
    void IntervalUpDownClick();
    void IntervalEditChange();

  protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IntervalEditKeyDown(int key);
    bool IntervalEditKeyUp(int key);

    Board& board_;
    QWidget* contents_;
    bool shownBefore_ = false;
};

}  // namespace quenlo::ui
