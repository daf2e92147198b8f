#include "platform/Numbers.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/UInt128.h"

namespace quenlo {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

// The power of ten of the first significant digit of a number in plain C syntax with at least
// one non-zero digit ("-0.05e3" gives 1), saturated far beyond any floating-point range.
long long DecimalMagnitude(const std::string& plain) {
    const size_t expAt = plain.find('e');
    long long exponent = 0;
    if (expAt != std::string::npos) {
        const bool negative = plain[expAt + 1] == '-';
        for (size_t i = expAt + (negative ? 2 : 1); i < plain.size(); ++i)
            exponent = std::min(exponent * 10 + (plain[i] - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    const std::string mantissa = plain.substr(0, expAt);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    const long long position = first < point ? static_cast<long long>(point - first - 1)
                                             : -static_cast<long long>(first - point);
    return position + exponent;
}

}  // namespace

std::optional<long double> ParseFloat(std::string_view text, char separator) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    const size_t end = text.find_last_not_of(' ') + 1;
    text = text.substr(begin, end - begin);

    // Check the syntax ourselves and hand from_chars a plain C-syntax copy: from_chars knows no
    // leading '+', nor any decimal separator but '.'.
    std::string plain;
    size_t pos = 0;
    if (text[pos] == '+' || text[pos] == '-') {
        if (text[pos] == '-') plain += '-';
        ++pos;
    }
    const size_t intEnd = SkipDigits(text, pos);
    plain.append(text.substr(pos, intEnd - pos));
    bool anyDigit = intEnd > pos;
    pos = intEnd;
    if (pos < text.size() && text[pos] == separator) {
        const size_t fracEnd = SkipDigits(text, pos + 1);
        anyDigit = anyDigit || fracEnd > pos + 1;
        plain += '.';
        plain.append(text.substr(pos + 1, fracEnd - pos - 1));
        pos = fracEnd;
    }
    if (!anyDigit) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        plain += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-') plain += '-';
            ++pos;
        }
        const size_t expEnd = SkipDigits(text, pos);
        if (expEnd == pos) return std::nullopt;
        plain.append(text.substr(pos, expEnd - pos));
        pos = expEnd;
    }
    if (pos != text.size()) return std::nullopt;

    long double value = 0;
#ifdef _WIN32
    // mingw's from_chars goes through double for long double, so 1e400 would be out of range;
    // its strtold is the full 80 bits. The text is plain C syntax by now, and the program never
    // sets a C locale of its own, so the C library's decimal point is the full stop here.
    errno = 0;
    char* parsedTo = nullptr;
    value = std::strtold(plain.c_str(), &parsedTo);
    const char* ptr = parsedTo;
    const std::errc ec = errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#else
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
#endif
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports underflow like overflow; a value too small for long double is 0.
        if (DecimalMagnitude(plain) < 0) return plain[0] == '-' ? -0.0L : 0.0L;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != plain.data() + plain.size()) return std::nullopt;
    return value;
}

long double StrToFloat(std::string_view text, char separator) {
    const auto value = ParseFloat(text, separator);
    if (!value) throw ConvertError(std::string(text));
    return *value;
}

std::optional<int64_t> RoundToInt64(long double value, uint32_t factor) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0 || factor == 0) return 0;
    // |value| = m x 2^e with m's 64 bits, and |value| x factor = product x 2^e exactly.
    const auto [m, exponent] = PartsOf(value);
    int e = exponent;
    const UInt128 product = UInt128(m) * factor;
    const uint64_t high = static_cast<uint64_t>(product >> 64);

    // First the product as a long double of 64 bits holds it, halves to even, as the Linux
    // build's long double arithmetic computes it: 0.35 s typed is 3.5 tenths there, which the
    // second rounding takes to 4, as the operator expects, although the binary 0.35 lies below.
    uint64_t mantissa = static_cast<uint64_t>(product);
    if (high) {
        const int drop = static_cast<int>(std::bit_width(high));
        mantissa = static_cast<uint64_t>(product >> drop);
        e += drop;
        const UInt128 half = UInt128(1) << (drop - 1);
        const UInt128 rest = product & ((half << 1) - UInt128(1));
        if ((rest > half || (rest == half && (mantissa & 1))) && ++mantissa == 0) {
            mantissa = uint64_t{1} << 63;  // carried out of the 64 bits
            ++e;
        }
    }
    // Then to the nearest integer, halves to even.
    constexpr uint64_t Limit = uint64_t{1} << 63;
    uint64_t magnitude;
    if (e >= 0) {
        if (static_cast<int>(std::bit_width(mantissa)) + e > 64) return std::nullopt;
        magnitude = mantissa << e;
    } else if (e < -64) {
        magnitude = 0;  // below a half
    } else {
        const int shift = -e;
        magnitude = shift == 64 ? 0 : mantissa >> shift;
        const uint64_t half = uint64_t{1} << (shift - 1);
        const uint64_t rest = shift == 64 ? mantissa : mantissa & ((half << 1) - 1);
        if (rest > half || (rest == half && (magnitude & 1))) ++magnitude;
    }
    const bool negative = std::signbit(value);
    if (magnitude > Limit || (magnitude == Limit && !negative)) return std::nullopt;
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::string FormatGeneral(double value, char separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    char buf[32];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    // buf holds d.dddddddddddddde±XX
    std::string digits(1, buf[0]);
    digits.append(buf + 2, buf + 16);
    const int exponent = std::atoi(std::string(buf + 17, res.ptr).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += separator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent >= 0) {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out += separator;
            out.append(digits, intDigits);
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

}  // namespace quenlo
