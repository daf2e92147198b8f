// The thirteen measured channels: which board input each one is, how its raw count becomes a
// value in engineering units, and how its column of the log is headed. The channel number is at
// once the position in the scan list, the position of the result within a scan and the position
// of the value in a log row.
#pragma once

#include <array>
#include <cstdint>

#include "platform/FloatingPoint.h"

namespace quenlo {

constexpr int ChannelCount = 13;

struct TChannelSetting {
    uint16_t ConfigWord;  // scan-list word, written to the board as it stands
    uint16_t Tare;        // zero offset in raw counts, 0 to 4095
    double Scale;         // engineering units per count; the operator edits its reciprocal
    const char* Heading;  // the log column's heading, in Windows-1252
    bool Fahrenheit;      // the input delivers tenths of a degree Celsius; logged in Fahrenheit
};

using ChannelTable = std::array<TChannelSetting, ChannelCount>;

// The compiled-in table every run starts with: tares 0, the board's wiring, the default scales.
extern const ChannelTable DefaultChannels;

// The channel as the operator sees it named: one hexadecimal digit, 0 to 9 and A to C.
inline char ChannelDigit(int channel) {
    return "0123456789ABC"[channel];
}

// The engineering value of a 12-bit raw count (already masked by the board operations): less
// the tare (a result below its tare gives a negative value), times the scale. A product beyond
// the double range is an infinity here, whichever floating-point unit computed it.
inline double ChannelValue(const TChannelSetting& channel, uint16_t raw) {
    return Stored((static_cast<int32_t>(raw) - static_cast<int32_t>(channel.Tare)) * channel.Scale);
}

// Tenths of a degree Celsius as degrees Fahrenheit: the factor is 0.18, not 1.8.
inline double ToFahrenheit(double value) {
    return value * 0.18 + 32;
}

}  // namespace quenlo
