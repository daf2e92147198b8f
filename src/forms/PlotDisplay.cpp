#include "forms/PlotDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "forms/Saving.h"
#include "review/RowPlacer.h"

namespace quenlo {
namespace {

constexpr PlotRepaint Nothing{};
constexpr PlotRepaint PlotOnly{false, true};

}  // namespace

PlotRepaint PlotDisplay::TraceTicked(int channel, bool ticked) {
    if (channel < 0 || channel >= ChannelCount) return Nothing;
    choices_.SetTicked(channel, ticked);
    Refit();
    return PlotOnly;
}

PlotRepaint PlotDisplay::SpanChosen(int span) {
    choices_.ChooseSpan(span);
    Refit();
    return PlotOnly;
}

PlotRepaint PlotDisplay::HoldScaleClicked(bool hold) {
    choices_.SetHold(hold);
    Refit();
    return PlotOnly;
}

PlotRepaint PlotDisplay::OverlayClicked(bool overlay) {
    choices_.SetOverlay(overlay);
    Refit();
    return PlotOnly;
}

PlotRepaint PlotDisplay::FollowClicked() {
    choices_.Navigation.Follow();
    return Moved();
}

void PlotDisplay::Fit(int width, int height) {
    size_ = {width, height};
    frame_ =
        FitPlot(Source(), choices_, width, plot::PlotHeight(height), regional_.DecimalSeparator);
}

void PlotDisplay::Refit() {
    if (size_) Fit(size_->first, size_->second);
}

Rect PlotDisplay::AreaOf(int width, int height) {
    if (size_ != std::pair{width, height}) Fit(width, height);
    return frame_.Layout.Area;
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

PlotRepaint PlotDisplay::Moved() {
    choices_.Refit();
    Refit();
    return CursorOnly();
}

PlotRepaint PlotDisplay::PlotPointed(int x, int width, int height) {
    const Rect area = AreaOf(width, height);
    const int column = x - area.Left;
    if (column < 0 || column >= area.Width) return Nothing;
    choices_.Cursor = column;  // inside the fitted area: nothing else of the fit moves with it
    return CursorOnly();
}

PlotRepaint PlotDisplay::DragStarted(int x, int width, int height) {
    dragX_ = x;
    return PlotPointed(x, width, height);
}

PlotRepaint PlotDisplay::Dragged(int x, int width, int height) {
    if (!dragX_ || x == *dragX_) return Nothing;
    const Rect area = AreaOf(width, height);
    const double msPerColumn = static_cast<double>(Window().Width()) / std::max(area.Width, 1);
    const auto ms = static_cast<int64_t>(std::llround((*dragX_ - x) * msPerColumn));
    dragX_ = x;
    choices_.Navigation.Pan(ms, ExtentOf(Source()));
    return Moved();
}

PlotRepaint PlotDisplay::DragEnded() {
    dragX_.reset();
    return Nothing;
}

PlotRepaint PlotDisplay::WheelTurned(int x, int steps, bool pan, int width, int height) {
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

PlotRepaint PlotDisplay::KeyPressed(PlotKey key, int width, int height) {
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

PlotRepaint PlotDisplay::CentreOn(uint64_t ms, int width, int height) {
    choices_.Navigation.Centre(ms, ExtentOf(Source()));
    choices_.Refit();
    Fit(width, height);
    const Rect& area = frame_.Layout.Area;
    const PlotWindow& window = frame_.Window;
    if (area.Width <= 0) return CursorOnly();
    // The column whose stretch of time holds `ms`, as CursorMs reads it back.
    const double column = (static_cast<double>(ms) - static_cast<double>(window.From)) *
                          area.Width / static_cast<double>(std::max<uint64_t>(window.Width(), 1));
    choices_.Cursor = std::clamp(static_cast<int>(std::floor(column)), 0, area.Width - 1);
    return CursorOnly();
}

PlotRepaint PlotDisplay::SetMarks(PlotMarks marks) {
    // Found by binary search at every paint: by time, those of one moment in the order given.
    if (!std::is_sorted(marks.Events.begin(), marks.Events.end(),
                        [](const PlotEvent& a, const PlotEvent& b) { return a.Ms < b.Ms; }))
        std::stable_sort(marks.Events.begin(), marks.Events.end(),
                         [](const PlotEvent& a, const PlotEvent& b) { return a.Ms < b.Ms; });
    if (marks == marks_) return Nothing;
    // A look is drawn in the table, and in the plot where its channel has a lane of its own.
    bool looksInTable = false, looksInPlot = false;
    for (int c = 0; c < ChannelCount; ++c) {
        if (marks.Looks[c] == marks_.Looks[c]) continue;
        looksInTable = true;
        looksInPlot |= !choices_.Overlay && choices_.Ticked[c];
    }
    const bool drawn = looksInPlot || marks.Low != marks_.Low || marks.High != marks_.High ||
                       marks.Events != marks_.Events || marks.Bands != marks_.Bands;
    marks_ = std::move(marks);
    return {looksInTable, drawn};
}

PlotRepaint PlotDisplay::SetBands(std::vector<PlotBand> bands) {
    if (bands == marks_.Bands) return Nothing;
    marks_.Bands = std::move(bands);
    return {false, true};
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
        // Made in place: GCC 12 takes a pushed FillBox here for a variant left uninitialised.
        picture.emplace_back(FillBox{Swatch(c), OwnInk(TraceColours[c])});
        Ink heading = WindowTextInk;
        if (const auto alarm = AlarmInks(marks_.Looks[c])) {
            picture.emplace_back(FillBox{Heading(c + 1), OwnInk(alarm->Fill)});
            heading = OwnInk(alarm->Text);
        }
        picture.push_back(
            TextBox{Heading(c + 1), std::move(rows[c].Heading), Align::Left, heading});
        for (int column = 0; column < 4; ++column)
            picture.push_back(
                TextBox{Figure(c + 1, column), std::move(rows[c].Figures[column]), Align::Right});
    }
    return picture;
}

std::optional<uint64_t> PlotDisplay::CursorMs() const {
    const Rect& area = frame_.Layout.Area;
    if (!choices_.Cursor || !size_ || area.Width <= 0) return std::nullopt;
    const PlotWindow& window = frame_.Window;
    const double msPerColumn = static_cast<double>(window.Width()) / area.Width;
    return window.From + static_cast<uint64_t>((*choices_.Cursor + 0.5) * msPerColumn);
}

std::array<const char*, PlotSpans.size()> PlotDisplay::SpanCaptions() const {
    std::array<const char*, PlotSpans.size()> captions{};
    for (size_t i = 0; i < PlotSpans.size(); ++i) captions[i] = PlotSpans[i].Caption;
    return captions;
}

Picture PlotDisplay::PlotToPaint(int width, int height) const {
    const char separator = regional_.DecimalSeparator;
    auto paint = [&](const PlotChoices& choices, const PlotFrame& frame) {
        return PlotControlPicture(
            PaintPlot(Source(), Started(), channels_, choices, frame, separator, marks_), channels_,
            width, height);
    };
    if (size_ == std::pair{width, height} && frame_.Separator == separator)
        return paint(choices_, frame_);
    // Fitted at another size, or before the regional separator changed: fitted afresh on the
    // side, for this picture alone.
    PlotChoices choices = choices_;
    return paint(choices, FitPlot(Source(), choices, width, plot::PlotHeight(height), separator));
}

std::string PlotDisplay::SpanName(std::string_view extension) const {
    const PlotWindow window = Window();
    const int64_t started = MsOfLocalTime(Started());
    return SpanFileName(LocalTimeOfMs(started + static_cast<int64_t>(window.From)),
                        LocalTimeOfMs(started + static_cast<int64_t>(window.To)), extension);
}

}  // namespace quenlo
