/*
 * Checks the table of default channel settings and the arithmetic that turns a raw result into a
 * value. ChannelValue takes the tare from the raw result and multiplies by the scale; for the
 * temperature input ToFahrenheit then turns tenths of a degree Celsius into Fahrenheit. The later
 * tests build on entries of the table that the first one pins down.
 */
#include <gtest/gtest.h>

#include <string>

#include "acquisition/Channels.h"

namespace quenlo {
namespace {

TEST(ChannelsTest, DefaultsMatchTheBoardWiringAndTheLogColumns) {
    const uint16_t words[ChannelCount] = {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000,
                                          0x7000, 0x0014, 0x2010, 0x4010, 0x6010, 0x7010};
    // The degree sign is one byte, 0xB0, and its literal is split because a hex escape takes every
    // hex digit after it: unsplit, the F would join the escape.
    const char* headings[ChannelCount] = {"LVDT1",
                                          "LVDT2",
                                          "LVDT3",
                                          "LVDT4",
                                          "LVDT5",
                                          "LVDT6",
                                          "LVDT7",
                                          "LVDT8",
                                          "Temp(\xB0"
                                          "F)",
                                          "AIM3",
                                          "AIM5",
                                          "AIM7",
                                          "AIM8"};
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        const TChannelSetting& channel = DefaultChannels[c];
        EXPECT_EQ(channel.ConfigWord, words[c]);
        EXPECT_EQ(channel.Tare, 0);
        EXPECT_EQ(channel.Scale, c < 8 ? 1.0 / 1400 : 1.0);
        EXPECT_EQ(std::string(channel.Heading), headings[c]);
        EXPECT_EQ(channel.Fahrenheit, c == 8);  // only the temperature input
    }
}

TEST(ChannelsTest, ValueOfOneResult) {
    struct Case {
        const char* guards;
        uint16_t tare;
        double scale;
        // A raw result of 10 with a tare of 20 must give -10, so the difference has to be signed.
        uint16_t raw;
        double value;
    } cases[] = {
        {"raw below its tare stays negative", 20, 1.0, 10, -10.0},
        {"raw equal to its tare", 100, 0.5, 100, 0.0},
        {"full scale less a tare", 4095, 1.0, 0, -4095.0},
        {"default LVDT scale", 0, 1.0 / 1400, 1400, 1400 * (1.0 / 1400)},
        {"negative scale", 0, -0.25, 8, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        TChannelSetting channel = DefaultChannels[9];
        channel.Tare = c.tare;
        channel.Scale = c.scale;
        EXPECT_EQ(ChannelValue(channel, c.raw), c.value);
    }
}

TEST(ChannelsTest, TemperatureConvertsTenthsCelsiusToFahrenheit) {
    // 250 tenths are 25.0 degrees Celsius, and 25 x 1.8 + 32 = 77.
    EXPECT_DOUBLE_EQ(ToFahrenheit(ChannelValue(DefaultChannels[8], 250)), 77.0);
    EXPECT_EQ(ToFahrenheit(0.0), 32.0);
}

}  // namespace
}  // namespace quenlo
