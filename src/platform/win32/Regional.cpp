#include "platform/Regional.h"

#include <windows.h>

namespace quenlo {

char SystemDecimalSeparator() {
    // The locale-name form of this call is Vista's; the identifier form is on every Windows.
    wchar_t separator[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return '.';
    return SeparatorFrom(separator[0]);
}

}  // namespace quenlo
