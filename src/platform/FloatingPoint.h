// Double arithmetic that gives the same bits on every processor Quenlo runs on.
//
// On x86-64 (Linux) doubles are computed with SSE2 and every operation rounds once to 53 bits.
// The Windows build runs on P6-family processors, which have no SSE2: its doubles go through the
// x87 unit, whose registers hold 64-bit mantissas and an exponent far wider than a double's.
// Two things make the two agree:
//   - the precision control at 53 bits (and rounding to nearest), so that +, -, x, / and sqrt
//     round as SSE2 does for every result in a double's normal range. mingw-w64's start-up code
//     leaves it at 64 bits, and a foreign DLL may change it, so it is set at start, after the
//     driver's first calls and at every tick;
//   - a result that may leave the double range (overflow to infinity) is taken out of the
//     register, rounded to a double, before anything tests or reuses it: `Stored`.
// What they do not cover: a result in the denormal range is rounded twice by the x87 unit (to 53
// bits, then to the denormal's fewer bits). Where that can happen (a quotient), the core divides
// in integers instead (`Quotient`). A product of a small integer and a double, and a sum,
// cannot land between two denormals: they need nothing. Long doubles, too, compute at 53 bits
// here: what needs their 64 (the interval's rounding, taking one apart) is done in integers
// (`RoundToInt64`, `PartsOf`).
#pragma once

#include <cstdint>

namespace quenlo {

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define QUENLO_X87 1

inline constexpr bool X87Arithmetic = true;

// Precision control 53 bits (bits 8-9 = 10), round to nearest (bits 10-11 = 00), every exception
// masked (bits 0-5): the control word that programs built by Microsoft's compilers run with.
// Masking matters as well: a DLL that unmasks division by zero would turn a divisor of 0, which
// the configuration window only marks as invalid, into a crash.
inline constexpr uint16_t DoublePrecisionControlWord = 0x027F;

inline void UseDoublePrecision() {
    __asm__ __volatile__("fldcw %0" : : "m"(DoublePrecisionControlWord) : "memory");
}

inline uint16_t X87ControlWord() {
    uint16_t word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

// The value as a double in memory holds it: an x87 register's 1e400 becomes infinity here.
inline double Stored(double value) {
    __asm__("" : "+m"(value));
    return value;
}

#else

inline constexpr bool X87Arithmetic = false;
inline void UseDoublePrecision() {}
inline double Stored(double value) {
    return value;
}

#endif

// A finite non-zero long double as |x| = Mantissa x 2^Exponent, bit 63 of Mantissa set. Read from
// its bits: frexpl and ldexpl of mingw-w64 compute with the x87 unit and would lose the last 11
// bits at double precision.
struct LongDoubleParts {
    uint64_t Mantissa;
    int Exponent;
};
LongDoubleParts PartsOf(long double x);

// numerator / denominator rounded once to the nearest double (halves to even), computed in
// integers so that no floating-point unit's precision or exponent range takes part: a quotient
// beyond the double range is an infinity, one below half the smallest denormal a zero, and one
// in between lands on the denormal nearest to it. Any long double goes in, so a divisor such as
// 1e400 (beyond a double) still has its reciprocal. An infinite, NaN or zero operand, where no
// rounding is left to decide, gives what the division itself gives.
double Quotient(long double numerator, long double denominator);

}  // namespace quenlo
