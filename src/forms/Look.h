// Colours and rectangles as the windows are designed, in pixels, for either front-end to apply.
#pragma once

#include <cstdint>

namespace quenlo {

struct Rgb {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const Rect&) const = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};

// An entry field that cannot be used: maroon background, white text. A valid field has the
// window's own colours, which each front-end takes from its platform.
inline constexpr Rgb InvalidFieldBackground{128, 0, 0};
inline constexpr Rgb InvalidFieldText = White;

// A channel's state in the Alarms window: an alarm on is white on red; one whose value is back but
// that nobody has acknowledged yet is black on amber. A channel with neither has the window's own.
inline constexpr Rgb AlarmOnBackground{192, 0, 0};
inline constexpr Rgb AlarmOnText = White;
inline constexpr Rgb AlarmReturnedBackground{255, 192, 0};
inline constexpr Rgb AlarmReturnedText = Black;

// The windows' font: 8 points of the system's sans-serif face.
inline constexpr int FontPoints = 8;

}  // namespace quenlo
