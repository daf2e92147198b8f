#include "review/LogRows.h"

#include <cmath>
#include <cstdint>

#include "datalog/LogFormat.h"
#include "platform/FloatingPoint.h"
#include "platform/Numbers.h"

namespace quenlo {
namespace {

constexpr size_t Fields = 2 + ChannelCount;

// The fields of a line, split at commas outside double quotes: how many there are, the first
// ones of them kept, and whether a quote is left open.
struct SplitLine {
    std::array<std::string_view, Fields> Kept;
    size_t Count = 0;
    bool OpenQuote = false;
};
SplitLine SplitFields(std::string_view line) {
    SplitLine split;
    size_t start = 0;
    bool quoted = false;
    auto keep = [&](size_t end) {
        if (split.Count < Fields) split.Kept[split.Count] = line.substr(start, end - start);
        ++split.Count;
        start = end + 1;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ',' && !quoted) keep(i);
    }
    keep(line.size());
    split.OpenQuote = quoted;
    return split;
}

// Whether `text` is "-ddd.ddddddd" (or with a comma): the log's fixed point, seven decimals.
bool IsFixedPoint(std::string_view text, char separator) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    const size_t point = text.find(separator);
    if (point == std::string_view::npos || point == 0 || text.size() - point - 1 != 7) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

// A fixed-point value of up to eleven whole digits as ten-millionths: 18 digits, within an
// int64.
std::optional<int64_t> TenMillionths(std::string_view text, char separator) {
    const bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.find(separator) > 11) return std::nullopt;
    int64_t value = 0;
    for (char digit : text)
        if (digit != separator) value = value * 10 + (digit - '0');
    return negative ? -value : value;
}

}  // namespace

std::optional<std::string> HeaderProblem(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("\"Date\",\"Time\""))
        return std::string("it does not begin with \"Date\",\"Time\"");
    const SplitLine fields = SplitFields(line);
    if (fields.OpenQuote) return std::string("a quotation mark is left open");
    if (fields.Count != Fields)
        return "it has " + std::to_string(fields.Count) + " columns, not " +
               std::to_string(Fields);
    for (std::string_view field : fields.Kept)
        if (field.size() < 2 || field.front() != '"' || field.back() != '"')
            return "its column " + std::string(field.substr(0, 40)) + " is not in quotes";
    return std::nullopt;
}

std::optional<double> ParseLogValue(std::string_view field) {
    char separator = '.';
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
        separator = ',';
    }
    if (field == "INF") return HUGE_VAL;
    if (field == "-INF") return -HUGE_VAL;
    if (field == "NAN") return NAN;
    if (IsFixedPoint(field, separator)) {
        if (const auto units = TenMillionths(field, separator))
            return Quotient(static_cast<long double>(*units), 10'000'000);
    } else {
        // From 10^18 up the log writes a scientific form: "1E18", "-1.5E20". Nothing but what
        // that is made of goes to the general parse, which would take blanks and other
        // spellings too.
        const std::string spelling = std::string("0123456789-+E") + separator;
        if (field.find('E') == std::string_view::npos ||
            field.find_first_not_of(spelling) != std::string_view::npos)
            return std::nullopt;
    }
    const auto value = ParseFloat(field, separator);
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

std::variant<LogRow, RowDamage> ParseRow(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) return RowDamage::Nul;
    const SplitLine fields = SplitFields(line);
    if (fields.OpenQuote || fields.Count != Fields) return RowDamage::FieldCount;
    LogRow row;
    // The date and the time are fields of their own, "MM/DD" and "HH:MM:SS", of a real moment.
    const auto stamp = RowStampOf(line);
    if (fields.Kept[0].size() != 5 || fields.Kept[1].size() != 8 || !stamp || stamp->Month < 1 ||
        stamp->Month > 12 || stamp->Day < 1 || stamp->Day > 31 || stamp->Hour > 23 ||
        stamp->Minute > 59 || stamp->Second > 59)
        return RowDamage::Stamp;
    row.Month = stamp->Month;
    row.Day = stamp->Day;
    row.Hour = stamp->Hour;
    row.Minute = stamp->Minute;
    row.Second = stamp->Second;
    for (int c = 0; c < ChannelCount; ++c) {
        const auto value = ParseLogValue(fields.Kept[static_cast<size_t>(2 + c)]);
        if (!value) return RowDamage::Value;
        row.Values[static_cast<size_t>(c)] = *value;
    }
    return row;
}

}  // namespace quenlo
