#include "forms/PlotRenderer.h"

#include <algorithm>
#include <cmath>

#include "forms/TimeAxis.h"
#include "forms/ValueTable.h"

namespace quenlo {
namespace {

// How long a column lasts, in the largest unit it fills: "250 ms", "2.5 s", "4 min", "1.5 h".
std::string DurationText(double ms, char separator) {
    struct Unit {
        double Ms;
        const char* Name;
    };
    static constexpr Unit Units[] = {{3'600'000, "h"}, {60'000, "min"}, {1000, "s"}, {1, "ms"}};
    for (const Unit& unit : Units) {
        if (ms < unit.Ms && unit.Ms > 1) continue;
        const auto tenths = std::llround(ms / unit.Ms * 10);
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) text += separator + std::to_string(tenths % 10);
        return text + " " + unit.Name;
    }
    return {};
}

// How long a mark of a value that is not a number is, from the lane's edge.
constexpr int SpecialMarkPixels = 4;

// One channel's trace in a lane: each column a vertical line from its minimum to its maximum,
// joined to the column before from its nearer end. Values that are not numbers are never drawn
// as one: a column that holds +INF has a mark down from the lane's top edge, one that holds -INF
// a mark up from its bottom edge, one that holds a NaN a mark at both.
PlotTrace TraceOf(const TrendColumns& columns, Rgb colour, const ValueScale& scale,
                  const Rect& area) {
    PlotTrace trace{colour, {}};
    std::optional<std::pair<int, std::pair<int, int>>> previous;  // x, (top, bottom)
    const int top = area.Top, bottom = area.Top + area.Height - 1;
    const int mark = std::min(SpecialMarkPixels, area.Height) - 1;
    for (int i = 0; i < area.Width && i < static_cast<int>(columns.Ranges.size()); ++i) {
        const auto& range = columns.Ranges[static_cast<size_t>(i)];
        if (!range) continue;
        const int x = area.Left + i;
        const uint8_t specials =
            columns.Specials.empty() ? 0 : columns.Specials[static_cast<size_t>(i)];
        if (specials & (PlusInfinity | NotANumber)) trace.Lines.push_back({x, top, x, top + mark});
        if (specials & (MinusInfinity | NotANumber))
            trace.Lines.push_back({x, bottom - mark, x, bottom});
        if (range->Empty()) continue;
        const int high = YOf(range->Max, scale, area);
        const int low = YOf(range->Min, scale, area);
        const bool resumes = !columns.Breaks.empty() && columns.Breaks[static_cast<size_t>(i)];
        if (previous && !resumes) {
            const auto [px, ends] = *previous;
            const auto [ptop, pbottom] = ends;
            if (low < ptop)
                trace.Lines.push_back({px, ptop, x, low});
            else if (high > pbottom)
                trace.Lines.push_back({px, pbottom, x, high});
            else if (px != x - 1)
                trace.Lines.push_back({px, (ptop + pbottom) / 2, x, (high + low) / 2});
        }
        trace.Lines.push_back({x, high, x, low});
        previous = {x, {high, low}};
    }
    return trace;
}

// What a column holds beside its numbers, as the log writes it: "NAN", "INF", "-INF".
std::string SpecialsText(uint8_t specials) {
    std::string text;
    for (auto [bit, name] : {std::pair{NotANumber, "NAN"}, std::pair{PlusInfinity, "INF"},
                             std::pair{MinusInfinity, "-INF"}})
        if (specials & bit) text += (text.empty() ? "" : " ") + std::string(name);
    return text;
}

// The finite low and high of columns, if any.
void Extend(const TrendColumns& columns, double& low, double& high) {
    for (const auto& range : columns.Ranges) {
        if (!range || !std::isfinite(range->Min) || !std::isfinite(range->Max)) continue;
        low = std::min(low, range->Min);
        high = std::max(high, range->Max);
    }
}

// What the cursor reads at `column`: the local time there and each ticked channel's value, the
// record nearest to it where the source holds records, the column's minimum and maximum where it
// holds only those.
std::string Readout(const TrendSource& source, const LocalTime& started,
                    const ChannelTable& channels, const TickedTraces& ticked,
                    const PlotWindow& window, int columns, int column, char separator) {
    const double msPerColumn = static_cast<double>(window.Width()) / std::max(columns, 1);
    const auto ms = window.From + static_cast<uint64_t>((column + 0.5) * msPerColumn);
    const auto start = window.From + static_cast<uint64_t>(column * msPerColumn);
    const auto end =
        std::max(window.From + static_cast<uint64_t>((column + 1) * msPerColumn), start + 1);
    // The nearest record counts where it is no further than a record's spacing or half a column
    // away: across a gap the column's own range (none) is said instead.
    auto nearest = source.Nearest(ms);
    const double reach = std::max(msPerColumn / 2, static_cast<double>(source.RecordMs()));
    if (nearest && std::fabs(static_cast<double>(nearest->Ms) - static_cast<double>(ms)) > reach)
        nearest.reset();
    std::string text = PlotTimeText(started, nearest ? nearest->Ms : ms, window, source.LastMs());
    for (int c = 0; c < ChannelCount; ++c) {
        if (!ticked[c]) continue;
        text += "   " + HeadingText(channels[c].Heading) + " ";
        if (nearest) {
            text += FigureText(nearest->Values[c], separator);
            continue;
        }
        const TrendColumns column = source.Query(c, start, end, 1);
        const auto& range = column.Ranges.front();
        const std::string specials = SpecialsText(column.Specials.empty() ? 0 : column.Specials[0]);
        if (!range)
            text += "none";
        else if (range->Empty())
            text += specials;
        else
            text += "min " + FigureText(range->Min, separator) + " \u2026 max " +
                    FigureText(range->Max, separator) +
                    (specials.empty() ? "" : " and " + specials);
    }
    return text;
}

const ValueScale& ScaleOf(const PlotChoices& choices, const PlotLayout::Lane& lane) {
    return lane.Channel < 0 ? choices.OverlayScale : choices.Scales[lane.Channel];
}

// A channel's lane's marks: its alarm's look, its bands, its limits, its events' ticks.
void MarkLane(PlotLane& lane, const PlotMarks& marks, const ValueScale& scale,
              const PlotWindow& window) {
    const Rect& area = lane.Area;
    lane.Look = marks.Looks[lane.Channel];
    lane.Bands = BandsIn(marks, lane.Channel, window, area);
    lane.Limits = LimitsIn(marks, lane.Channel, scale, area);
    const int bottom = area.Top + area.Height - 1;
    const int tick = std::min(plot::EventTickPixels, area.Height) - 1;
    for (int column : EventColumns(marks, lane.Channel, window, area.Width))
        lane.EventTicks.push_back({area.Left + column, bottom - tick, area.Left + column, bottom});
}

// Whether `channel`'s trace is drawn in `lane`.
bool DrawnIn(const PlotLayout::Lane& lane, int channel) {
    return lane.Channel < 0 || lane.Channel == channel;
}

}  // namespace

PlotExtent ExtentOf(const TrendSource& source) {
    return {source.LastMs(), source.RecordMs()};
}

PlotFrame FitPlot(const TrendSource& source, PlotChoices& choices, int width, int height,
                  char separator) {
    PlotFrame frame;
    frame.Width = width;
    frame.Height = height;
    frame.Separator = separator;
    frame.Window = choices.Navigation.Window(ExtentOf(source));

    std::vector<int> shown;
    for (int c = 0; c < ChannelCount; ++c)
        if (choices.Ticked[c]) shown.push_back(c);
    // The columns and the axes come first at the narrowest label column, whose width then
    // follows the widest label; the columns are asked again only where it changed. The lanes'
    // heights do not depend on it, nor do the labels' rows.
    int labelWidth = plot::ValueLabelWidth;
    auto layOut = [&] {
        frame.Layout = LayOut(plot::PlotArea(width, height, labelWidth), shown, choices.Overlay);
        const Rect& area = frame.Layout.Area;
        for (int c : shown) {
            frame.Columns[c].reset();
            bool drawn = false;
            for (const PlotLayout::Lane& lane : frame.Layout.Lanes) drawn |= DrawnIn(lane, c);
            if (drawn && !source.Empty() && area.Width > 0)
                frame.Columns[c] = source.Query(c, frame.Window.From, frame.Window.To, area.Width);
        }
    };
    layOut();
    const std::vector<PlotLayout::Lane>& lanes = frame.Layout.Lanes;
    size_t widest = 0;
    for (const PlotLayout::Lane& lane : lanes) {
        ValueScale& scale = lane.Channel < 0 ? choices.OverlayScale : choices.Scales[lane.Channel];
        double low = INFINITY, high = -INFINITY;
        for (int c : shown)
            if (DrawnIn(lane, c) && frame.Columns[c]) Extend(*frame.Columns[c], low, high);
        if (low <= high) scale.Follow(low, high);
        frame.ValueLabels.push_back(ValueLabels(scale, lane.Area, separator));
        for (const AxisLabel& label : frame.ValueLabels.back())
            widest = std::max(widest, label.Text.size());
    }
    const int needed = static_cast<int>(widest) * plot::CharacterWidth + 8;
    if (needed > labelWidth) {
        labelWidth = std::min(needed, std::max(width / 3, plot::ValueLabelWidth));
        layOut();
    }
    const Rect& area = frame.Layout.Area;
    if (choices.Cursor && area.Width > 0)
        choices.Cursor = std::clamp(*choices.Cursor, 0, area.Width - 1);
    return frame;
}

PlotPicture PaintPlot(const TrendSource& source, const LocalTime& started,
                      const ChannelTable& channels, const PlotChoices& choices,
                      const PlotFrame& frame, char separator, const PlotMarks& marks) {
    PlotPicture picture;
    const PlotWindow& window = frame.Window;
    const Rect& area = frame.Layout.Area;
    picture.State = choices.Navigation.Following()
                        ? "Following the latest record"
                        : "Stopped at " +
                              PlotTimeText(started, window.To, window, source.LastMs()) +
                              " (End follows again)";
    picture.Area = area;
    if (area.Width <= 0 || area.Height <= 0) return picture;
    picture.Hidden = HiddenText(frame.Layout.Hidden, channels);

    for (size_t i = 0; i < frame.Layout.Lanes.size(); ++i) {
        const PlotLayout::Lane& lane = frame.Layout.Lanes[i];
        PlotLane drawn;
        drawn.Area = lane.Area;
        drawn.Channel = lane.Channel;
        drawn.ValueLabels = frame.ValueLabels[i];
        for (int c = 0; c < ChannelCount; ++c) {
            if (!choices.Ticked[c] || !DrawnIn(lane, c) || !frame.Columns[c]) continue;
            drawn.Traces.push_back(
                TraceOf(*frame.Columns[c], TraceColours[c], ScaleOf(choices, lane), lane.Area));
        }
        if (lane.Channel >= 0) MarkLane(drawn, marks, ScaleOf(choices, lane), window);
        picture.Lanes.push_back(std::move(drawn));
    }
    picture.TimeLabels = TimeLabels(started, window, area);
    const int bottom = area.Top + area.Height - 1;
    for (int column : EventColumns(marks, -1, window, area.Width)) {
        const int x = area.Left + column;
        picture.EventTicks.push_back(
            {x, bottom + 1 - plot::AxisTickPixels, x, bottom + 1 + plot::AxisTickPixels});
    }

    // A column of more than one record holds their envelope: said, with how long it lasts.
    const double msPerColumn = static_cast<double>(window.Width()) / area.Width;
    uint64_t bucketMs = 1;
    for (const auto& columns : frame.Columns)
        if (columns) bucketMs = std::max(bucketMs, columns->BucketMs);
    const double columnMs = std::max(msPerColumn, static_cast<double>(bucketMs));
    if (!source.Empty() && columnMs > static_cast<double>(source.RecordMs()) * 1.5)
        picture.Resolution = "One column: " + DurationText(columnMs, separator);

    if (choices.Cursor) {
        const int column = std::clamp(*choices.Cursor, 0, area.Width - 1);
        picture.CursorX = area.Left + column;
        if (!source.Empty())
            picture.Readout = Readout(source, started, channels, choices.Ticked, window, area.Width,
                                      column, separator);
        const std::string events = EventsNear(marks, window, area.Width, column);
        if (!events.empty()) picture.Readout += (picture.Readout.empty() ? "" : "   ") + events;
    }
    return picture;
}

Picture PlotControlPicture(PlotPicture plot, const ChannelTable& channels, int width, int height) {
    using namespace plot;
    const int plotHeight = PlotHeight(height);
    const Rect& area = plot.Area;
    const int bottom = area.Top + area.Height - 1;

    Picture picture;
    picture.push_back(FillBox{{0, 0, width, height}, WindowFaceInk});
    picture.push_back(TextBox{{area.Left, 0, width / 2, HeaderHeight}, std::move(plot.State)});
    std::string right = std::move(plot.Hidden);
    if (!plot.Resolution.empty()) right += (right.empty() ? "" : "   ") + plot.Resolution;
    picture.push_back(TextBox{
        {width / 2, 0, width - width / 2 - 4, HeaderHeight}, std::move(right), Align::Right});
    LineSet grid{OwnInk(GridColour), Stroke::Solid, {}};
    for (const PlotLane& lane : plot.Lanes) {
        picture.push_back(FillBox{lane.Area, OwnInk(Background)});
        for (const Rect& band : lane.Bands)  // behind the grid and the trace
            picture.emplace_back(FillBox{band, OwnInk(BandColour)});
        const int laneRight = lane.Area.Left + lane.Area.Width - 1;
        const int laneBottom = lane.Area.Top + lane.Area.Height - 1;
        for (const AxisLabel& label : lane.ValueLabels)
            grid.Lines.push_back({lane.Area.Left, label.Position, laneRight, label.Position});
        for (const AxisLabel& label : plot.TimeLabels)
            grid.Lines.push_back({label.Position, lane.Area.Top, label.Position, laneBottom});
    }
    picture.push_back(std::move(grid));
    for (PlotLane& lane : plot.Lanes) {
        const Rect& at = lane.Area;
        picture.push_back(
            OutlineBox{{at.Left - 1, at.Top - 1, at.Width + 2, at.Height + 2}, WindowTextInk});
        for (AxisLabel& label : lane.ValueLabels)
            picture.push_back(TextBox{
                {0, label.Position - 8, area.Left - 4, 16}, std::move(label.Text), Align::Right});
    }
    for (AxisLabel& label : plot.TimeLabels)
        picture.push_back(TextBox{
            {label.Position - TimeLabelWidth / 2, bottom + 2, TimeLabelWidth, TimeLabelHeight},
            std::move(label.Text),
            Align::Centre});
    // Across the frame's line under the data, where the time labels begin.
    if (!plot.EventTicks.empty())
        picture.push_back(LineSet{OwnInk(EventColour), Stroke::Solid, std::move(plot.EventTicks)});
    picture.push_back(ClipTo{area});
    for (PlotLane& lane : plot.Lanes) {
        if (!lane.Limits.Lines.empty())
            picture.push_back(
                LineSet{OwnInk(LimitColour), Stroke::Dashed, std::move(lane.Limits.Lines)});
        for (PlotTrace& trace : lane.Traces)
            picture.push_back(LineSet{OwnInk(trace.Colour), Stroke::Solid, std::move(trace.Lines)});
        for (const Rect& beyond : lane.Limits.Beyond)
            picture.emplace_back(FillBox{beyond, OwnInk(LimitColour)});
        if (!lane.EventTicks.empty())
            picture.push_back(
                LineSet{OwnInk(EventColour), Stroke::Solid, std::move(lane.EventTicks)});
        if (lane.Channel < 0) continue;
        // A lane says whose it is, in its trace's colour, or in its alarm's on the alarm's fill.
        std::string heading = HeadingText(channels[lane.Channel].Heading);
        const int headingHeight = std::min(lane.Area.Height, HeaderHeight);
        Ink ink = OwnInk(TraceColours[lane.Channel]);
        if (const auto alarm = AlarmInks(lane.Look)) {
            const int fill = static_cast<int>(heading.size()) * CharacterWidth + 4;
            picture.emplace_back(
                FillBox{{lane.Area.Left + 2, lane.Area.Top, std::min(fill, 164), headingHeight},
                        OwnInk(alarm->Fill)});
            ink = OwnInk(alarm->Text);
        }
        picture.push_back(TextBox{{lane.Area.Left + 4, lane.Area.Top, 160, headingHeight},
                                  std::move(heading),
                                  Align::Left,
                                  ink});
    }
    if (plot.CursorX)
        picture.push_back(LineSet{OwnInk(CursorColour),
                                  Stroke::Dotted,
                                  {{*plot.CursorX, area.Top, *plot.CursorX, bottom}}});
    picture.push_back(ClipTo{});
    picture.push_back(
        TextBox{{0, plotHeight + 4, width, ReadoutHeight}, std::move(plot.Readout), Align::Left});
    return picture;
}

}  // namespace quenlo
