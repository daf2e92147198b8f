// A pair of spin arrows. Each click of an arrow asks for one step, and so does every repeat at a
// constant rate while an arrow is held (no acceleration); it never takes the keyboard focus and
// keeps no position of its own: its owner decides what a step does.
#pragma once

#include <QToolButton>
#include <QWidget>

namespace quenlo::ui {

class TUpDown : public QWidget {
    Q_OBJECT
  public:
    explicit TUpDown(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    // +1 for the up arrow, -1 for the down arrow.
    void Stepped(int step);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace quenlo::ui
