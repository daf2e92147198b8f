#include "ui/Fields.h"

#include <QLocale>
#include <QPalette>
#include <QScreen>

#include "platform/Regional.h"

namespace quenlo::ui {

void SetFieldValid(QLineEdit* field, bool valid) {
    if (valid) {
        field->setPalette(QPalette());  // back to what the parent gives
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, ToQColor(InvalidFieldBackground));
    palette.setColor(QPalette::Text, ToQColor(InvalidFieldText));
    field->setPalette(palette);
}

bool FieldLooksInvalid(const QLineEdit* field) {
    return field->palette().color(QPalette::Base) == ToQColor(InvalidFieldBackground) &&
           field->palette().color(QPalette::Text) == ToQColor(InvalidFieldText);
}

void ShowAndRaise(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void CentreOnFirstShow(QWidget& window, bool& shownBefore) {
    if (shownBefore) return;
    shownBefore = true;
    if (QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

QFont WindowFont() {
    QFont font("Sans Serif", FontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

char RegionalDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return SeparatorFrom(separator.isEmpty() ? 0 : separator[0].unicode());
}

}  // namespace quenlo::ui
