#include "review/LogRows.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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
    auto keep = [&](size_t end) {
        if (split.Count < Fields) split.Kept[split.Count] = line.substr(start, end - start);
        ++split.Count;
        start = end + 1;
    };
    if (line.find('"') == std::string_view::npos) {
        // No quotes, as in every row with a dot for the separator: each comma ends a field.
        for (size_t comma; (comma = line.find(',', start)) != std::string_view::npos;) keep(comma);
        keep(line.size());
        return split;
    }
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ',' && !quoted) keep(i);
    }
    keep(line.size());
    split.OpenQuote = quoted;
    return split;
}

// The log's fixed point at `at`: "-ddd.ddddddd" with exactly seven decimals (a comma for the
// separator inside quotes), of up to eleven whole digits, as ten-millionths (18 digits, within an
// int64). Where the text from `at` (up to `end`) begins so, the end of the number; null otherwise.
const char* ReadFixed(const char* at, const char* end, char separator, int64_t& units) {
    auto digit = [](char ch) { return static_cast<unsigned>(ch - '0') < 10; };
    const bool negative = at < end && *at == '-';
    at += negative ? 1 : 0;
    const char* const whole = at;
    int64_t value = 0;
    while (at < end && digit(*at)) {
        if (at - whole == 11)
            return nullptr;  // more whole digits than an int64 holds with seven more
        value = value * 10 + (*at++ - '0');
    }
    if (at == whole || end - at < 8 || *at != separator) return nullptr;
    // The seven decimals, each on its own rather than in a chain.
    const char* const d = at + 1;
    for (int i = 0; i < 7; ++i)
        if (!digit(d[i])) return nullptr;
    value = value * 10'000'000 + (d[0] - '0') * 1000000 + (d[1] - '0') * 100000 +
            (d[2] - '0') * 10000 + (d[3] - '0') * 1000 + (d[4] - '0') * 100 + (d[5] - '0') * 10 +
            (d[6] - '0');
    units = negative ? -value : value;
    return d + 7;
}

// Ten-millionths as the nearest double: one division where both are exact doubles (up to 2^53,
// a billion whole units), which both the x87 unit at 53 bits and SSE round once; the exact
// quotient in integers beyond that.
double FromTenMillionths(int64_t units) {
    constexpr int64_t Exact = int64_t{1} << 53;
    if (units > -Exact && units < Exact) return static_cast<double>(units) / 1e7;
    return Quotient(static_cast<long double>(units), 10'000'000);
}

// Eight bytes as the little-endian number they are in memory, the first the lowest.
uint64_t EightBytes(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Whether the eight bytes of `word` are all digits: each is 0x30 to 0x39 when its high half is 3
// and adding 6 leaves it so.
bool EightDigits(uint64_t word) {
    constexpr uint64_t High = 0xF0F0F0F0F0F0F0F0, Threes = 0x3030303030303030;
    return (word & High) == Threes && ((word + 0x0606060606060606) & High) == Threes;
}

// The number eight digits spell, the first at the lowest byte: pairs, then fours, then the
// eight, each step one multiplication.
uint32_t EightDigitsValue(uint64_t word) {
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);  // each even byte: two digits
    const uint64_t pairs = word & 0x00FF00FF00FF00FF;
    const uint64_t fours = (pairs * (1 + (uint64_t{100} << 16))) >> 16 & 0x0000FFFF0000FFFF;
    return static_cast<uint32_t>((fours * (1 + (uint64_t{10000} << 32))) >> 32);
}

// A value as the log writes it with a full stop, at `at` after its comma: "-ddd.ddddddd", read
// with its seven decimals as one word of eight bytes where the line has them (the byte after the
// decimals is the next comma or the line's end). The end of the number, or null where the text
// is anything else (then the general reading judges it).
const char* ReadWrittenValue(const char* at, const char* end, double& value) {
    const bool negative = at < end && *at == '-';
    at += negative ? 1 : 0;
    const char* const whole = at;
    uint64_t units = 0;
    while (at < end && static_cast<unsigned>(*at - '0') < 10) {
        if (at - whole == 11) return nullptr;  // more whole digits than the log writes so
        units = units * 10 + static_cast<unsigned>(*at++ - '0');
    }
    if (at == whole || at == end || *at != '.') return nullptr;
    if (end - at >= 9) {
        // The decimals and one byte more: the word's first byte is the point, so the seven
        // digits and the point make eight that must all be digits once the point is a '0'.
        const uint64_t word = (EightBytes(at) & ~uint64_t{0xFF}) | '0';
        if (!EightDigits(word)) return nullptr;
        units = units * 10'000'000 + EightDigitsValue(word);
        at += 8;
    } else {
        if (end - at < 8) return nullptr;
        for (int i = 1; i <= 7; ++i) {
            if (static_cast<unsigned>(at[i] - '0') >= 10) return nullptr;
            units = units * 10 + static_cast<unsigned>(at[i] - '0');
        }
        at += 8;
    }
    const auto signedUnits = static_cast<int64_t>(units);
    value = FromTenMillionths(negative ? -signedUnits : signedUnits);
    return at;
}

