// The text of the run's diary: one CSV file a run of the program, beside the logs, with every
// message-log line, alarm change and note, dated. Pure functions: an event and the decimal
// separator in, bytes out (CR LF line ends; the texts' bytes as the caller hands them).
//
// A row is Date ("YYYY-MM-DD": a run may cross a new year), Time ("HH:MM:SS"), Kind (a plain
// word), Channel (the log column's heading, in UTF-8, or empty), Value (as the log writes it,
// or empty) and Text, always in double quotes with every quote inside doubled. A line break, a
// tab, a comma or a quote inside a text stays inside its quoted field, as RFC 4180 and
// spreadsheets allow; only a NUL byte is written as a space, since spreadsheets end a text there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace quenlo {

enum class DiaryKind : uint8_t { Message, Alarm, Back, Acknowledged, Ended, Note };
inline constexpr int DiaryKinds = 6;

struct DiaryEvent {
    LocalTime Stamp;
    DiaryKind Kind = DiaryKind::Message;
    std::string Channel;  // its heading ("AIM3", "Temp(°F)" in UTF-8), or empty
    std::optional<double> Value;
    std::string Text;
};

// "Message", "Alarm", "Back", "Acknowledged", "Ended", "Note".
std::string_view DiaryKindName(DiaryKind kind);
// The kind a word names; nothing for any other word.
std::optional<DiaryKind> DiaryKindNamed(std::string_view word);

// "YYYYMMDD HHMMSS events.csv" after the moment the diary was begun, so that it sorts beside the
// logs begun then; with a `suffix` of 2 or more, "YYYYMMDD HHMMSS_2 events.csv" and so on.
std::string DiaryFileNameFor(const LocalTime& time, int suffix = 1);

// The stamp, suffix and moment of a diary's name, as PartsOfLogName gives a log's; nothing for a
// name that is not a diary's.
struct DiaryNameParts {
    std::string Stamp;  // "YYYYMMDD HHMMSS"
    int Suffix = 1;
    LocalTime Time;
};
std::optional<DiaryNameParts> PartsOfDiaryName(std::string_view name);

// The diary is UTF-8 throughout (the program's texts, a note's characters, "Temp(°F)"), and
// begins with the byte order mark that tells a spreadsheet so: without it, one on Windows reads
// the file in the system's code page.
inline constexpr std::string_view DiaryByteOrderMark = "\xEF\xBB\xBF";

// The byte order mark, then "Date","Time","Kind","Channel","Value","Text" and CR LF.
std::string DiaryHeaderLine();

// One row, CR LF included. The value is written as the log writes it (AppendLogValue), so with
// a comma for the separator it stands in quotes; a channel is quoted only where it would
// otherwise not stay one field.
std::string FormatDiaryRow(const DiaryEvent& event, char separator);

// `text` as a quoted CSV field: in double quotes, each quote inside doubled, NUL as a space.
void AppendQuotedText(std::string& out, std::string_view text);

}  // namespace quenlo
