#include "ui/StatusLine.h"

#include <QPainter>

namespace quenlo::ui {

TStatusLine::TStatusLine(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);  // Qt fills the bar; paintEvent only writes the text
}

void TStatusLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void TStatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

}  // namespace quenlo::ui
