// The text of the log files: the file name, the header line and the data rows. Pure functions:
// values and the decimal separator in, bytes out (Windows-1252, CR LF line ends). The columns
// after the date and the time are whatever the caller hands over, in its order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace quenlo {

// `value` in decimal with leading zeros to `width` digits at least (a negative one as 0).
void AppendPadded(std::string& out, int value, int width);
// "HH:MM:SS" of `t`, as the rows write it.
void AppendTimeOfDay(std::string& out, const LocalTime& t);

// "YYYYMMDD HHMMSS.csv"; with a `suffix` of 2 or more, "YYYYMMDD HHMMSS_2.csv" and so on.
std::string LogFileNameFor(const LocalTime& time, int suffix = 1);

// "Date","Time", then each heading in double quotes, separated by commas, then CR LF.
std::string HeaderLine(std::span<const std::string_view> headings);

// Appends one value with exactly seven decimals: rounded first to 18 significant digits, then to
// seven decimals with halves away from zero; no minus sign when it rounds to zero; from 10^18 up
// in scientific form (1E18, -1.5E20); INF, -INF and NAN as such.
void AppendValue(std::string& out, double value, char separator);

// The value as AppendValue writes it; with a comma as separator put in double quotes, so that it
// stays one field of the row.
void AppendLogValue(std::string& out, double value, char separator);

// A data row: "MM/DD,HH:MM:SS" of the time stamp, then ",value" for each value, then CR LF.
std::string FormatRow(const LocalTime& stamp, std::span<const double> values, char separator);

// The date and time that begin a data row, "MM/DD,HH:MM:SS", as the numbers they spell; nothing
// when the line does not begin so. Whether they are a real moment is the caller's to judge.
struct RowStamp {
    int Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
std::optional<RowStamp> RowStampOf(std::string_view line);

// How a log was left, from its last bytes (`whole`: they are all of it): nothing when they end
// in a whole line; otherwise, when a row was cut short or NUL bytes stand where rows were, the
// time stamp "MM/DD HH:MM:SS" of the last whole data row before the damage, or an empty text
// when there is none (the header, at most).
std::optional<std::string> CutShortAfter(std::string_view end, bool whole);

// The time stamp and the suffix of a log file's name ("YYYYMMDD HHMMSS" and 1, 2, ...); nothing
// for a name that is not a log's, nor for one whose stamp is no moment of the calendar.
struct LogNameParts {
    std::string Stamp;
    int Suffix = 1;
    LocalTime Time;  // the stamp's date and time, as its digits spell them
};
std::optional<LogNameParts> PartsOfLogName(std::string_view name);

}  // namespace quenlo
