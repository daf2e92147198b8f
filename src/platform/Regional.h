// The operator's regional settings as far as Quenlo uses them: the decimal separator, as the
// program last read it. The front-end reads it at start and again when the system announces a
// change of regional settings; rows and fields use whatever it is at the moment they are written
// or parsed.
#pragma once

namespace quenlo {

struct RegionalSettings {
    // The first character of the regional decimal separator; a full stop when it cannot be read.
    char DecimalSeparator = '.';
};

#ifdef _WIN32
// The first character of the user's regional decimal separator (GetLocaleInfoW), or a full stop
// when it cannot be read or is not a single printable byte. Read at start and again when Windows
// announces a change of regional settings. (The Qt front-end asks Qt's locale instead.)
char SystemDecimalSeparator();
#endif

}  // namespace quenlo
