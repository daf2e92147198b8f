// Where a trend plot's parts go inside its control, whichever window it is in: the line that says
// what it shows, the value labels' column, the data area with its lanes one above the other, the
// time labels under them and the cursor's readout at the bottom; and the colours it is drawn in.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "acquisition/Channels.h"
#include "forms/Look.h"

namespace quenlo {

namespace plot {
// Inside the plot: a line saying what it shows at the top, the value axes' labels on the left
// (at least this wide, and as wide as the widest label needs), the time axis's below.
inline constexpr int HeaderHeight = 16;
inline constexpr int ValueLabelWidth = 60;
inline constexpr int TimeLabelHeight = 14;
// A time label's box, centred on its time; the labels are at least this far apart.
inline constexpr int TimeLabelWidth = 80;
// The cursor's readout, under the plot.
inline constexpr int ReadoutHeight = 18;
// The lanes, one above the other, this far apart; a lane's value labels this far apart at least.
inline constexpr int LaneGap = 3;
inline constexpr int LabelSpacing = 14;
// A lane lower than this cannot show a trace: its heading's letters (some 8 pixels of the 8-point
// face) would cover it, and the marks of +INF and -INF (4 pixels from either edge) would meet.
// Thirteen lanes of it still fit the Live View's plot at its design size.
inline constexpr int MinLaneHeight = 12;
// What a character of the windows' font takes at most, for the labels' column.
inline constexpr int CharacterWidth = 6;

// Where the data are drawn inside a plot of the given size, with the value labels' column
// `labelWidth` wide: all the lanes, and the gaps between them.
constexpr Rect PlotArea(int width, int height, int labelWidth = ValueLabelWidth) {
    return {labelWidth, HeaderHeight + 4, width - labelWidth - 4,
            height - HeaderHeight - TimeLabelHeight - 8};
}
// The plot control holds the plot and, below it, the cursor's readout: the plot's height in a
// control of `controlHeight` pixels.
constexpr int PlotHeight(int controlHeight) {
    return controlHeight - ReadoutHeight - 4;
}

// The data area's background and its grid.
inline constexpr Rgb Background = White;
inline constexpr Rgb GridColour{220, 220, 220};
inline constexpr Rgb CursorColour = Black;
}  // namespace plot

// Each channel's trace colour, also the colour of its row's swatch; distinct on white.
extern const std::array<Rgb, ChannelCount> TraceColours;

// The lanes of `count` traces in a data area: equal heights (the first ones a pixel more where
// the height does not divide), one above the other, LaneGap apart, every one inside the area.
// Where the area is too low for `count` lanes of MinLaneHeight, only as many as fit (the first
// ones), and always one filling an area lower than that.
std::vector<Rect> LaneAreas(const Rect& area, int count);

// What a plot shows where: its data area, and a lane for each trace shown (Channel -1: every
// ticked trace over one axis), and the channels whose lanes did not fit.
struct PlotLayout {
    struct Lane {
        Rect Area;
        int Channel;
    };
    Rect Area;
    std::vector<Lane> Lanes;
    std::vector<int> Hidden;
};

// The lanes of the channels `shown` (in their order), or one over all of them in the `overlay`,
// in the data area `area`.
PlotLayout LayOut(const Rect& area, const std::vector<int>& shown, bool overlay);

// The line that says which lanes are hidden, from the channels' `headings` as the windows show
// them: "AIM8 hidden: too little height", "LVDT9 to AIM8 (5 traces) hidden: too little height";
// empty when none is.
std::string HiddenText(const std::vector<int>& hidden, const ChannelTable& channels);

}  // namespace quenlo
