#include "ui/ChannelConfigFrameUnit.h"

#include "forms/ChannelRow.h"
#include "ui/Fields.h"

namespace quenlo::ui {

TChannelConfigFrame::TChannelConfigFrame(ProgramState& state, Board& board, ErrorReport& report,
                                         int channel, QWidget* parent)
    : QWidget(parent),
      ChLabel(new QLabel(
          QString::fromStdString(ChannelCaption(channel, state.Channels[channel].ConfigWord)),
          this)),
      TareButton(new QPushButton(row::TareCaption, this)),
      Label1(new QLabel(row::ScaleCaption, this)),
      ScaleEdit(new TEdit(this)),
      Channel(channel),
      state_(state),
      board_(board),
      report_(report) {
    setFixedHeight(row::Height);
    setMinimumWidth(row::Width);
    ChLabel->setGeometry(ToQRect(row::ChLabel));
    ChLabel->setAlignment(Qt::AlignCenter);
    TareButton->setGeometry(ToQRect(row::TareButton));
    Label1->setGeometry(ToQRect(row::ScaleLabel));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ScaleEdit->setGeometry(ToQRect(row::ScaleEdit));
    setTabOrder(TareButton, ScaleEdit);
    connect(TareButton, &QPushButton::clicked, this, &TChannelConfigFrame::TareButtonClick);
    connect(ScaleEdit, &QLineEdit::textChanged, this, &TChannelConfigFrame::ScaleEditChange);
}

void TChannelConfigFrame::TareButtonClick() {
    report_.Run([this] { board_.TareChannel(Channel); });
}

void TChannelConfigFrame::ScaleEditChange() {
    // Invalid input only colours the field: it is never reported.
    SetFieldValid(ScaleEdit, ApplyDivisor(state_.Channels[Channel], ScaleEdit->text().toStdString(),
                                          state_.DecimalSeparator));
}

}  // namespace quenlo::ui
