#include "forms/PlotDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenlo {
namespace {

constexpr LiveViewRepaint Nothing{};
constexpr LiveViewRepaint PlotOnly{false, true};

}  // namespace

LiveViewRepaint PlotDisplay::TraceTicked(int channel, bool ticked) {
    if (channel < 0 || channel >= ChannelCount) return Nothing;
    choices_.SetTicked(channel, ticked);
    return PlotOnly;
}

LiveViewRepaint PlotDisplay::SpanChosen(int span) {
    choices_.ChooseSpan(span);
    return PlotOnly;
}

LiveViewRepaint PlotDisplay::HoldScaleClicked(bool hold) {
    choices_.SetHold(hold);
    return PlotOnly;
}

LiveViewRepaint PlotDisplay::OverlayClicked(bool overlay) {
    choices_.SetOverlay(overlay);
    return PlotOnly;
}

LiveViewRepaint PlotDisplay::FollowClicked() {
    choices_.Navigation.Follow();
    return Moved();
}

Rect PlotDisplay::AreaOf(int width, int height) const {
    if (painted_ && painted_->Width == width && painted_->Height == height) return painted_->Area;
    return liveview::PlotArea(width, liveview::PlotHeight(height));
}

// The middle of the column under `x`, to the millisecond; the last column stands for the right
// edge itself, so that zooming there keeps a following plot following.
uint64_t PlotDisplay::TimeAt(int x, const Rect& area) const {
    const PlotWindow window = Window();
    const int column = std::clamp(x - area.Left, 0, std::max(area.Width - 1, 0));
    if (column == area.Width - 1) return window.To;
    return window.From +
           static_cast<uint64_t>(std::llround((column + 0.5) * static_cast<double>(window.Width()) /
                                              std::max(area.Width, 1)));
}

LiveViewRepaint PlotDisplay::Moved() {
    choices_.Refit();
    return CursorOnly();
}

LiveViewRepaint PlotDisplay::PlotPointed(int x, int width, int height) {
    const Rect area = AreaOf(width, height);
    const int column = x - area.Left;
    if (column < 0 || column >= area.Width) return Nothing;
    choices_.Cursor = column;
    return CursorOnly();
}

LiveViewRepaint PlotDisplay::DragStarted(int x, int width, int height) {
    dragX_ = x;
    return PlotPointed(x, width, height);
}

LiveViewRepaint PlotDisplay::Dragged(int x, int width, int height) {
    if (!dragX_ || x == *dragX_) return Nothing;
    const Rect area = AreaOf(width, height);
    const double msPerColumn = static_cast<double>(Window().Width()) / std::max(area.Width, 1);
    const auto ms = static_cast<int64_t>(std::llround((*dragX_ - x) * msPerColumn));
    dragX_ = x;
    choices_.Navigation.Pan(ms, ExtentOf(Source()));
    return Moved();
}

LiveViewRepaint PlotDisplay::DragEnded() {
    dragX_.reset();
    return Nothing;
}

LiveViewRepaint PlotDisplay::WheelTurned(int x, int steps, bool pan, int width, int height) {
    if (steps == 0) return Nothing;
    const PlotExtent extent = ExtentOf(Source());
    if (pan) {
        const auto tenth = static_cast<int64_t>(Window().Width() / 10);
        choices_.Navigation.Pan(-steps * tenth, extent);
    } else {
        choices_.Navigation.Zoom(std::pow(0.8, steps), TimeAt(x, AreaOf(width, height)), extent);
    }
    return Moved();
}

LiveViewRepaint PlotDisplay::KeyPressed(PlotKey key, int width, int height) {
    const Rect area = AreaOf(width, height);
    const PlotExtent extent = ExtentOf(Source());
    const auto widthMs = static_cast<int64_t>(Window().Width());
    const int at = choices_.Cursor ? area.Left + *choices_.Cursor : area.Left + area.Width / 2;
    switch (key) {
        case PlotKey::Left:
        case PlotKey::Right:
            choices_.Cursor =
                StepCursor(choices_.Cursor, key == PlotKey::Left ? -1 : 1, area.Width);
            return CursorOnly();
        case PlotKey::PageUp:
            choices_.Navigation.Pan(-widthMs, extent);
            break;
        case PlotKey::PageDown:
            choices_.Navigation.Pan(widthMs, extent);
            break;
        case PlotKey::ZoomIn:
            choices_.Navigation.Zoom(0.5, TimeAt(at, area), extent);
            break;
        case PlotKey::ZoomOut:
            choices_.Navigation.Zoom(2, TimeAt(at, area), extent);
            break;
        case PlotKey::Home:
            choices_.Navigation.GoToStart(extent);
            break;
        case PlotKey::End:
            choices_.Navigation.Follow();
            break;
    }
    return Moved();
}

