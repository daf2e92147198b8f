// The thirteen measured channels: which board input each one is, and how its raw count becomes
// a value in engineering units. The channel number is at once the position in the scan list, the
// position of the result within a scan and the position of the value in a log row.
#pragma once

#include <array>
#include <cstdint>

namespace quenlo {

namespace ui {
class TChannelConfigFrame;
}

constexpr int ChannelCount = 13;
// The column headed in degrees Fahrenheit; its value is converted just before a record is logged.
constexpr int TemperatureChannel = 8;

struct TChannelSetting {
    uint16_t ConfigWord;  // scan-list word, written to the board as it stands
    uint16_t Tare;        // zero offset in raw counts, 0 to 4095
    double Scale;         // engineering units per count; the operator edits its reciprocal
    ui::TChannelConfigFrame* Frame;  // the channel's row in the configuration window, not owned
};

extern std::array<TChannelSetting, ChannelCount> Channels;

// The channel as the operator sees it named: one hexadecimal digit, 0 to 9 and A to C.
inline char ChannelDigit(int channel) {
    return "0123456789ABC"[channel];
}

// Puts every channel back to its compiled-in defaults (tares 0, no rows).
void ResetChannels();

// The engineering value of one word read from the board for `channel`: the low 12 bits, less the
// tare (a result below its tare gives a negative value), times the scale.
double ChannelValue(int channel, uint16_t word);

// The temperature input delivers tenths of a degree Celsius; the log column is in Fahrenheit.
inline double ToFahrenheit(double value) {
    return value * 0.18 + 32;
}

}  // namespace quenlo
