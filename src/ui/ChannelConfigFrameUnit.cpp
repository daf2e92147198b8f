#include "ui/ChannelConfigFrameUnit.h"

#include <cmath>

#include "acquisition/Channels.h"
#include "platform/Numbers.h"
#include "platform/Regional.h"
#include "ui/ErrorReport.h"
#include "ui/Fields.h"

namespace quenlo::ui {
namespace {

QChar HexDigit(int value) {
    return QChar("0123456789ABCDEF"[value & 0xF]);
}

}  // namespace

TChannelConfigFrame::TChannelConfigFrame(Board& board, QWidget* parent)
    : QWidget(parent),
      ChLabel(new QLabel("Ch", this)),
      TareButton(new QPushButton("Tare", this)),
      Label1(new QLabel("Scale: ", this)),
      ScaleEdit(new QLineEdit(this)),
      board_(board) {
    setFixedHeight(RowHeight);
    setMinimumWidth(RowWidth);
    ChLabel->setGeometry(0, 0, 65, RowHeight);
    ChLabel->setAlignment(Qt::AlignCenter);
    TareButton->setGeometry(64, 4, 75, 25);
    Label1->setGeometry(136, 0, 49, RowHeight);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ScaleEdit->setGeometry(184, 4, 65, 25);
    setTabOrder(TareButton, ScaleEdit);
    connect(TareButton, &QPushButton::clicked, this, &TChannelConfigFrame::TareButtonClick);
    connect(ScaleEdit, &QLineEdit::textChanged, this, &TChannelConfigFrame::ScaleEditChange);
}

QString TChannelConfigFrame::Caption(int channel) {
    const uint16_t word = Channels[channel].ConfigWord;
    // The label breaks its caption at the line feed.
    return QString("Channel\n") + QChar(ChannelDigit(channel)) + "   (" + HexDigit(word >> 4) +
           "." + HexDigit(word >> 12) + ")";
}

void TChannelConfigFrame::TareButtonClick() {
    RunHandler([this] { board_.TareChannel(Channel); });
}

void TChannelConfigFrame::ScaleEditChange() {
    // Invalid input only colours the field: whatever goes wrong here is never reported.
    bool valid = false;
    try {
        const auto divisor = ParseFloat(ScaleEdit->text().toStdString(), DecimalSeparator);
        // The reciprocal is tested before anything is stored: 0, or a divisor so small that its
        // reciprocal overflows 64 bits, leaves the scale as it was. One too large for a nonzero
        // reciprocal gives 0.
        if (divisor) {
            const double scale = static_cast<double>(1.0L / *divisor);
            valid = std::isfinite(scale);
            if (valid) Channels[Channel].Scale = scale;
        }
    } catch (...) {
        valid = false;
    }
    SetFieldValid(ScaleEdit, valid);
}

}  // namespace quenlo::ui
