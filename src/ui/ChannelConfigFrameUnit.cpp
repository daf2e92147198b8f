#include "ui/ChannelConfigFrameUnit.h"

#include "forms/ChannelRow.h"
#include "ui/Fields.h"

namespace quenlo::ui {

TChannelConfigFrame::TChannelConfigFrame(ProgramSession& session, int channel, QWidget* parent)
    : QWidget(parent),
      ChLabel(new QLabel(QString::fromStdString(session.ChannelCaption(channel)), this)),
      TareButton(new QPushButton(row::TareCaption, this)),
      Label1(new QLabel(row::ScaleCaption, this)),
      ScaleEdit(new TEdit(QString::fromStdString(session.DivisorText(channel)), this)),
      Channel(channel),
      session_(session) {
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
    session_.TareButtonClick(Channel);
}

void TChannelConfigFrame::ScaleEditChange() {
    SetFieldValid(ScaleEdit, session_.ScaleEditChange(Channel, ScaleEdit->text().toStdString()));
}

}  // namespace quenlo::ui
