// One channel's row of the configuration window: its caption, its Tare button and its scale
// field, which shows and edits the divisor (counts per unit) whose reciprocal is the Scale.
#pragma once

#include <string>
#include <string_view>

#include "acquisition/Channels.h"
#include "forms/Look.h"

namespace quenlo {

// "Channel", a line break, the channel digit, three blanks and the scan word's bits 4-7 and
// 12-15 as "(b.i)": "Channel\nA   (1.4)". The break is a line feed, not a carriage return: both
// front-ends' labels break their lines at a line feed.
std::string ChannelCaption(int channel, uint16_t configWord);

// The divisor a scale is shown as: 1 / scale in general form, up to 15 significant digits
// (1400 and 1 with the defaults).
std::string DivisorText(double scale, char separator);

// Reads the divisor typed into a channel's scale field. When it is a number whose reciprocal is
// a finite 64-bit value, stores that reciprocal as the channel's Scale (one too small to
// represent becomes 0 or the nearest denormal) and returns true. Otherwise (not a number, empty,
// 0, or a reciprocal beyond the 64-bit range) leaves the Scale alone and returns false.
// Never throws.
bool ApplyDivisor(TChannelSetting& channel, std::string_view text, char separator) noexcept;

namespace row {
inline constexpr int Width = 257;
inline constexpr int Height = 33;
inline constexpr Rect ChLabel{0, 0, 65, Height};
inline constexpr Rect TareButton{64, 4, 75, 25};
inline constexpr Rect ScaleLabel{136, 0, 49, Height};
inline constexpr Rect ScaleEdit{184, 4, 65, 25};
inline constexpr const char* TareCaption = "Tare";
inline constexpr const char* ScaleCaption = "Scale: ";
}  // namespace row

}  // namespace quenlo
