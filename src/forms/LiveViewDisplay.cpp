#include "forms/LiveViewDisplay.h"

#include <algorithm>
#include <utility>

namespace quenlo {
namespace {

constexpr LiveViewRepaint Nothing{};
constexpr LiveViewRepaint TableOnly{true, false};
constexpr LiveViewRepaint PlotOnly{false, true};
constexpr LiveViewRepaint Both{true, true};

}  // namespace

LiveViewRepaint LiveViewDisplay::TraceTicked(int channel, bool ticked) {
    if (channel < 0 || channel >= ChannelCount) return Nothing;
    choices_.SetTicked(channel, ticked);
    return PlotOnly;
}

LiveViewRepaint LiveViewDisplay::SpanChosen(int span) {
    choices_.ChooseSpan(span);
    return PlotOnly;
}

LiveViewRepaint LiveViewDisplay::ResetClicked() {
    data_.ResetFigures();
    return TableOnly;
}

LiveViewRepaint LiveViewDisplay::HoldScaleClicked(bool hold) {
    choices_.Scale.Hold = hold;
    return PlotOnly;
}

LiveViewRepaint LiveViewDisplay::PlotPointed(int x, int width, int height) {
    const Rect area = liveview::PlotArea(width, liveview::PlotHeight(height));
    const int column = x - area.Left;
    if (column < 0 || column >= area.Width) return Nothing;
    choices_.Cursor = column;
    return PlotOnly;
}

LiveViewRepaint LiveViewDisplay::CursorStepped(int step, int width, int height) {
    choices_.Cursor = StepCursor(choices_.Cursor, step, width, liveview::PlotHeight(height));
    return PlotOnly;
}

LiveViewRepaint LiveViewDisplay::Refresh(bool visible, bool now) {
    if (!visible || !pace_.Due(clock_.GetTickCount(), data_.Version(), now)) return Nothing;
    return Both;
}

std::vector<TableRow> LiveViewDisplay::Rows() const {
    return ValueTable(data_, channels_, regional_.DecimalSeparator);
}

Rect LiveViewDisplay::TableControl() {
    using namespace liveview;
    return {0, 0, TableWidth + 8, RowTop(ChannelCount + 1)};
}

Rect LiveViewDisplay::PlotControl(int clientWidth, int clientHeight) {
    const Rect plot = liveview::Plot;
    return {plot.Left, plot.Top, std::max(clientWidth - 2 * plot.Left, 100),
            std::max(clientHeight - plot.Top - 8, 80)};
}

Picture LiveViewDisplay::TableToPaint() const {
    using namespace liveview;
    Picture picture;
    picture.push_back(FillBox{TableControl(), WindowFaceInk});
    picture.push_back(TextBox{LatestLabel, LatestRecordText(data_), Align::Left});
    for (int column = 0; column < 4; ++column)
        picture.push_back(TextBox{Figure(0, column), FigureHeadings[column], Align::Right});
    std::vector<TableRow> rows = Rows();
    for (int c = 0; c < ChannelCount; ++c) {
        picture.push_back(FillBox{Swatch(c), OwnInk(TraceColours[c])});
        picture.push_back(TextBox{Heading(c + 1), std::move(rows[c].Heading), Align::Left});
        for (int column = 0; column < 4; ++column)
            picture.push_back(
                TextBox{Figure(c + 1, column), std::move(rows[c].Figures[column]), Align::Right});
    }
    return picture;
}

Picture LiveViewDisplay::PlotToPaint(int width, int height) {
    using namespace liveview;
    const int plotHeight = liveview::PlotHeight(height);
    const char separator = regional_.DecimalSeparator;
    PlotPicture plot = DrawPlot(data_, choices_.Ticked, choices_.CurrentSpan(), choices_.Scale,
                                width, plotHeight, choices_.Cursor, separator);
    const Rect& area = plot.Area;
    const int right = area.Left + area.Width - 1, bottom = area.Top + area.Height - 1;

    Picture picture;
    picture.push_back(FillBox{{0, 0, width, height}, WindowFaceInk});
    picture.push_back(FillBox{area, OwnInk(PlotBackground)});
    LineSet grid{OwnInk(GridColour), false, {}};
    for (const AxisLabel& label : plot.ValueLabels)
        grid.Lines.push_back({area.Left, label.Position, right, label.Position});
    for (const AxisLabel& label : plot.TimeLabels)
        grid.Lines.push_back({label.Position, area.Top, label.Position, bottom});
    picture.push_back(std::move(grid));
    picture.push_back(
        OutlineBox{{area.Left - 1, area.Top - 1, area.Width + 2, area.Height + 2}, WindowTextInk});
    for (AxisLabel& label : plot.ValueLabels)
        picture.push_back(TextBox{
            {0, label.Position - 8, area.Left - 4, 16}, std::move(label.Text), Align::Right});
    for (AxisLabel& label : plot.TimeLabels)
        picture.push_back(TextBox{{label.Position - 40, bottom + 2, 80, TimeLabelHeight},
                                  std::move(label.Text),
                                  Align::Centre});
    picture.push_back(ClipTo{area});
    for (PlotTrace& trace : plot.Traces)
        picture.push_back(LineSet{OwnInk(trace.Colour), false, std::move(trace.Lines)});
    if (plot.CursorX)
        picture.push_back(LineSet{
            OwnInk(CursorColour), true, {{*plot.CursorX, area.Top, *plot.CursorX, bottom}}});
    picture.push_back(ClipTo{});
    picture.push_back(
        TextBox{{0, plotHeight + 4, width, Readout.Height},
                CursorReadout(data_, channels_, choices_.Ticked, choices_.CurrentSpan(), width,
                              plotHeight, choices_.Cursor, separator),
                Align::Left});
    return picture;
}

}  // namespace quenlo
