#include "acquisition/Channels.h"

namespace quenlo {
namespace {

constexpr double LvdtScale = 1.0 / 1400;

constexpr std::array<TChannelSetting, ChannelCount> Defaults{{
    {0x0000, 0, LvdtScale, nullptr},  // LVDT1
    {0x1000, 0, LvdtScale, nullptr},  // LVDT2
    {0x2000, 0, LvdtScale, nullptr},  // LVDT3
    {0x3000, 0, LvdtScale, nullptr},  // LVDT4
    {0x4000, 0, LvdtScale, nullptr},  // LVDT5
    {0x5000, 0, LvdtScale, nullptr},  // LVDT6
    {0x6000, 0, LvdtScale, nullptr},  // LVDT7
    {0x7000, 0, LvdtScale, nullptr},  // LVDT8
    {0x0014, 0, 1.0, nullptr},        // temperature
    {0x2010, 0, 1.0, nullptr},        // AIM3
    {0x4010, 0, 1.0, nullptr},        // AIM5
    {0x6010, 0, 1.0, nullptr},        // AIM7
    {0x7010, 0, 1.0, nullptr},        // AIM8
}};

}  // namespace

std::array<TChannelSetting, ChannelCount> Channels = Defaults;

void ResetChannels() {
    Channels = Defaults;
}

double ChannelValue(int channel, uint16_t word) {
    const int32_t raw = word & 0x0FFF;
    const int32_t difference = raw - static_cast<int32_t>(Channels[channel].Tare);
    return difference * Channels[channel].Scale;
}

}  // namespace quenlo
