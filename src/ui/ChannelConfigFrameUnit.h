// One channel's row in the configuration window: its label, a Tare button and the scale field,
// which shows and edits the divisor (counts per unit) whose reciprocal is the channel's Scale.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/ProgramSession.h"

namespace quenlo::ui {

class TChannelConfigFrame : public QWidget {
    Q_OBJECT
  public:
    // The row of channel `channel`, its field showing the channel's divisor.
    TChannelConfigFrame(ProgramSession& session, int channel, QWidget* parent = nullptr);

    QLabel* ChLabel;
    QPushButton* TareButton;
    QLabel* Label1;
    QLineEdit* ScaleEdit;
    const int32_t Channel;

  public slots:
    void TareButtonClick();
    void ScaleEditChange();

  private:
    ProgramSession& session_;
};

}  // namespace quenlo::ui
