#include "ui/Fields.h"

#include <QLocale>
#include <QPalette>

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

QFont WindowFont() {
    QFont font("Sans Serif", FontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

char RegionalDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    if (separator.isEmpty() || separator[0].unicode() < 0x20 || separator[0].unicode() > 0x7E)
        return '.';
    return static_cast<char>(separator[0].unicode());
}

}  // namespace quenlo::ui
