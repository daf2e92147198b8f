#include <gtest/gtest.h>

#include <cmath>

#include "platform/Errors.h"
#include "platform/Numbers.h"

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
    struct Case {
        long double value;
        std::optional<int64_t> rounded;
    } cases[] = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {0.49L, 0},
        {540.0L, 540},
        {250.0L, 250},
        {std::ldexp(1.0L, 63), std::nullopt},
        {std::ldexp(1.0L, 63) - 1, INT64_MAX},
        {-std::ldexp(1.0L, 63), INT64_MIN},
        {-std::ldexp(1.0L, 63) - 1, std::nullopt},
        {1e400L, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(RoundToInt64(c.value), c.rounded);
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

}  // namespace
}  // namespace quenlo
