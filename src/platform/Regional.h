// The operator's regional settings as far as Quenlo uses them: the decimal separator, as the
// program last read it. The front-end reads it at start and again when the system announces a
// change of regional settings; rows and fields use whatever it is at the moment they are written
// or parsed.
#pragma once

#include <cstdint>

namespace quenlo {

struct RegionalSettings {
    // The first character of the regional decimal separator; a full stop when it cannot be read.
    char DecimalSeparator = '.';
};

// The separator Quenlo uses for a regional decimal separator that begins with the character
// `first` (0 when it could not be read): that character when the log files and fields can hold it
// as a single printable byte, otherwise a full stop.
constexpr char SeparatorFrom(uint32_t first) {
    return first >= 0x20 && first <= 0x7E ? static_cast<char>(first) : '.';
}

#ifdef _WIN32
// The first character of the user's regional decimal separator (GetLocaleInfoW), or a full stop
// when it cannot be read or is not a single printable byte. Read at start and again when Windows
// announces a change of regional settings. (The Qt front-end asks Qt's locale instead.)
char SystemDecimalSeparator();
#endif

}  // namespace quenlo
