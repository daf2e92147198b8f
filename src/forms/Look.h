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

// The plot's marks (forms/PlotMarks.h) and the table's alarm headings.
namespace plot {
// An active alarm's headings: white on red; a returned one's: black on amber. Neither is a trace
// colour's meaning: they fill the heading's box, where a trace colour is only ever the text's.
inline constexpr Rgb ActiveAlarmFill{192, 0, 0};
inline constexpr Rgb ActiveAlarmText = White;
inline constexpr Rgb ReturnedAlarmFill{255, 192, 0};
inline constexpr Rgb ReturnedAlarmText = Black;
// The limits' dashed lines, and the marks at a lane's edge of those beyond its axis.
inline constexpr Rgb LimitColour{192, 0, 0};
// The events' ticks on the time axis and in their channels' lanes.
inline constexpr Rgb EventColour{255, 0, 255};
// An alarm's span behind the trace: the active alarm's red, lightened.
inline constexpr Rgb BandColour{255, 215, 215};
}  // namespace plot
// A channel's state in the Alarms window, as its headings show it: an alarm on, and one whose
// value is back that nobody has acknowledged yet. A channel with neither has the window's own.
inline constexpr Rgb AlarmOnBackground = plot::ActiveAlarmFill;
inline constexpr Rgb AlarmOnText = plot::ActiveAlarmText;
inline constexpr Rgb AlarmReturnedBackground = plot::ReturnedAlarmFill;
inline constexpr Rgb AlarmReturnedText = plot::ReturnedAlarmText;

// The windows' font: 8 points of the system's sans-serif face.
inline constexpr int FontPoints = 8;

}  // namespace quenlo
