// The arithmetic whose result the x87 unit of the Windows build could change: the same tables on
// both platforms. Each table has one rule, said above it, and every expectation is worked out from
// that rule with exact rationals outside the program: arithmetic_expectations.py reads the tables
// of this file and works each case out again (the test
// arithmetic.expectations_from_exact_rationals). Where a case says "x87 at 64 bits", that is what
// the unit gives with the precision control mingw-w64's start-up code leaves: under Wine with
// QUENLO_TEST_X87_EXTENDED=1 exactly those cases fail, which
// win32.arithmetic_needs_53_bit_precision checks by their names.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <random>

#include "acquisition/Board.h"
#include "acquisition/Channels.h"
#include "forms/ChannelRow.h"
#include "forms/ValueAxis.h"
#include "platform/FloatingPoint.h"
#include "platform/UInt128.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "trend/Statistics.h"

namespace quenlo {
namespace {

// (raw - tare) x scale, rounded once to a double.
TEST(ArithmeticTest, AChannelValueIsItsProductRoundedOnce) {
    struct Case {
        const char* guards;
        double scale;
        uint16_t raw;
        uint16_t tare;
        double value;
    } cases[] = {
        // Products of 65 bits whose 64-bit rounding lands on a half of the last place of a double:
        // x87 at 64 bits rounds them a second time, to the even neighbour, one place off.
        {"1/2580.6 x 4095", 0x1.96548f3f4f801p-12, 4095, 0, 0x1.963b29f65b8b1p+0},
        {"1/3226 x 4095", 0x1.4509ffaebd801p-12, 4095, 0, 0x1.44f5af0ec2943p+0},
        {"1/5368.7 x 3001, after a tare", 0x1.86a02b7cd4d77p-13, 4000, 999, 0x1.1e32b9dca5b11p-1},
        {"1/6569.2 x 4093", 0x1.3f3d768bc2d55p-13, 4093, 0, 0x1.3f019b0588a0dp-1},
        {"1/3.3 x -3693, below the tare", 0x1.364d9364d9365p-2, 100, 3793, -0x1.17c5d1745d175p+10},
        // Beyond the double range: infinite at once, not an x87 register's 4e311.
        {"1e308 x 4095", 1e308, 4095, 0, INFINITY},
        {"1e308 x -4095", 1e308, 0, 4095, -INFINITY},
        {"the largest double x 1 stays finite", DBL_MAX, 1, 0, DBL_MAX},
        // Products of a denormal scale and a small integer are exact, or normal: never between.
        {"5e-324 x 4095", 0x0.0000000000001p-1022, 4095, 0, 0x0.0000000000fffp-1022},
        {"1e-310 x 3", 0x0.012688b70e62bp-1022, 3, 0, 0x0.03739a252b281p-1022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        TChannelSetting channel = DefaultChannels[0];
        channel.Scale = c.scale;
        channel.Tare = c.tare;
        EXPECT_EQ(ChannelValue(channel, c.raw), c.value);
    }
}

// The sum of the values rounded once to a double, then divided by their count and rounded once
// more (trend/Statistics.h): not the exact mean rounded once, which the third case tells apart.
TEST(ArithmeticTest, TheMeanRoundsItsSumsAndItsQuotientOnce) {
    constexpr double Tiny = 0x1.0000000000001p-53;  // 2^-53 + 2^-105
    struct Case {
        const char* guards;
        std::vector<double> values;
        double mean;
    } cases[] = {
        // 1 + 2^-53 + 2^-105 is just above a half of the last place: one rounding goes up, x87
        // at 64 bits rounds to the half first and then to even, down.
        {"1 then just over half an ulp", {1.0, Tiny}, 0x1.0000000000001p-1},
        {"in the other order", {Tiny, 1.0}, 0x1.0000000000001p-1},
        // The exact mean rounded once would be ...6a3: the sum's own rounding lifts it to ...6a4.
        {"channel values, then just over half an ulp",
         {0x1.963b29f65b8b1p+0, 0x1.44f5af0ec2943p+0, 0x1.0000000000001p-52},
         0x1.e775e603696a4p-1},
        // A normal sum whose third is a denormal: the quotient rounds once to the denormal's
        // places, where x87 division rounds to 53 bits first, one place off.
        {"a third in the denormals", {0x1.0b529b442c6c6p-1021, 0, 0}, 0x0.b237122d72f2fp-1022},
        {"another", {0x1.1a9a80ef2b725p-1021, 0, 0}, 0x0.bc67009f724c3p-1022},
        {"and another", {0x1.5622567196942p-1021, 0, 0}, 0x0.e416e44bb9b81p-1022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        Statistics figures;
        std::array<double, ChannelCount> record{};
        for (double value : c.values) {
            record[3] = value;
            figures.Add(record);
        }
        EXPECT_EQ(figures[3].Mean(), c.mean);
    }
}

TEST(ArithmeticTest, ASumBeyondTheDoubleRangeIsInfiniteBeforeItIsCompensated) {
    // In an x87 register 2 x DBL_MAX is a number, and the compensation would come out 0.
    Statistics figures;
    std::array<double, ChannelCount> record{};
    record.fill(DBL_MAX);
    figures.Add(record);
    figures.Add(record);
    EXPECT_EQ(figures[0].Sum, INFINITY);
    EXPECT_EQ(figures[0].Compensation, -INFINITY);
}

// The text's value as a long double (rounded once from the decimal text), its reciprocal rounded
// once to a double; refused where that is infinite.
TEST(ArithmeticTest, TheDivisorsReciprocalIsRoundedOnceAndRefusedOnlyBeyondTheDoubles) {
    struct Case {
        const char* text;
        bool valid;
        double scale;  // when valid
    } cases[] = {
        {"1e-308", true, 0x1.1ccf385ebc8a0p+1023},
        {"-1e-308", true, -0x1.1ccf385ebc8a0p+1023},
        {"1e-310", false, 0},
        {"-1e-310", false, 0},
        {"5e-324", false, 0},
        {"-5e-324", false, 0},
        {"1.7976931348623157e308", true, 0x0.4000000000000p-1022},  // the largest double
        {"-1.7976931348623157e308", true, -0x0.4000000000000p-1022},
        {"1.7976931348623159e308", true, 0x0.4000000000000p-1022},  // beyond it, in long double
        {"8.98846567431158e307", true, 0x0.8000000000000p-1022},    // 2^1023
        {"1.2e308", true, 0x0.5fe080ec04204p-1022},
        {"1.3e308", true, 0x0.588077013ee2cp-1022},
        {"1e400", true, 0},
        // Just above 1 / (2^1024 - 2^970): the reciprocal lies less than half a place above the
        // largest double and rounds to it, a finite value; a reciprocal tested before it is
        // rounded would be refused.
        {"5.562684646268003785816e-309", true, DBL_MAX},
        {"5.562684646268003747217e-309", false, 0},  // just below: rounds to 2^1024
        {"5.562684646268003e-309", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TChannelSetting channel = DefaultChannels[0];
        EXPECT_EQ(ApplyDivisor(channel, c.text, '.'), c.valid);
        EXPECT_EQ(channel.Scale, c.valid ? c.scale : DefaultChannels[0].Scale);
    }
}

// A double as m x 2^e, read from its bits: m below 2^53, the exponent of its last place.
struct Binary {
    uint64_t m;
    int e;
};
Binary BinaryOf(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(std::fabs(x));
    const int field = static_cast<int>(bits >> 52);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0) return {fraction, -1074};
    return {fraction | (uint64_t{1} << 52), field - 1075};
}

// a x 2^ea against m1 x m2 x 2^e2, every one a non-negative integer below 2^55: -1, 0 or 1.
int Compare(uint64_t a, int ea, uint64_t m1, uint64_t m2, int e2) {
    const UInt128 product = UInt128(m1) * m2;  // below 2^110
    if (a == 0 || product == UInt128(0)) return a == 0 ? (product == UInt128(0) ? 0 : -1) : 1;
    const int aBits = static_cast<int>(std::bit_width(a));
    if (ea >= e2) {
        if (aBits + (ea - e2) > 110) return 1;  // beyond any product
        const UInt128 left = UInt128(a) << (ea - e2);
        return left < product ? -1 : left > product;
    }
    const uint64_t high = static_cast<uint64_t>(product >> 64);
    const int productBits = high ? 64 + static_cast<int>(std::bit_width(high))
                                 : static_cast<int>(std::bit_width(static_cast<uint64_t>(product)));
    if (productBits - 1 + (e2 - ea) >= 64) return -1;  // 2^64 and more: beyond any a
    const UInt128 right = product << (e2 - ea);
    return UInt128(a) < right ? -1 : UInt128(a) > right;
}

// Whether `q` is a / b rounded once to the nearest double, halves to even, decided in integers
// with nothing of Quotient's: |a| / |b| lies between the midpoints of q and its neighbours, and at
// a midpoint q is the even one. Each midpoint is m x 2^e with a few bits more than a double.
bool IsTheRoundedQuotient(double a, double b, double q) {
    if (std::signbit(q) != (std::signbit(a) != std::signbit(b))) return false;
    const Binary A = BinaryOf(a), B = BinaryOf(b);
    const uint64_t qBits = std::bit_cast<uint64_t>(std::fabs(q));
    const bool even = (qBits & 1) == 0;
    if (std::isinf(q))  // from the midpoint between the largest double and 2^1024 on
        return Compare(A.m, A.e, (uint64_t{1} << 54) - 1, B.m, B.e + 970) >= 0;
    const Binary Q = BinaryOf(q);
    // The neighbour below is nearer by half at a power of two, but for the smallest normal.
    const bool narrowBelow = Q.m == (uint64_t{1} << 52) && Q.e > -1074;
    const int low = narrowBelow ? Compare(A.m, A.e, 4 * Q.m - 1, B.m, B.e + Q.e - 2)
                    : Q.m == 0  ? 1
                                : Compare(A.m, A.e, 2 * Q.m - 1, B.m, B.e + Q.e - 1);
    const int high = Compare(A.m, A.e, 2 * Q.m + 1, B.m, B.e + Q.e - 1);
    return low >= 0 && high <= 0 && ((low > 0 && high < 0) || even);
}

// The double next to `q` away from zero (+1) or towards it (-1), by its bits.
double Neighbour(double q, int away) {
    const uint64_t bits = std::bit_cast<uint64_t>(q);
    return std::bit_cast<double>(away > 0 ? bits + 1 : bits - 1);
}

// Quotient on both builds, the x87 one too, against the rounding worked out in integers; on SSE2
// also against the processor's own division, which rounds once.
TEST(ArithmeticTest, QuotientIsTheQuotientOfRandomDoublesRoundedOnce) {
    std::mt19937_64 random(7);
    auto any = [&random](int lowExponent, int highExponent) {
        std::uniform_int_distribution<int> exponent(lowExponent, highExponent);
        std::uniform_real_distribution<double> fraction(1.0, 2.0);
        const double magnitude = std::ldexp(fraction(random), exponent(random));
        return random() & 1 ? -magnitude : magnitude;
    };
    for (int i = 0; i < 200'000; ++i) {
        // Quotients from beyond the largest double down through the denormals to zero; and, one
        // in a hundred, an odd count of the smallest denormal halved: a tie, which goes to even.
        double a = any(-1074, 1023);
        double b = i % 2 ? any(-60, 60) : any(-1074, 1023);
        if (i % 100 == 0) {
            a = std::bit_cast<double>(uint64_t(2 * (i / 100 % 1000) + 1));
            b = i % 200 ? 2.0 : -2.0;
        }
        const double q = Quotient(a, b);
        ASSERT_TRUE(IsTheRoundedQuotient(a, b, q))
            << std::hexfloat << a << " / " << b << " = " << q;
        // The check itself tells a place off: neither neighbour passes it.
        if (std::isfinite(q) && q != 0) {
            ASSERT_FALSE(IsTheRoundedQuotient(a, b, Neighbour(q, 1))) << std::hexfloat << q;
            ASSERT_FALSE(IsTheRoundedQuotient(a, b, Neighbour(q, -1))) << std::hexfloat << q;
        }
#ifndef QUENLO_X87
        ASSERT_EQ(q, a / b) << std::hexfloat << a << " / " << b;
#endif
    }
}

TEST(ArithmeticTest, AnAxisOverTheWholeDoubleRangeHasFiniteEnds) {
    ValueScale scale;
    scale.Follow(-DBL_MAX, DBL_MAX);
    EXPECT_EQ(scale.Low(), -DBL_MAX);
    EXPECT_EQ(scale.High(), DBL_MAX);
}

#ifdef QUENLO_X87
TEST(ArithmeticTest, TheX87UnitIsSetToDoublesAgainAfterTheDriverIsFirstCalled) {
    test::FakeDriver driver;
    driver.cards = {{BoardDeviceId}};
    test::FakeClock clock;
    AcquisitionState state;
    Board board(driver, clock, state);
    // 64-bit mantissas, as a DLL built by another compiler might leave it.
    const uint16_t extended = 0x037F;
    __asm__ __volatile__("fldcw %0" : : "m"(extended));
    ASSERT_EQ(X87ControlWord(), 0x037F);
    board.Discover();
    EXPECT_EQ(X87ControlWord(), DoublePrecisionControlWord);
}
#endif

}  // namespace
}  // namespace quenlo
