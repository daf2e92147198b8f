// The arithmetic whose result the x87 unit of the Windows build could change: the same table on
// both platforms. Every expectation is the exact result rounded once to a double, worked out
// with rational arithmetic outside the program (Python's fractions); where a case says "x87 at
// 64 bits", that is what the unit gives with the precision control mingw-w64's start-up code
// leaves (QUENLO_TEST_X87_EXTENDED=1 under Wine shows those cases failing).
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <random>

#include "acquisition/Board.h"
#include "acquisition/Channels.h"
#include "forms/ChannelRow.h"
#include "forms/LiveViewRules.h"
#include "platform/FloatingPoint.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "trend/Statistics.h"

namespace quenlo {
namespace {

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

// The reference is SSE2's division, which rounds once; the x87 unit's rounds denormals twice.
#ifndef QUENLO_X87
TEST(ArithmeticTest, QuotientAgreesWithSse2DivisionOfRandomDoubles) {
    std::mt19937_64 random(7);
    auto any = [&random](int lowExponent, int highExponent) {
        std::uniform_int_distribution<int> exponent(lowExponent, highExponent);
        std::uniform_real_distribution<double> fraction(1.0, 2.0);
        const double magnitude = std::ldexp(fraction(random), exponent(random));
        return random() & 1 ? -magnitude : magnitude;
    };
    for (int i = 0; i < 200'000; ++i) {
        // Quotients from beyond the largest double down through the denormals to zero.
        const double a = any(-1074, 1023);
        const double b = i % 2 ? any(-60, 60) : any(-1074, 1023);
        ASSERT_EQ(Quotient(a, b), a / b) << std::hexfloat << a << " / " << b;
    }
}
#endif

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
