#include <gtest/gtest.h>

#include <cmath>

#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "platform/Regional.h"

namespace quenlo {
namespace {

TEST(NumbersTest, ParseFloat) {
    struct Case {
        const char* text;
        char separator;
        std::optional<long double> value;
    } cases[] = {
        {"180.0", '.', 180.0L},       {"  5  ", '.', 5.0L},
        {"+2.5", '.', 2.5L},          {"-2", '.', -2.0L},
        {".25", '.', 0.25L},          {"7.", '.', 7.0L},
        {"1e3", '.', 1000.0L},        {"1.5E-2", '.', 0.015L},
        {"2e+1", '.', 20.0L},         {"1e400", '.', 1e400L},  // beyond double, within long double
        {"1e-5000", '.', 0.0L},                                // too small for long double: zero
        {"0,5", ',', 0.5L},           {"0.5", ',', std::nullopt},  // not this region's separator
        {"1,000", '.', std::nullopt},                              // no thousands separators
        {"", '.', std::nullopt},      {"   ", '.', std::nullopt},
        {".", '.', std::nullopt},     {"-", '.', std::nullopt},
        {"e5", '.', std::nullopt},    {"1e", '.', std::nullopt},
        {"1e+", '.', std::nullopt},   {"abc", '.', std::nullopt},
        {"12abc", '.', std::nullopt}, {"1 2", '.', std::nullopt},
        {"\t5", '.', std::nullopt},   {"0x10", '.', std::nullopt},
        {"inf", '.', std::nullopt},   {"nan", '.', std::nullopt},
        {"--1", '.', std::nullopt},   {"1e99999", '.', std::nullopt},  // beyond long double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value);
    }
}

TEST(NumbersTest, StrToFloatNamesTheTextItCannotRead) {
    EXPECT_EQ(StrToFloat(" 0.5", '.'), 0.5L);
    try {
        StrToFloat("abc", '.');
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(NumbersTest, RoundToInt64HalvesToEven) {
    // The inputs are literals: arithmetic on long doubles at run time would round to the x87
    // unit's 53 bits on Windows (2^63 - 1 would become 2^63).
    struct Case {
        long double value;
        uint32_t factor;
        std::optional<int64_t> rounded;
    } cases[] = {
        {2.5L, 1, 2},
        {3.5L, 1, 4},
        {-2.5L, 1, -2},
        {0.49L, 1, 0},
        {540.0L, 1, 540},
        {0x1p63L, 1, std::nullopt},
        {9223372036854775807.0L, 1, INT64_MAX},  // 2^63 - 1
        {-0x1p63L, 1, INT64_MIN},
        {-9223372036854775809.0L, 1, std::nullopt},
        {1e400L, 1, std::nullopt},
        {NAN, 1, std::nullopt},
        {0x1p-70L, 1000, 0},
        // The product rounds to 64 bits first, then to an integer. The binary 0.35 lies below
        // 0.35, but 10 times it is 3.5 in 64 bits, so 4, as the operator expects of 0.35 s; and
        // 0.05 s is 0.5 tenths, so 0.
        {0.25L, 10, 2},
        {0.35L, 10, 4},
        {0.85L, 10, 8},
        {0.05L, 10, 0},
        {180.04L, 10, 1800},
        {0.5005L, 1000, 500},
        {0.0105L, 1000, 10},
        {360.05L, 1000, 360050},
        {-0.35L, 10, -4},
        {9223372036854775807.0L, 10, std::nullopt},
        {0x1.fffffffffffffffep62L, 1, std::nullopt},  // 2^63 - 0.5, which rounds to 2^63
        {922337203685477580.7L, 10, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.value) << " x " << c.factor);
        EXPECT_EQ(RoundToInt64(c.value, c.factor), c.rounded);
    }
}

TEST(NumbersTest, FormatGeneral) {
    struct Case {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {1400, '.', "1400"},
        {1, '.', "1"},
        {1.0 / (1.0 / 1400), '.', "1400"},
        {2800, '.', "2800"},
        {0.5, ',', "0,5"},
        {-12.25, '.', "-12.25"},
        {0.00001, '.', "0.00001"},
        {0.000001, '.', "1E-6"},
        {123456789012345.0, '.', "123456789012345"},
        {1e15, '.', "1E15"},
        {1.5e20, '.', "1.5E20"},
        {1.0 / 3, '.', "0.333333333333333"},
        {0, '.', "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text);
    }
}

// The regional separator as both front-ends read it: its first character when a log file can
// hold it as one printable byte, a full stop otherwise.
TEST(NumbersTest, TheRegionalSeparatorIsOnePrintableByteOrAFullStop) {
    const std::pair<uint32_t, char> cases[] = {
        {',', ','},  {'.', '.'},  {' ', ' '},    {'~', '~'},    {0, '.'},    {'\t', '.'},
        {0x7F, '.'}, {0xA0, '.'}, {0x066B, '.'}, {0x202F, '.'}, {0x1F, '.'},
    };
    for (const auto& [first, separator] : cases)
        EXPECT_EQ(SeparatorFrom(first), separator) << first;
}

}  // namespace
}  // namespace quenlo
