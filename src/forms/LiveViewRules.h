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
#include "trend/LiveViewData.h"

namespace quenlo {

inline constexpr const char* LiveViewTitle = "Live View";
inline constexpr const char* ResetCaption = "&Reset";
inline constexpr const char* HoldScaleCaption = "&Hold scale";
inline constexpr const char* SpanCaption = "&Span:";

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
inline constexpr const char* FigureHeadings[] = {"Latest", "Minimum", "Maximum", "Mean"};
inline constexpr Rect SpanLabel{500, 26, 92, 14};
inline constexpr Rect SpanChooser{500, 42, 92, 160};  // its list drops down to this height
inline constexpr Rect ResetButton{500, 72, 92, 23};
inline constexpr Rect HoldScaleBox{500, 102, 92, 17};
inline constexpr Rect Plot{8, 258, 584, 232};
inline constexpr Rect Readout{8, 494, 584, 18};
// Inside the plot: the value axis's labels on the left, the time axis's below.
inline constexpr int ValueLabelWidth = 60;
inline constexpr int TimeLabelHeight = 14;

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
// Where the data are drawn inside a plot of the given size.
constexpr Rect PlotArea(int width, int height) {
    return {ValueLabelWidth, 4, width - ValueLabelWidth - 4, height - TimeLabelHeight - 8};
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
// the regional separator as the log writes them (never quoted); empty before the first record,
// and the three since-Reset figures empty until the record after a Reset.
struct TableRow {
    std::string Heading;
    std::array<std::string, 4> Figures;
};
std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator);

// The table as tab-separated lines for a spreadsheet: a line of column headings, then one line
// per channel (heading, latest, minimum, maximum, mean), each ended by "\n".
std::string TableCopyText(const std::vector<TableRow>& rows);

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

// What the operator has chosen in the window: the ticked rows, the span, the scale and the
// cursor. A change of what is shown fits the scale afresh.
struct LiveViewChoices {
    TickedTraces Ticked = DefaultTicked;
    int Span = DefaultSpan;
    ValueScale Scale;
    std::optional<int> Cursor;  // pixel column in the data area

    void SetTicked(int channel, bool ticked);
    void ChooseSpan(int span);
    const PlotSpan& CurrentSpan() const { return PlotSpans[static_cast<size_t>(Span)]; }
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
// Everything a painter draws: the frame of the data area, the grid lines and labels of both
// axes, one trace per ticked channel (each pixel column a vertical line from its minimum to its
// maximum, joined to its neighbours), and the cursor.
struct PlotPicture {
    Rect Area;
    std::vector<AxisLabel> ValueLabels;
    std::vector<AxisLabel> TimeLabels;
    std::vector<PlotTrace> Traces;
    std::optional<int> CursorX;
};

// The plot's time window in milliseconds since Acquire: the span up to the latest record (from 0
// while the acquisition is younger than the span), or everything since Acquire.
struct PlotWindow {
    uint64_t From = 0;
    uint64_t To = 1;
};
PlotWindow WindowFor(const LiveViewData& view, const PlotSpan& span);

// The plot of a width x height pixels widget. `scale` follows the data (unless held);
// `cursorColumn` is the cursor's pixel column inside the data area, if any.
PlotPicture DrawPlot(const LiveViewData& view, const TickedTraces& ticked, const PlotSpan& span,
                     ValueScale& scale, int width, int height, std::optional<int> cursorColumn,
                     char separator);

// The line under the plot for the cursor at `column` of the data area: the local time there and
// each ticked channel's value (the record nearest to it; further back than the store's full
// resolution, the minimum and maximum there). Empty without a cursor or a record.
std::string CursorReadout(const LiveViewData& view, const ChannelTable& channels,
                          const TickedTraces& ticked, const PlotSpan& span, int width, int height,
                          std::optional<int> column, char separator);

// The cursor moved by the keyboard: Left and Right step one pixel column, staying in the data
// area; the first step puts it at the latest end.
int StepCursor(std::optional<int> column, int step, int width, int height);

}  // namespace quenlo
