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

// An alarm's state in the Alarms window: white on red while it is on, black on amber once its
// value is back but nobody has acknowledged it yet.
inline constexpr Rgb AlarmOnInk = White;
inline constexpr Rgb AlarmOnBar{192, 0, 0};
inline constexpr Rgb AlarmReturnedInk = Black;
inline constexpr Rgb AlarmReturnedBar{255, 192, 0};

// The windows' font: 8 points of the system's sans-serif face.
inline constexpr int FontPoints = 8;

}  // namespace quenlo
