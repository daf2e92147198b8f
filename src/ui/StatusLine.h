// The status line: one line of text on a filled bar, in the palette's WindowText colour on its
// Window colour. It does no more than that, because it is repainted with every record: setting a
// new text only repaints the bar, without the size and layout bookkeeping of a QLabel.
#pragma once

#include <QString>
#include <QWidget>

namespace quenlo::ui {

class TStatusLine : public QWidget {
  public:
    explicit TStatusLine(QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

}  // namespace quenlo::ui
