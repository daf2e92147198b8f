// The trend plot made from a source in two steps. Fitting (after every input, tick, data change
// and resize) settles what the plot shows: the window onto the data, the label column and the
// lanes, the columns of each trace, and the value axes, which follow the data unless held, with
// the cursor kept in the data area. Painting then only turns that into lines and texts, and
// changes nothing: what the operator sees never depends on the order the controls repaint in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/Picture.h"
#include "forms/PlotChoices.h"
#include "forms/PlotLayout.h"
#include "forms/PlotMarks.h"
#include "forms/PlotNavigation.h"
#include "forms/ValueAxis.h"
#include "platform/Clock.h"
#include "trend/TrendSource.h"

namespace quenlo {

// What a fit settled, for a plot of Width x Height pixels.
struct PlotFrame {
    int Width = 0;
    int Height = 0;
    char Separator = '.';  // the decimal separator of its value labels
    PlotWindow Window;
    PlotLayout Layout;
    std::array<std::optional<TrendColumns>, ChannelCount> Columns;  // each channel drawn
    std::vector<std::vector<AxisLabel>> ValueLabels;                // each lane's
};

// Fits the plot of a width x height pixels widget to `source` and the operator's `choices`: the
// value axes follow the data shown (unless held), the cursor stays in the data area. `separator`
// is the regional one, whose labels decide the width of the label column.
PlotFrame FitPlot(const TrendSource& source, PlotChoices& choices, int width, int height,
                  char separator);

struct PlotTrace {
    Rgb Colour;
    std::vector<PlotLine> Lines;
};
// One lane: its own data area and value axis, and its channel's trace (every ticked channel's,
// over one axis, in the overlay). A channel's own lane also holds its marks: the colour of its
// alarm's state, its alarms' spans behind the trace, its limits (a line where the axis holds
// them, a bar at the edge beyond which they lie) and its events' ticks; the overlay, drawn over
// one axis for many channels, holds none of them.
struct PlotLane {
    Rect Area;
    int Channel = -1;  // -1: the overlay
    std::vector<AxisLabel> ValueLabels;
    std::vector<PlotTrace> Traces;
    AlarmLook Look = AlarmLook::None;
    std::vector<Rect> Bands;
    LimitMarks Limits;
    std::vector<PlotLine> EventTicks;
};
// Everything a painter draws: the lanes (each pixel column of a trace a vertical line from its
// minimum to its maximum, joined to its neighbours), the time axis under the last of them, the
// cursor, and the texts that say what the plot shows: whether it follows, how much time a column
// holds where that is more than one record, which lanes had no room, and the cursor's readout.
struct PlotPicture {
    Rect Area;  // every lane, and the gaps between them
    std::vector<PlotLane> Lanes;
    std::vector<AxisLabel> TimeLabels;
    std::vector<PlotLine> EventTicks;  // every event's, across the time axis's line
    std::optional<int> CursorX;
    std::string State;       // "Following the latest record", or where it stopped
    std::string Resolution;  // "One column: 2.5 s", or empty
    std::string Hidden;      // "LVDT9 to AIM8 (5 traces) hidden: too little height", or empty
    std::string Readout;
};

// The plot of `frame`, drawn from `source`, whose time 0 is the local time `started`, with
// `marks` over it; the readout names the events near the cursor.
PlotPicture PaintPlot(const TrendSource& source, const LocalTime& started,
                      const ChannelTable& channels, const PlotChoices& choices,
                      const PlotFrame& frame, char separator, const PlotMarks& marks = {});

// A plot control of `width` x `height` pixels as painted: the plot (`plot`, drawn for the
// control's PlotHeight), its frames, grid and labels, and the cursor's readout below it.
Picture PlotControlPicture(PlotPicture plot, const ChannelTable& channels, int width, int height);

// The extent of a source as the navigation needs it.
PlotExtent ExtentOf(const TrendSource& source);

}  // namespace quenlo
