// A channel row's rules, with no window: its caption, its divisor and the scale it stores.
#include <gtest/gtest.h>

#include <cfloat>

#include "forms/ChannelRow.h"

namespace quenlo {
namespace {

TEST(ChannelRowTest, CaptionsNameTheChannelAndItsScanWord) {
    const char* second[] = {"0   (0.0)", "1   (0.1)", "2   (0.2)", "3   (0.3)", "4   (0.4)",
                            "5   (0.5)", "6   (0.6)", "7   (0.7)", "8   (1.0)", "9   (1.2)",
                            "A   (1.4)", "B   (1.6)", "C   (1.7)"};
    for (int c = 0; c < ChannelCount; ++c)
        EXPECT_EQ(ChannelCaption(c, DefaultChannels[c].ConfigWord),
                  std::string("Channel\n") + second[c]);
    EXPECT_EQ(ChannelCaption(0, 0xF0E0), "Channel\n0   (E.F)");
}

TEST(ChannelRowTest, DivisorsShownForTheDefaultScales) {
    EXPECT_EQ(DivisorText(DefaultChannels[0].Scale, '.'), "1400");
    EXPECT_EQ(DivisorText(DefaultChannels[12].Scale, '.'), "1");
    EXPECT_EQ(DivisorText(1 / 2.5, ','), "2,5");
}

TEST(ChannelRowTest, DivisorToScale) {
    struct Case {
        const char* text;
        bool valid;
        double scale;  // afterwards; an invalid text keeps the one before
    } cases[] = {
        {"0", false, 1.0 / 1400},
        {"2800", true, 1.0 / 2800},
        {"-700", true, -1.0 / 700},  // negative divisors give negative scales
        {"", false, -1.0 / 700},
        {"1e-320", false, -1.0 / 700},  // the reciprocal overflows 64 bits
        {"4e-309", false, -1.0 / 700},  // just beyond the largest double
        {"abc", false, -1.0 / 700},
        {"-0", false, -1.0 / 700},
        {"1e400", true, 0.0},     // the reciprocal is below the 64-bit range
        {"1e310", true, 1e-310},  // a denormal
        {" 1400 ", true, 1.0 / 1400},
    };
    TChannelSetting channel = DefaultChannels[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyDivisor(channel, c.text, '.'), c.valid);
        EXPECT_EQ(channel.Scale, c.scale);
    }
    EXPECT_TRUE(ApplyDivisor(channel, "0,5", ','));
    EXPECT_EQ(channel.Scale, 2.0);
}

}  // namespace
}  // namespace quenlo
