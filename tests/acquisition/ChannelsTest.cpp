#include <gtest/gtest.h>

#include "acquisition/Channels.h"
#include "support/ProcessState.h"
namespace quenlo {
namespace {

class ChannelsTest : public ::testing::Test {
  protected:
    test::FreshProcessState state;
};

TEST_F(ChannelsTest, DefaultsMatchTheBoardWiring) {
    const uint16_t words[ChannelCount] = {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000,
                                          0x7000, 0x0014, 0x2010, 0x4010, 0x6010, 0x7010};
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Channels[c].ConfigWord, words[c]);
        EXPECT_EQ(Channels[c].Tare, 0);
        EXPECT_EQ(Channels[c].Scale, c < 8 ? 1.0 / 1400 : 1.0);
        EXPECT_EQ(Channels[c].Frame, nullptr);
    }
}

TEST_F(ChannelsTest, ValueOfOneResult) {
    struct Case {
        const char* guards;
        int channel;
        uint16_t tare;
        double scale;
        uint16_t word;
        double value;
    } cases[] = {
        {"raw below its tare stays negative", 9, 20, 1.0, 10, -10.0},
        {"upper four bits never reach the value", 9, 0, 1.0, 0xF123, 0x123},
        {"upper bits with a tare", 3, 100, 0.5, 0x3064, 0.0},
        {"full scale less a tare", 0, 4095, 1.0, 0x0000, -4095.0},
        {"default LVDT scale", 0, 0, 1.0 / 1400, 1400, 1400 * (1.0 / 1400)},
        {"negative scale", 10, 0, -0.25, 8, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        Channels[c.channel].Tare = c.tare;
        Channels[c.channel].Scale = c.scale;
        EXPECT_EQ(ChannelValue(c.channel, c.word), c.value);
    }
}

TEST_F(ChannelsTest, TemperatureConvertsTenthsCelsiusToFahrenheit) {
    EXPECT_DOUBLE_EQ(ToFahrenheit(ChannelValue(TemperatureChannel, 250)), 77.0);
    EXPECT_EQ(ToFahrenheit(0.0), 32.0);
}

}  // namespace
}  // namespace quenlo
