#include "platform/FloatingPoint.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace quenlo {
namespace {

constexpr int MantissaBits = 52;  // stored; the leading 1 of a normal double is implied
constexpr int MinExponent = -1022;
constexpr int MaxExponent = 1023;
constexpr int DenormalLsb = MinExponent - MantissaBits;  // 2^-1074, the smallest denormal
constexpr uint64_t InfinityBits = 0x7FF0000000000000;

}  // namespace

// The x86 extended format: 64 bits of mantissa with its leading bit explicit, then 15 bits of
// exponent (bias 16383) and the sign. A denormal (exponent field 0) is normalized here.
static_assert(LDBL_MANT_DIG == 64, "long double is the x87 extended format");

LongDoubleParts PartsOf(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    uint64_t mantissa;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    uint16_t top;
    std::memcpy(&top, bytes + 8, sizeof top);
    const int field = top & 0x7FFF;
    int exponent = (field == 0 ? 1 : field) - 16383 - 63;
    const int missing = std::countl_zero(mantissa);
    return {mantissa << missing, exponent - missing};
}

double Quotient(long double numerator, long double denominator) {
    if (!std::isfinite(numerator) || !std::isfinite(denominator) || numerator == 0 ||
        denominator == 0)
        return static_cast<double>(numerator / denominator);
    const bool negative = std::signbit(numerator) != std::signbit(denominator);
    const LongDoubleParts a = PartsOf(numerator);
    const LongDoubleParts b = PartsOf(denominator);

    // q = floor(a x 2^62 / b) by long division, one bit a step; a / b lies between 1/2 and 2, so
    // q has 62 or 63 bits. What is left over only says whether anything was.
    uint64_t q = a.Mantissa >= b.Mantissa ? 1 : 0;
    uint64_t r = a.Mantissa - (q ? b.Mantissa : 0);  // below b
    for (int i = 0; i < 62; ++i) {
        const bool carry = r >> 63;  // 2r reaches 2^64: more than b for certain
        r <<= 1;
        q <<= 1;
        if (carry || r >= b.Mantissa) {
            r -= b.Mantissa;  // modulo 2^64, which the carry makes right
            q |= 1;
        }
    }
    const bool sticky = r != 0;
    const int qLsb = a.Exponent - b.Exponent - 62;  // the exponent of q's lowest bit
    const int leading =
        qLsb + static_cast<int>(std::bit_width(q)) - 1;  // of the quotient's leading bit
    if (leading > MaxExponent) return negative ? -HUGE_VAL : HUGE_VAL;

    // Keep 53 bits, or as many as a denormal has room for, and round the rest off at once.
    // From 64 bits off, all of q lies below half the smallest denormal.
    const int lsb = std::max(leading - MantissaBits, DenormalLsb);
    const int shift = lsb - qLsb;  // 9 or more
    uint64_t kept = 0;
    if (shift < 64) {
        kept = q >> shift;
        const uint64_t rest = q & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
    }
    // kept x 2^lsb, kept below 2^53 or, rounded up, equal to it: the exponent field counts lsb
    // from the denormals' and the mantissa adds to it, so a carry out of the mantissa raises the
    // exponent as it should and a denormal (field 0) is kept alone.
    uint64_t bits = (static_cast<uint64_t>(lsb - DenormalLsb) << MantissaBits) + kept;
    if (bits >= InfinityBits) return negative ? -HUGE_VAL : HUGE_VAL;  // rounded up to 2^1024
    if (negative) bits |= uint64_t{1} << 63;
    return std::bit_cast<double>(bits);
}

}  // namespace quenlo
