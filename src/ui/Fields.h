// Small pieces the windows share: the look of a valid and an invalid entry field, the font, the
// application title, and the regional decimal separator as Qt reports it.
#pragma once

#include <QFont>
#include <QLineEdit>

namespace quenlo::ui {

inline constexpr const char* ApplicationTitle = "Quenlo";

// Valid: the window's own colours. Invalid: maroon background (red 128, green 0, blue 0) and
// white text.
void SetFieldValid(QLineEdit* field, bool valid);
bool FieldLooksInvalid(const QLineEdit* field);

// The system's sans-serif font at 8 points.
QFont WindowFont();

// The first character of the regional decimal separator, or a full stop when it cannot be read
// or is not a single-byte character the log files can hold.
char RegionalDecimalSeparator();

}  // namespace quenlo::ui
