// Numbers as the operator types and reads them. Every field and the start of acquisition parse
// with the same syntax: blanks around, an optional sign, digits with an optional decimal separator
// and fraction, an optional exponent (E or e, optional sign, digits). Nothing else, thousands
// separators included, is a number. The separator is a parameter: these functions look nothing
// up, so the caller decides which regional setting applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenlo {

// The value of `text`, or nothing when it is not a number in the syntax above or lies beyond the
// range of long double (which reaches far past double, so 1e400 is still a number).
std::optional<long double> ParseFloat(std::string_view text, char separator);

// As ParseFloat, but throws ConvertError naming the text when it is not a number.
long double StrToFloat(std::string_view text, char separator);

// `value` x `factor` rounded to the nearest integer, halves to the even neighbour; nothing when
// the result would lie outside the range of a signed 64-bit integer. The product is exact, not a
// long double (whose precision the x87 unit's setting decides), so it rounds once, and alike on
// every processor.
std::optional<int64_t> RoundToInt64(long double value, uint32_t factor = 1);

// `value` in general form: up to 15 significant digits, no trailing zeros, fixed notation from
// 0.00001 up to 15 integer digits and scientific beyond (1E20, 1.5E-7).
std::string FormatGeneral(double value, char separator);

}  // namespace quenlo
