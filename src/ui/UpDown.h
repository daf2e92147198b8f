// A pair of spin arrows that keeps an integer position within limits. It steps by one per click,
// and at a constant rate while an arrow is held (no acceleration); it never wraps and never takes
// the keyboard focus. It is not attached to any edit: its owner reads the position.
#pragma once

#include <QToolButton>
#include <QWidget>

namespace quenlo::ui {

class TUpDown : public QWidget {
    Q_OBJECT
  public:
    TUpDown(int minimum, int maximum, int position, QWidget* parent = nullptr);

    int Position() const { return position_; }
    // Sets the position, limited to minimum and maximum; emits nothing.
    void SetPosition(int position);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  signals:
    // An arrow moved the position by one; Position() already holds the new value. A click that
    // cannot move it (at a limit) emits nothing.
    void Click();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Step(int delta);

    int minimum_;
    int maximum_;
    int position_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace quenlo::ui
