// Small pieces the Qt windows share: the look of a valid and an invalid entry field, the font,
// colours in Qt's terms, and the regional decimal separator as Qt reports it.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QRect>

#include "forms/Look.h"

namespace quenlo::ui {

inline QColor ToQColor(Rgb c) {
    return QColor(c.Red, c.Green, c.Blue);
}
inline QRect ToQRect(const Rect& r) {
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

// A one-line edit that never selects its text on entry: Qt's own selects all of it when Tab,
// Shift+Tab or an accelerator brings the focus, so that the next key would replace the setting.
class TEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        deselect();
    }
};

// Valid: the window's own colours. Invalid: maroon background and white text.
void SetFieldValid(QLineEdit* field, bool valid);
bool FieldLooksInvalid(const QLineEdit* field);

// Shows a top-level window, or brings it to the front, with the keyboard.
void ShowAndRaise(QWidget& window);
// A secondary window's first showing (`shownBefore` false, then true) puts it in the middle of
// its screen; later ones leave it where the operator put it.
void CentreOnFirstShow(QWidget& window, bool& shownBefore);

// The system's sans-serif font at 8 points.
QFont WindowFont();

// The first character of the regional decimal separator, or a full stop when it cannot be read
// or is not a single-byte character the log files can hold.
char RegionalDecimalSeparator();

}  // namespace quenlo::ui
