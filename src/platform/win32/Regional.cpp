#include "platform/Regional.h"

#include <windows.h>

namespace quenlo {

char SystemDecimalSeparator() {
    // The locale-name form of this call is Vista's; the identifier form is on every Windows.
    wchar_t separator[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return '.';
    // Only a character the log files can hold as a single byte serves.
    if (separator[0] < 0x20 || separator[0] > 0x7E) return '.';
    return static_cast<char>(separator[0]);
}

}  // namespace quenlo
