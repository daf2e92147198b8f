// The text of the log files: the file name, the header line and the data rows. Pure functions:
// values and the decimal separator in, bytes out (Windows-1252, CR LF line ends).
#pragma once

#include <array>
#include <string>

#include "acquisition/Channels.h"
#include "platform/Clock.h"

namespace quenlo {

// One complete scan: the 13 channel values, channel 8 already in degrees Fahrenheit, and the
// local time at which its last result was read.
struct Record {
    std::array<double, ChannelCount> Values{};
    LocalTime Stamp;
};

// "YYYYMMDD HHMMSS.csv"; with a `suffix` of 2 or more, "YYYYMMDD HHMMSS_2.csv" and so on.
std::string LogFileNameFor(const LocalTime& time, int suffix = 1);

// The 118-byte header line, CR LF included.
const std::string& HeaderLine();

// Appends one value with exactly seven decimals: rounded first to 18 significant digits, then to
// seven decimals with halves away from zero; no minus sign when it rounds to zero; from 10^18 up
// in scientific form (1E18, -1.5E20); INF, -INF and NAN as such. With a comma as separator the
// value is put in double quotes, so that it stays one field of the row.
void AppendLogValue(std::string& out, double value, char separator);

// A data row: "MM/DD,HH:MM:SS", then ",value" for channels 0 to 12, then CR LF.
std::string FormatRow(const Record& record, char separator);

}  // namespace quenlo
