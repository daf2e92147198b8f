// What the Live View window shows and where, for either front-end to paint: its captions and
// layout, the value table and its copy, the spans of the trend plot, the value scale that
// follows the data, the plot itself as lines to draw, and the cursor's readout. The windows only
// paint these and turn the operator's clicks and keys into calls of them.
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
#include "platform/Clock.h"
#include "trend/LiveViewData.h"
#include "trend/TrendSource.h"

namespace quenlo {

inline constexpr const char* LiveViewTitle = "Live View";
inline constexpr const char* ResetCaption = "&Reset";
inline constexpr const char* HoldScaleCaption = "&Hold scale";
inline constexpr const char* SpanCaption = "&Span:";
inline constexpr const char* OverlayCaption = "&Overlay";
inline constexpr const char* FollowCaption = "&Follow";

// The spans the plot offers; the last one is everything since Acquire.
struct PlotSpan {
    const char* Caption;
    uint64_t Ms;  // 0: since Acquire
};
inline constexpr std::array<PlotSpan, 6> PlotSpans{{{"1 min", 60'000},
                                                    {"10 min", 600'000},
                                                    {"1 h", 3'600'000},
                                                    {"8 h", 28'800'000},
                                                    {"24 h", 86'400'000},
                                                    {"Since Acquire", 0}}};
inline constexpr int DefaultSpan = 1;  // 10 min

// Each channel's trace colour, also the colour of its row's swatch; distinct on white.
extern const std::array<Rgb, ChannelCount> TraceColours;

// Which rows are ticked: LVDT1 at start.
using TickedTraces = std::array<bool, ChannelCount>;
inline constexpr TickedTraces DefaultTicked{true};

// The window's design, in pixels of its client area.
namespace liveview {
inline constexpr int ClientWidth = 600;
inline constexpr int ClientHeight = 520;
inline constexpr Rect LatestLabel{8, 6, 480, 16};
inline constexpr int TableTop = 26;
inline constexpr int RowHeight = 16;
// The table's columns: the tick box, the colour swatch, the heading and the four figures.
inline constexpr int CheckBoxLeft = 8;
inline constexpr int CheckBoxSize = 14;
inline constexpr int SwatchLeft = 26;
inline constexpr int SwatchSize = 10;
inline constexpr int HeadingLeft = 40;
inline constexpr int HeadingWidth = 64;
inline constexpr int FigureLeft = 104;
inline constexpr int FigureWidth = 96;
inline constexpr int TableWidth = FigureLeft + 4 * FigureWidth - 8;
inline constexpr Rect SpanLabel{500, 26, 92, 14};
inline constexpr Rect SpanChooser{500, 42, 92, 160};  // its list drops down to this height
inline constexpr Rect ResetButton{500, 72, 92, 23};
inline constexpr Rect HoldScaleBox{500, 102, 92, 17};
inline constexpr Rect OverlayBox{500, 124, 92, 17};
inline constexpr Rect FollowButton{500, 148, 92, 23};
inline constexpr Rect OpenLogButton{500, 200, 92, 23};
inline constexpr Rect Plot{8, 258, 584, 232};
inline constexpr Rect Readout{8, 494, 584, 18};
// Inside the plot: a line saying what it shows at the top, the value axes' labels on the left
// (at least this wide, and as wide as the widest label needs), the time axis's below.
inline constexpr int HeaderHeight = 16;
inline constexpr int ValueLabelWidth = 60;
inline constexpr int TimeLabelHeight = 14;
// The lanes, one above the other, this far apart; a lane's value labels this far apart at least.
inline constexpr int LaneGap = 3;
inline constexpr int LabelSpacing = 14;
// What a character of the windows' font takes at most, for the labels' column.
inline constexpr int CharacterWidth = 6;

// The top of table row `row`: 0 is the headings, 1 to 13 the channels.
constexpr int RowTop(int row) {
    return TableTop + row * RowHeight;
}
constexpr Rect CheckBox(int channel) {
    return {CheckBoxLeft, RowTop(channel + 1) + 1, CheckBoxSize, CheckBoxSize};
}
constexpr Rect Swatch(int channel) {
    return {SwatchLeft, RowTop(channel + 1) + 3, SwatchSize, SwatchSize};
}
constexpr Rect Heading(int row) {
    return {HeadingLeft, RowTop(row), HeadingWidth, RowHeight};
}
// Figure `column` (0 latest, 1 minimum, 2 maximum, 3 mean) of table row `row`.
constexpr Rect Figure(int row, int column) {
    return {FigureLeft + column * FigureWidth, RowTop(row), FigureWidth - 8, RowHeight};
}
// Where the data are drawn inside a plot of the given size, with the value labels' column
// `labelWidth` wide: all the lanes, and the gaps between them.
constexpr Rect PlotArea(int width, int height, int labelWidth = ValueLabelWidth) {
    return {labelWidth, HeaderHeight + 4, width - labelWidth - 4,
            height - HeaderHeight - TimeLabelHeight - 8};
}
// The plot control holds the plot and, below it, the cursor's readout: the plot's height in a
// control of `controlHeight` pixels.
constexpr int PlotHeight(int controlHeight) {
    return controlHeight - Readout.Height - 4;
}
// The data area's background and its grid.
inline constexpr Rgb PlotBackground = White;
inline constexpr Rgb GridColour{220, 220, 220};
inline constexpr Rgb CursorColour = Black;
}  // namespace liveview

// A heading of the log (Windows-1252) in UTF-8, as the windows show it: "Temp(°F)".
std::string HeadingText(const char* heading);

// One row of the value table: the heading and the four figures, each with seven decimals and
// the regional separator as the log writes them (never quoted), empty where there is none.
struct TableRow {
    std::string Heading;
    std::array<std::string, 4> Figures;
};

// The table's rows: each channel's heading, a first figure of the kind of window's own (the
// latest value, the value at the cursor; none left empty), then the minimum, maximum and mean of
// `figures` (empty while they have no record).
std::vector<TableRow> FigureTable(const std::array<std::optional<double>, ChannelCount>& first,
                                  const Statistics& figures, const ChannelTable& channels,
                                  char separator);

// The table as tab-separated lines for a spreadsheet: a line of column headings ("Channel" and
// the four `headings`), then one line per channel (heading and figures), each ended by "\n".
inline constexpr std::array<const char*, 4> LiveViewHeadings{"Latest", "Minimum", "Maximum",
                                                            "Mean"};
std::string TableCopyText(const std::vector<TableRow>& rows,
                          const std::array<const char*, 4>& headings = LiveViewHeadings);

// The Live View's rows: the latest value, and the figures since Acquire or Reset.
std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator);

// "MM/DD HH:MM:SS", as the log's rows stamp a moment.
std::string StampText(const LocalTime& time);

// "Latest record: HH:MM:SS", or "No record yet".
std::string LatestRecordText(const LiveViewData& view);

// The value axis: where the plot's top and bottom are in the channels' units. It follows the
// visible data with a margin, and moves only when the data leave it (or when what is shown
// changes, through Refit); held, it stays where it is.
class ValueScale {
  public:
    bool Hold = false;
    // The axis for data from `low` to `high` (the visible range of every ticked trace).
    void Follow(double low, double high);
    // Fits the next data afresh: the traces or the span shown have changed.
    void Refit() { axis_.reset(); }
    bool Set() const { return axis_.has_value(); }
    double Low() const { return axis_ ? axis_->first : 0; }
    double High() const { return axis_ ? axis_->second : 1; }

  private:
    std::optional<std::pair<double, double>> axis_;
};

// What the operator has chosen in the window: the ticked rows, the span, lanes or one overlaid
// axis, whether the axes hold, where the plot is in the run, and the cursor. A change of what is
// shown fits the axes afresh.
struct LiveViewChoices {
    TickedTraces Ticked = DefaultTicked;
    int Span = DefaultSpan;
    bool Overlay = false;
    bool HoldScale = false;
    std::array<ValueScale, ChannelCount> Scales;  // each channel's lane
    ValueScale OverlayScale;
    PlotNavigation Navigation{PlotSpans[DefaultSpan].Ms};
    std::optional<int> Cursor;  // pixel column in the data area

    void SetTicked(int channel, bool ticked);
    // The span chooser sets the width; the right edge stays where it is.
    void ChooseSpan(int span);
    void SetOverlay(bool overlay);
    void SetHold(bool hold);
    // Every axis fits the next data afresh: the stretch shown has moved.
    void Refit();
};

// When a window that follows the records repaints: at most every RepaintMs, so that a record
// every tenth of a second costs no more than four repaints a second, and at once when asked
// (an Acquire or Stop, the window shown). Nothing waits: the records are in the view already.
class RepaintPace {
  public:
    static constexpr uint32_t RepaintMs = 250;
    // Whether to repaint at tick count `now` for data of `version` (LiveViewData::Version).
    bool Due(uint32_t now, uint64_t version, bool force = false);

  private:
    uint64_t shown_ = UINT64_MAX;
    uint32_t last_ = 0;
};

struct AxisLabel {
    int Position;  // x of a time label, y of a value label
    std::string Text;
};
struct PlotTrace {
    Rgb Colour;
    std::vector<PlotLine> Lines;
};
// One lane: its own data area and value axis, and its channel's trace (every ticked channel's,
// over one axis, in the overlay).
struct PlotLane {
    Rect Area;
    int Channel;  // -1: the overlay
    std::vector<AxisLabel> ValueLabels;
    std::vector<PlotTrace> Traces;
};
// Everything a painter draws: the lanes (each pixel column of a trace a vertical line from its
// minimum to its maximum, joined to its neighbours), the time axis under the last of them, the
// cursor, and the texts that say what the plot shows: whether it follows, how much time a column
// holds where that is more than one record, and the cursor's readout.
struct PlotPicture {
    Rect Area;  // every lane, and the gaps between them
    std::vector<PlotLane> Lanes;
    std::vector<AxisLabel> TimeLabels;
    std::optional<int> CursorX;
    std::string State;       // "Following the latest record", or where it stopped
    std::string Resolution;  // "One column: 2.5 s", or empty
    std::string Readout;
};

// The lanes of `count` traces in a data area: equal heights (the first ones a pixel more where
// the height does not divide), one above the other, LaneGap apart.
std::vector<Rect> LaneAreas(const Rect& area, int count);

// The plot of a width x height pixels widget, drawn from `source`, whose time 0 is the local
// time `started`. The axes follow the data shown, unless held.
PlotPicture DrawPlot(const TrendSource& source, const LocalTime& started,
                     const ChannelTable& channels, LiveViewChoices& choices, int width, int height,
                     char separator);

// The extent of a source as the navigation needs it.
PlotExtent ExtentOf(const TrendSource& source);

// The cursor moved by the keyboard: Left and Right step one pixel column, staying in the data
// area `columns` wide; the first step puts it at the latest end.
int StepCursor(std::optional<int> column, int step, int columns);

}  // namespace quenlo
