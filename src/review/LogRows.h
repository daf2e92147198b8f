// Quenlo's own log format read back, line by line, for reviewing logs: the header line, and each
// data row's date, time and 13 values. A value is the fixed-point decimal with seven places the
// log writes (a dot, or a comma inside double quotes), read as an integer of ten-millionths and
// divided once; only the rare scientific forms (from 10^18 up) and INF and NAN take the general
// parse. Anything else in a line is damage of a kind the reader says, never a failure.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "acquisition/Channels.h"

namespace quenlo {

// What is wrong with a file's first line as a Quenlo log's header ("Date", "Time" and 13
// headings, each in double quotes); nothing when it is one.
std::optional<std::string> HeaderProblem(std::string_view line);

struct LogRow {
    int Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    std::array<double, ChannelCount> Values{};
};

// The kinds of damage a line can hold, each said with its count.
enum class RowDamage {
    Nul,         // NUL bytes, as NTFS leaves them where rows were after a power cut
    FieldCount,  // not 15 fields (a row cut short, or lines run together)
    Stamp,       // the date or the time is not "MM/DD" and "HH:MM:SS" of a real moment
    Value,       // a field that is not a number as the log writes it
    TooLong,     // a line far too long to be a row
};

// A line longer than this, before its line end, is no row (one is under 300 bytes).
inline constexpr size_t MostRowBytes = 4096;

// One line of a log, without its line end (a CR before it is allowed): the row, or its damage.
std::variant<LogRow, RowDamage> ParseRow(std::string_view line);
// The same, a line of more than MostRowBytes being too long whatever it holds.
std::variant<LogRow, RowDamage> ClassifyLine(std::string_view line);
// As ClassifyLine, into `row` (all of it written where it is one): the damage, or nothing.
std::optional<RowDamage> ReadRow(std::string_view line, LogRow& row);

// A value field as the log writes it; nothing for anything else.
std::optional<double> ParseLogValue(std::string_view field);

}  // namespace quenlo
