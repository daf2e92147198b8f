// What a plot window marks beside the data: each channel's alarm limits and the colour of its
// alarm's state, the run's events (notes, gaps, outages, alarm changes) on the time axis, and
// the spans an alarm lasted. The session says them; the plot and the table only draw them, over
// whatever stretch of the run they show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/Look.h"
#include "forms/Picture.h"
#include "forms/PlotNavigation.h"
#include "forms/ValueAxis.h"

namespace quenlo {

// The colour a channel's headings take from its alarm: Active whether acknowledged or not,
// Returned while back but not yet acknowledged.
enum class AlarmLook : uint8_t { None, Active, Returned };

// Something that happened at `Ms` (the source's time, whose 0 is the plot's), of a channel or of
// none (-1); `Text` is the whole line the readout gives for it.
struct PlotEvent {
    int64_t Ms = 0;
    int Channel = -1;
    std::string Text;
    bool operator==(const PlotEvent&) const = default;
};

// An alarm's span in its channel's lane, in the source's time.
struct PlotBand {
    int Channel = 0;
    int64_t FromMs = 0;
    int64_t ToMs = 0;
    bool operator==(const PlotBand&) const = default;
};

struct PlotMarks {
    std::array<std::optional<double>, ChannelCount> Low, High;  // each channel's limits
    std::array<AlarmLook, ChannelCount> Looks{};
    std::vector<PlotEvent> Events;  // by time: PlotDisplay::SetMarks sorts them
    std::vector<PlotBand> Bands;
    bool operator==(const PlotMarks&) const = default;
};

namespace plot {
// A limit beyond the axis: a bar this long and high at the lane's right end, on the edge it
// lies beyond.
inline constexpr int LimitMarkWidth = 8;
inline constexpr int LimitMarkHeight = 3;
// An event's tick: this long in its channel's lane (up from the lane's bottom), and across the
// time axis's line this far either side.
inline constexpr int EventTickPixels = 6;
inline constexpr int AxisTickPixels = 3;
// The readout names the events this many columns or fewer from the cursor.
inline constexpr int EventReach = 3;
}  // namespace plot

// A heading's colours for an alarm's look: its box's fill and its text; none for no alarm.
struct HeadingInks {
    Rgb Fill;
    Rgb Text;
};
std::optional<HeadingInks> AlarmInks(AlarmLook look);

// Where a lane of `channel` marks its limits on `scale` over `area`: a dashed line at each limit
// the axis holds, and a bar at the lane's top or bottom edge for each beyond it.
struct LimitMarks {
    std::vector<PlotLine> Lines;
    std::vector<Rect> Beyond;
};
LimitMarks LimitsIn(const PlotMarks& marks, int channel, const ValueScale& scale, const Rect& area);

// The pixel columns of `area` (from its left) that hold events of `window` (the events of
// `channel` only, or all of them for -1): one for as many as fall in a column.
std::vector<int> EventColumns(const PlotMarks& marks, int channel, const PlotWindow& window,
                              int columns);

// The bands of `channel` over `window`, clipped to it, as boxes in `area`.
std::vector<Rect> BandsIn(const PlotMarks& marks, int channel, const PlotWindow& window,
                          const Rect& area);

// The texts of the events nearest to `column` of `columns` over `window`, no further than
// EventReach columns, joined by three spaces; empty where none is that near.
std::string EventsNear(const PlotMarks& marks, const PlotWindow& window, int columns, int column);

}  // namespace quenlo
