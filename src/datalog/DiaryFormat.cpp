/*
 * Builds the diary's file names, header and rows as text, and reads names and kind words back.
 * Names, times and values go through the log's own formatters, so a change in LogFormat reaches
 * the diary too. One table serves both the writing and the lookup of kind words.
 */
#include "datalog/DiaryFormat.h"

#include <array>

#include "datalog/LogFormat.h"

namespace quenlo {
namespace {

// Indexed by the numeric value of DiaryKind, so the order must follow the enumerators: Back is 2
// and finds "Back".
constexpr std::array<std::string_view, DiaryKinds> KindNames = {"Message",      "Alarm", "Back",
                                                                "Acknowledged", "Ended", "Note"};

constexpr std::string_view NameEnd = " events.csv";

}  // namespace

std::string_view DiaryKindName(DiaryKind kind) {
    const auto index = static_cast<size_t>(kind);
    // A value outside the enumeration reads as "Message" instead of indexing past the table.
    return index < KindNames.size() ? KindNames[index] : std::string_view("Message");
}

std::optional<DiaryKind> DiaryKindNamed(std::string_view word) {
    for (size_t i = 0; i < KindNames.size(); ++i)
        if (KindNames[i] == word) return static_cast<DiaryKind>(i);
    return std::nullopt;
}

std::string DiaryFileNameFor(const LocalTime& time, int suffix) {
    // The log's name for the same moment, its ".csv" made " events.csv".
    std::string name = LogFileNameFor(time, suffix);
    // Drops the four characters of ".csv": "20240305 140709_2.csv" becomes "20240305 140709_2
    // events.csv".
    name.resize(name.size() - 4);
    name += NameEnd;
    return name;
}

std::optional<DiaryNameParts> PartsOfDiaryName(std::string_view name) {
    if (!name.ends_with(NameEnd)) return std::nullopt;
    // Read as the log of the same stamp and suffix would be, which checks the moment.
    std::string asLog(name.substr(0, name.size() - NameEnd.size()));
    asLog += ".csv";
    const auto parts = PartsOfLogName(asLog);
    if (!parts) return std::nullopt;
    return DiaryNameParts{parts->Stamp, parts->Suffix, parts->Time};
}

std::string DiaryHeaderLine() {
    return std::string(DiaryByteOrderMark) +
           "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n";
}

void AppendQuotedText(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        if (ch == '"') out += '"';
        out += ch == '\0' ? ' ' : ch;
    }
    out += '"';
}

std::string FormatDiaryRow(const DiaryEvent& event, char separator) {
    std::string row;
    row.reserve(48 + event.Channel.size() + event.Text.size());
    const LocalTime& t = event.Stamp;
    AppendPadded(row, t.Year, 4);
    row += '-';
    AppendPadded(row, t.Month, 2);
    row += '-';
    AppendPadded(row, t.Day, 2);
    row += ',';
    AppendTimeOfDay(row, t);
    row += ',';
    row += DiaryKindName(event.Kind);
    row += ',';
    // The length 5 is spelled out because the set ends in a NUL, where a plain literal would stop.
    if (event.Channel.find_first_of(std::string_view(",\"\r\n\0", 5)) == std::string::npos)
        row += event.Channel;
    else
        AppendQuotedText(row, event.Channel);
    row += ',';
    // Without a value the field is empty but both commas stay, so Text remains the sixth field.
    if (event.Value) AppendLogValue(row, *event.Value, separator);
    row += ',';
    AppendQuotedText(row, event.Text);
    row += "\r\n";
    return row;
}

}  // namespace quenlo
