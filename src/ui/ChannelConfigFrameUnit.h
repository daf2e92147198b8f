// One channel's row in the configuration window: its label, a Tare button and the scale field,
// which shows and edits the divisor (counts per unit) whose reciprocal is the channel's Scale.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "acquisition/Board.h"

namespace quenlo::ui {

class TChannelConfigFrame : public QWidget {
    Q_OBJECT
  public:
    static constexpr int RowWidth = 257;
    static constexpr int RowHeight = 33;

    TChannelConfigFrame(Board& board, QWidget* parent = nullptr);

    QLabel* ChLabel;
    QPushButton* TareButton;
    QLabel* Label1;
    QLineEdit* ScaleEdit;
    int32_t Channel = 0;

    // The label's two lines: "Channel", then the channel digit and the scan word's two digits.
    static QString Caption(int channel);

  public slots:
    void TareButtonClick();
    void ScaleEditChange();

  private:
    Board& board_;
};

}  // namespace quenlo::ui