// Whether a row's stamp is a moment of some year: a day of its month (the 29th of February,
// whose year the row does not say, taken), an hour, minute and second of the day.
bool RealMoment(const RowStamp& stamp) {
    static constexpr int DaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return stamp.Month >= 1 && stamp.Month <= 12 && stamp.Day >= 1 &&
           stamp.Day <= DaysIn[stamp.Month - 1] && stamp.Hour <= 23 && stamp.Minute <= 59 &&
           stamp.Second <= 59;
}

// A row as the log writes it, in one pass: the stamp of a real moment, then 13 fixed-point values,
// each after a comma (in quotes with a comma for the separator) and nothing after the last. False
// for anything else, which the general reading then takes and judges; what this takes, it reads
// as that would.
bool ParseWrittenRow(std::string_view line, LogRow& row) {
    const auto stamp = RowStampOf(line);
    if (!stamp || !RealMoment(*stamp)) return false;
    const char* at = line.data() + 14;
    const char* const end = line.data() + line.size();
    for (int c = 0; c < ChannelCount; ++c) {
        // ",-123.4567890", or ",\"-123,4567890\"".
        if (at == end || *at != ',') return false;
        ++at;
        if (at < end && *at != '"') {
            at = ReadWrittenValue(at, end, row.Values[static_cast<size_t>(c)]);
            if (!at) return false;
            continue;
        }
        ++at;
        int64_t units = 0;
        at = ReadFixed(at, end, ',', units);
        if (!at || at == end || *at++ != '"') return false;
        row.Values[static_cast<size_t>(c)] = FromTenMillionths(units);
    }
    if (at != end) return false;
    row.Month = stamp->Month;
    row.Day = stamp->Day;
    row.Hour = stamp->Hour;
    row.Minute = stamp->Minute;
    row.Second = stamp->Second;
    return true;
}

}  // namespace

std::optional<std::string> HeaderProblem(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("\"Date\",\"Time\""))
        return std::string("it does not begin with \"Date\",\"Time\"");
    const SplitLine fields = SplitFields(line);
    if (fields.OpenQuote) return std::string("a quotation mark is left open");
    if (fields.Count != Fields)
        return "it has " + std::to_string(fields.Count) + " columns, not " + std::to_string(Fields);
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
    int64_t units = 0;
    if (ReadFixed(field.data(), field.data() + field.size(), separator, units) ==
        field.data() + field.size())
        return FromTenMillionths(units);
    if (field == "INF") return HUGE_VAL;
    if (field == "-INF") return -HUGE_VAL;
    if (field == "NAN") return NAN;
    // From 10^18 up the log writes a scientific form: "1E18", "-1.5E20". Nothing but what that
    // is made of goes to the general parse, which would take blanks and other spellings too;
    // fixed point of more whole digits than the log writes takes it too.
    const std::string_view spelling = separator == '.' ? "0123456789-+E." : "0123456789-+E,";
    if (field.find_first_not_of(spelling) != std::string_view::npos) return std::nullopt;
    if (field.find('E') == std::string_view::npos) {
        // Fixed point, of more whole digits: "-", digits, the separator, seven digits.
        std::string_view digits = field.substr(field.starts_with('-') ? 1 : 0);
        if (digits.size() < 9 || digits[digits.size() - 8] != separator) return std::nullopt;
        digits.remove_suffix(8);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    }
    const auto value = ParseFloat(field, separator);
    if (!value) return std::nullopt;
    return static_cast<double>(*value);
}

namespace {

// ParseRow into `row`: the damage, or nothing.
std::optional<RowDamage> ParseInto(std::string_view line, LogRow& row) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (ParseWrittenRow(line, row)) return std::nullopt;
    if (line.find('\0') != std::string_view::npos) return RowDamage::Nul;
    const SplitLine fields = SplitFields(line);
    if (fields.OpenQuote || fields.Count != Fields) return RowDamage::FieldCount;
    // The date and the time are fields of their own, "MM/DD" and "HH:MM:SS", of a real moment.
    const auto stamp = RowStampOf(line);
    if (fields.Kept[0].size() != 5 || fields.Kept[1].size() != 8 || !stamp || !RealMoment(*stamp))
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
    return std::nullopt;
}

}  // namespace

std::optional<RowDamage> ReadRow(std::string_view line, LogRow& row) {
    const size_t length = line.size() - (line.ends_with('\r') ? 1 : 0);
    if (length > MostRowBytes) return RowDamage::TooLong;
    return ParseInto(line, row);
}

std::variant<LogRow, RowDamage> ClassifyLine(std::string_view line) {
    LogRow row;
    if (const auto damage = ReadRow(line, row)) return *damage;
    return row;
}

std::variant<LogRow, RowDamage> ParseRow(std::string_view line) {
    LogRow row;
    if (const auto damage = ParseInto(line, row)) return *damage;
    return row;
}

}  // namespace quenlo