Rect PlotDisplay::TableControl() {
    using namespace liveview;
    return {0, 0, TableWidth + 8, RowTop(ChannelCount + 1)};
}

Rect PlotDisplay::PlotControl(int clientWidth, int clientHeight) {
    const Rect plot = liveview::Plot;
    return {plot.Left, plot.Top, std::max(clientWidth - 2 * plot.Left, 100),
            std::max(clientHeight - plot.Top - 8, 80)};
}

Picture PlotDisplay::TablePicture(std::string label, const std::array<const char*, 4>& headings,
                                  std::vector<TableRow> rows) const {
    using namespace liveview;
    Picture picture;
    picture.push_back(FillBox{TableControl(), WindowFaceInk});
    picture.push_back(TextBox{LatestLabel, std::move(label), Align::Left});
    for (int column = 0; column < 4; ++column)
        picture.push_back(TextBox{Figure(0, column), headings[column], Align::Right});
    for (int c = 0; c < ChannelCount; ++c) {
        picture.push_back(FillBox{Swatch(c), OwnInk(TraceColours[c])});
        picture.push_back(TextBox{Heading(c + 1), std::move(rows[c].Heading), Align::Left});
        for (int column = 0; column < 4; ++column)
            picture.push_back(
                TextBox{Figure(c + 1, column), std::move(rows[c].Figures[column]), Align::Right});
    }
    return picture;
}

std::optional<uint64_t> PlotDisplay::CursorMs() const {
    if (!choices_.Cursor || !painted_ || painted_->Area.Width <= 0) return std::nullopt;
    const PlotWindow window = Window();
    const double msPerColumn = static_cast<double>(window.Width()) / painted_->Area.Width;
    return window.From + static_cast<uint64_t>((*choices_.Cursor + 0.5) * msPerColumn);
}

std::array<const char*, PlotSpans.size()> PlotDisplay::SpanCaptions() const {
    std::array<const char*, PlotSpans.size()> captions{};
    for (size_t i = 0; i < PlotSpans.size(); ++i) captions[i] = PlotSpans[i].Caption;
    return captions;
}

Picture PlotDisplay::PlotToPaint(int width, int height) {
    using namespace liveview;
    const int plotHeight = liveview::PlotHeight(height);
    PlotPicture plot = DrawPlot(Source(), Started(), channels_, choices_, width,
                                plotHeight, regional_.DecimalSeparator);
    painted_ = Painted{width, height, plot.Area};
    const Rect& area = plot.Area;
    const int bottom = area.Top + area.Height - 1;

    Picture picture;
    picture.push_back(FillBox{{0, 0, width, height}, WindowFaceInk});
    picture.push_back(TextBox{{area.Left, 0, width / 2, HeaderHeight}, std::move(plot.State)});
    picture.push_back(TextBox{{width / 2, 0, width - width / 2 - 4, HeaderHeight},
                              std::move(plot.Resolution),
                              Align::Right});
    LineSet grid{OwnInk(GridColour), false, {}};
    for (const PlotLane& lane : plot.Lanes) {
        picture.push_back(FillBox{lane.Area, OwnInk(PlotBackground)});
        const int right = lane.Area.Left + lane.Area.Width - 1;
        const int laneBottom = lane.Area.Top + lane.Area.Height - 1;
        for (const AxisLabel& label : lane.ValueLabels)
            grid.Lines.push_back({lane.Area.Left, label.Position, right, label.Position});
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
        picture.push_back(TextBox{{label.Position - 40, bottom + 2, 80, TimeLabelHeight},
                                  std::move(label.Text),
                                  Align::Centre});
    picture.push_back(ClipTo{area});
    for (PlotLane& lane : plot.Lanes) {
        for (PlotTrace& trace : lane.Traces)
            picture.push_back(LineSet{OwnInk(trace.Colour), false, std::move(trace.Lines)});
        if (lane.Channel >= 0)  // a lane says whose it is, in its trace's colour
            picture.push_back(TextBox{
                {lane.Area.Left + 4, lane.Area.Top, 160, std::min(lane.Area.Height, RowHeight)},
                HeadingText(channels_[lane.Channel].Heading),
                Align::Left,
                OwnInk(TraceColours[lane.Channel])});
    }
    if (plot.CursorX)
        picture.push_back(LineSet{
            OwnInk(CursorColour), true, {{*plot.CursorX, area.Top, *plot.CursorX, bottom}}});
    picture.push_back(ClipTo{});
    picture.push_back(
        TextBox{{0, plotHeight + 4, width, Readout.Height}, std::move(plot.Readout), Align::Left});
    return picture;
}

}  // namespace quenlo
