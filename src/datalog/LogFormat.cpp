#include "datalog/LogFormat.h"

#include <charconv>
#include <cmath>

#include "platform/UInt128.h"

namespace quenlo {
namespace {

void AppendUnsigned(std::string& out, uint64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

constexpr uint64_t Pow10[] = {1ull,
                              10ull,
                              100ull,
                              1000ull,
                              10000ull,
                              100000ull,
                              1000000ull,
                              10000000ull,
                              100000000ull,
                              1000000000ull,
                              10000000000ull,
                              100000000000ull,
                              1000000000000ull,
                              10000000000000ull,
                              100000000000000ull,
                              1000000000000000ull,
                              10000000000000000ull,
                              100000000000000000ull,
                              1000000000000000000ull};

// A positive finite value rounded to 18 significant digits, halves away from zero:
// value ~ digits x 10^(exponent - 17), with 10^17 <= digits < 10^18.
struct Decimal18 {
    uint64_t digits;
    int exponent;
};

// The exact value m / 2^k of a double with a terminating expansion of exactly 19 significant
// digits is a tie at the 18th digit, which to_chars resolves to even; we round it away from zero.
// Such a value has k <= 27, since m x 5^k, its digits, stays below 10^19.
bool NineteenDigitTie(double a, Decimal18& out) {
    int binaryExponent;
    const double fraction = std::frexp(a, &binaryExponent);
    uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    int k = 53 - binaryExponent;
    if (k <= 0) return false;  // integers never end in a lone 5 after 18 digits
    while ((m & 1) == 0 && k > 0) {
        m >>= 1;
        --k;
    }
    if (k == 0 || k > 27) return false;
    UInt128 n = m;
    for (int i = 0; i < k; ++i) n *= 5;
    const UInt128 low = Pow10[18];
    if (n < low || n >= low * 10) return false;
    // n has 19 digits and ends in 5 (m is odd): round the 18 before it up.
    uint64_t digits = static_cast<uint64_t>(n / 10) + 1;
    int exponent = 18 - k;
    if (digits == Pow10[18]) {
        digits = Pow10[17];
        ++exponent;
    }
    out = {digits, exponent};
    return true;
}

Decimal18 ToDecimal18(double a) {
    Decimal18 d;
    if (NineteenDigitTie(a, d)) return d;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    // buf holds d.ddddddddddddddddde±XX
    uint64_t digits = static_cast<uint64_t>(buf[0] - '0');
    for (int i = 2; i < 19; ++i) digits = digits * 10 + static_cast<uint64_t>(buf[i] - '0');
    int exponent = 0;
    std::from_chars(buf + (buf[20] == '+' ? 21 : 20), res.ptr, exponent);
    return {digits, exponent};
}

void AppendScientific(std::string& out, bool negative, Decimal18 d, char separator) {
    char digits[18];
    uint64_t rest = d.digits;
    for (int i = 17; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    int last = 17;
    while (last > 0 && digits[last] == '0') --last;
    if (negative) out += '-';
    out += digits[0];
    if (last > 0) {
        out += separator;
        out.append(digits + 1, static_cast<size_t>(last));
    }
    out += 'E';
    AppendUnsigned(out, static_cast<uint64_t>(d.exponent));
}

// Writes "integer part, separator, seven decimals"; no minus sign when both parts are 0.
void AppendFixed(std::string& out, bool negative, uint64_t whole, uint64_t sevenths,
                 char separator) {
    if (negative && (whole != 0 || sevenths != 0)) out += '-';
    AppendUnsigned(out, whole);
    out += separator;
    char frac[7];
    for (int i = 6; i >= 0; --i) {
        frac[i] = static_cast<char>('0' + sevenths % 10);
        sevenths /= 10;
    }
    out.append(frac, 7);
}

// The common case, from 2^-20 to 2^29, in exact integer arithmetic: a = m x 2^-s, so
// a x 10^7 = (m x 10^7) >> s with remainder r. Rounding the 18-digit value to seven decimals
// gives the same as rounding a itself, halves away from zero, unless a lies within half a unit
// of its 18th digit of a half at the 8th decimal. That unit is below 10^-10 x a, which in units
// of r is below 2^19 whatever the exponent; inside that band the slow path decides. Returns
// false when it cannot decide.
bool AppendFixedFast(std::string& out, bool negative, double a, char separator) {
    int binaryExponent;
    const double fraction = std::frexp(a, &binaryExponent);  // a = fraction x 2^binaryExponent
    if (binaryExponent < -19 || binaryExponent > 29) return false;
    const uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - binaryExponent;  // 24 to 72
    const UInt128 scaled = static_cast<UInt128>(m) * Pow10[7];
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    const UInt128 remainder = scaled & ((half << 1) - 1);
    const UInt128 distance = remainder > half ? remainder - half : half - remainder;
    if (distance <= (1u << 19)) return false;
    const uint64_t units = static_cast<uint64_t>(scaled >> shift) + (remainder > half ? 1 : 0);
    AppendFixed(out, negative, units / Pow10[7], units % Pow10[7], separator);
    return true;
}

void AppendNonZero(std::string& out, double value, char separator) {
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (AppendFixedFast(out, negative, magnitude, separator)) return;
    const Decimal18 d = ToDecimal18(magnitude);
    if (d.exponent >= 18) {
        AppendScientific(out, negative, d, separator);
        return;
    }
    // The value in units of 10^-7 is digits x 10^(exponent - 10), below 10^25; rounded to a
    // whole unit, halves away from zero.
    const int shift = d.exponent - 10;
    UInt128 units = 0;  // below 10^-8 nothing reaches the seventh decimal
    if (shift >= 0) {
        units = static_cast<UInt128>(d.digits) * Pow10[shift];
    } else if (shift >= -18) {
        const uint64_t divisor = Pow10[-shift];
        units = d.digits / divisor + (d.digits % divisor >= divisor / 2 ? 1 : 0);
    }
    AppendFixed(out, negative, static_cast<uint64_t>(units / Pow10[7]),
                static_cast<uint64_t>(units % Pow10[7]), separator);
}

}  // namespace

void AppendPadded(std::string& out, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

void AppendTimeOfDay(std::string& out, const LocalTime& t) {
    AppendPadded(out, t.Hour, 2);
    out += ':';
    AppendPadded(out, t.Minute, 2);
    out += ':';
    AppendPadded(out, t.Second, 2);
}

std::string LogFileNameFor(const LocalTime& t, int suffix) {
    std::string name;
    AppendPadded(name, t.Year, 4);
    AppendPadded(name, t.Month, 2);
    AppendPadded(name, t.Day, 2);
    name += ' ';
    AppendPadded(name, t.Hour, 2);
    AppendPadded(name, t.Minute, 2);
    AppendPadded(name, t.Second, 2);
    if (suffix > 1) {
        name += '_';
        AppendPadded(name, suffix, 1);
    }
    return name + ".csv";
}

std::string HeaderLine(std::span<const std::string_view> headings) {
    std::string header = "\"Date\",\"Time\"";
    for (std::string_view heading : headings) {
        header += ",\"";
        header += heading;
        header += '"';
    }
    return header + "\r\n";
}

void AppendValue(std::string& out, double value, char separator) {
    if (std::isnan(value)) {
        out += "NAN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
    } else if (value == 0) {
        out += '0';
        out += separator;
        out += "0000000";
    } else {
        AppendNonZero(out, value, separator);
    }
}

void AppendLogValue(std::string& out, double value, char separator) {
    const bool quoted = separator == ',';
    if (quoted) out += '"';
    AppendValue(out, value, separator);
    if (quoted) out += '"';
}

std::string FormatRow(const LocalTime& stamp, std::span<const double> values, char separator) {
    std::string row;
    row.reserve(32 + values.size() * 24);
    AppendPadded(row, stamp.Month, 2);
    row += '/';
    AppendPadded(row, stamp.Day, 2);
    row += ',';
    AppendTimeOfDay(row, stamp);
    for (double value : values) {
        row += ',';
        AppendLogValue(row, value, separator);
    }
    row += "\r\n";
    return row;
}

namespace {

bool Digits(std::string_view text, size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

int TwoDigitsAt(std::string_view text, size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

std::optional<RowStamp> RowStampOf(std::string_view line) {
    if (line.size() < 14 || !Digits(line, 0, 2) || line[2] != '/' || !Digits(line, 3, 2) ||
        line[5] != ',' || !Digits(line, 6, 2) || line[8] != ':' || !Digits(line, 9, 2) ||
        line[11] != ':' || !Digits(line, 12, 2))
        return std::nullopt;
    return RowStamp{TwoDigitsAt(line, 0), TwoDigitsAt(line, 3), TwoDigitsAt(line, 6),
                    TwoDigitsAt(line, 9), TwoDigitsAt(line, 12)};
}

std::optional<std::string> CutShortAfter(std::string_view end, bool whole) {
    const size_t nul = end.find('\0');
    if (nul == std::string_view::npos && end.ends_with("\r\n")) return std::nullopt;
    // What stands before the damage, from the first line the bytes hold whole.
    std::string_view good = end.substr(0, nul == std::string_view::npos ? end.size() : nul);
    size_t begin = 0;
    if (!whole) {
        const size_t first = good.find("\r\n");
        begin = first == std::string_view::npos ? good.size() : first + 2;
    }
    std::string last;  // the last whole data row's time stamp
    for (size_t at = begin, eol; (eol = good.find("\r\n", at)) != std::string_view::npos;
         at = eol + 2) {
        const std::string_view line = good.substr(at, eol - at);
        if (RowStampOf(line))
            last = std::string(line.substr(0, 5)) + " " + std::string(line.substr(6, 8));
    }
    return last;
}

std::optional<LogNameParts> PartsOfLogName(std::string_view name) {
    if (!name.ends_with(".csv") || name.size() < 19) return std::nullopt;
    if (!Digits(name, 0, 8) || name[8] != ' ' || !Digits(name, 9, 6)) return std::nullopt;
    LogNameParts parts{
        std::string(name.substr(0, 15)),
        1,
        {TwoDigitsAt(name, 0) * 100 + TwoDigitsAt(name, 2), TwoDigitsAt(name, 4),
         TwoDigitsAt(name, 6), TwoDigitsAt(name, 9), TwoDigitsAt(name, 11), TwoDigitsAt(name, 13)}};
    // Only a moment that was ever on a clock: the 30th of February or a 25th hour would place
    // the log's rows at a time the calendar arithmetic cannot mean.
    const LocalTime& t = parts.Time;
    const bool leap = (t.Year % 4 == 0 && t.Year % 100 != 0) || t.Year % 400 == 0;
    static constexpr int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
        t.Day > DaysIn[t.Month - 1] + (t.Month == 2 && leap ? 1 : 0) || t.Hour > 23 ||
        t.Minute > 59 || t.Second > 59)
        return std::nullopt;
    const std::string_view rest = name.substr(15, name.size() - 19);
    if (rest.empty()) return parts;
    if (rest[0] != '_' || rest.size() < 2 || rest.size() > 5 || !Digits(rest, 1, rest.size() - 1))
        return std::nullopt;
    parts.Suffix = 0;
    for (const char digit : rest.substr(1)) parts.Suffix = parts.Suffix * 10 + (digit - '0');
    return parts;
}

}  // namespace quenlo
