#include "forms/LiveViewRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "datalog/LogFormat.h"
#include "platform/FloatingPoint.h"

namespace quenlo {
namespace {

std::string Figure(double value, char separator) {
    std::string text;
    AppendValue(text, value, separator);
    return text;
}

std::string TwoDigits(int n) {
    return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The local time of day `ms` after the acquisition's start, "HH:MM:SS" (or "HH:MM").
std::string TimeOfDay(const LocalTime& started, uint64_t ms, bool seconds) {
    constexpr uint64_t Day = 24 * 60 * 60;
    const uint64_t start =
        static_cast<uint64_t>((started.Hour * 60 + started.Minute) * 60 + started.Second);
    const uint64_t at = (start + ms / 1000) % Day;
    std::string text =
        TwoDigits(static_cast<int>(at / 3600)) + ":" + TwoDigits(static_cast<int>(at / 60 % 60));
    if (seconds) text += ":" + TwoDigits(static_cast<int>(at % 60));
    return text;
}

// high - low, or the largest double where the difference lies beyond it, so that data near the
// ends of the double range still have an axis of finite numbers.
double RangeOf(double low, double high) {
    return std::min(Stored(high - low), DBL_MAX);
}

// A grid step of the value axis: 1, 2 or 5 times 10^Exponent.
struct AxisStep {
    double Size;
    int Exponent;
    int Decimals() const { return std::clamp(-Exponent, 0, 7); }
};

// The step near a `divisions`th of the range. The power of ten is found by exact multiplications
// and divisions rather than log10 and pow, whose last bits differ from one C library to another.
AxisStep NiceStep(double range, int divisions = 5) {
    const double rough = Quotient(range, divisions);
    double power = 1;
    int exponent = 0;
    while (exponent < DBL_MAX_10_EXP && Stored(power * 10) <= rough) {
        power = Stored(power * 10);
        ++exponent;
    }
    while (exponent > DBL_MIN_10_EXP && power > rough) {
        power = Quotient(power, 10);
        --exponent;
    }
    for (double multiple : {1.0, 2.0, 5.0})
        if (Stored(multiple * power) >= rough) return {Stored(multiple * power), exponent};
    return {Stored(10 * power), exponent + 1};
}

// A value axis label: as many decimals as the step needs, the regional separator.
std::string AxisText(double value, int decimals, char separator) {
    std::string text = Figure(value, separator);  // seven decimals
    if (text.find('E') != std::string::npos || text.find("INF") != std::string::npos) return text;
    const size_t point = text.find(separator);
    if (point == std::string::npos) return text;
    text.resize(decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals));
    if (text == "-0") text = "0";
    return text;
}

constexpr uint64_t TimeSteps[] = {1'000,      2'000,      5'000,     10'000,    15'000,
                                  30'000,     60'000,     120'000,   300'000,   600'000,
                                  900'000,    1'800'000,  3'600'000, 7'200'000, 10'800'000,
                                  21'600'000, 43'200'000, 86'400'000};

int YOf(double value, const ValueScale& scale, const Rect& area) {
    // In halves, so that an axis from -DBL_MAX to DBL_MAX has a finite height.
    const double fraction =
        Quotient(Stored(scale.High() / 2 - value / 2), Stored(scale.High() / 2 - scale.Low() / 2));
    const double y = area.Top + fraction * (area.Height - 1);
    return static_cast<int>(
        std::lround(std::clamp(y, double(area.Top), double(area.Top + area.Height - 1))));
}

}  // namespace

const std::array<Rgb, ChannelCount> TraceColours{{{0, 90, 200},
                                                  {200, 40, 40},
                                                  {0, 140, 60},
                                                  {150, 60, 190},
                                                  {230, 120, 0},
                                                  {0, 150, 160},
                                                  {160, 110, 40},
                                                  {220, 60, 150},
                                                  {90, 90, 90},
                                                  {120, 160, 0},
                                                  {40, 40, 150},
                                                  {170, 0, 80},
                                                  {0, 100, 110}}};

std::string HeadingText(const char* heading) {
    std::string text;
    for (const char* p = heading; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {  // Windows-1252 and Latin-1 agree on what the headings use (°)
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::vector<TableRow> FigureTable(const std::array<std::optional<double>, ChannelCount>& first,
                                  const Statistics& figures, const ChannelTable& channels,
                                  char separator) {
    std::vector<TableRow> rows;
    for (int c = 0; c < ChannelCount; ++c) {
        TableRow row{HeadingText(channels[c].Heading), {}};
        if (first[c]) row.Figures[0] = Figure(*first[c], separator);
        const ChannelFigures& f = figures[c];
        if (f.Count > 0) {
            row.Figures[1] = Figure(f.Min, separator);
            row.Figures[2] = Figure(f.Max, separator);
            row.Figures[3] = Figure(f.Mean(), separator);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator) {
    std::array<std::optional<double>, ChannelCount> latest{};
    if (!view.Figures().Empty())
        for (int c = 0; c < ChannelCount; ++c) latest[c] = view.Figures()[c].Latest;
    return FigureTable(latest, view.Figures(), channels, separator);
}

std::string TableCopyText(const std::vector<TableRow>& rows,
                          const std::array<const char*, 4>& headings) {
    std::string text = "Channel";
    for (const char* heading : headings) text += std::string("\t") + heading;
    text += "\n";
    for (const TableRow& row : rows) {
        text += row.Heading;
        for (const std::string& figure : row.Figures) text += "\t" + figure;
        text += "\n";
    }
    return text;
}

std::string StampText(const LocalTime& t) {
    return TwoDigits(t.Month) + "/" + TwoDigits(t.Day) + " " + TwoDigits(t.Hour) + ":" +
           TwoDigits(t.Minute) + ":" + TwoDigits(t.Second);
}

std::string LatestRecordText(const LiveViewData& view) {
    const auto& stamp = view.LatestStamp();
    if (!stamp) return "No record yet";
    return "Latest record: " + TwoDigits(stamp->Hour) + ":" + TwoDigits(stamp->Minute) + ":" +
           TwoDigits(stamp->Second);
}

void ValueScale::Follow(double low, double high) {
    if (Hold && axis_) return;
    if (axis_ && low >= axis_->first && high <= axis_->second) return;  // still inside
    // Beyond the double range, the axis's ends are the largest double (and so is the range).
    const double range = RangeOf(low, high);
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    const double shown = range > magnitude * 1e-9 ? range : magnitude > 0 ? magnitude * 0.02 : 1;
    // A tenth of the range on either side, rounded out to half steps of the axis's grid.
    const double step = NiceStep(shown).Size / 2;
    auto end = [step](double edge, double (*outward)(double)) {
        return std::clamp(Stored(outward(Quotient(Stored(edge), step)) * step), -DBL_MAX, DBL_MAX);
    };
    axis_ = {end(low - shown * 0.1, std::floor), end(high + shown * 0.1, std::ceil)};
}

void LiveViewChoices::SetTicked(int channel, bool ticked) {
    if (Ticked[channel] == ticked) return;
    Ticked[channel] = ticked;
    Scales[channel].Refit();
    OverlayScale.Refit();
}

void LiveViewChoices::ChooseSpan(int span) {
    if (span == Span || span < 0 || span >= static_cast<int>(PlotSpans.size())) return;
    Span = span;
    Navigation.SetWidth(PlotSpans[static_cast<size_t>(span)].Ms);
    Refit();
}

void LiveViewChoices::SetOverlay(bool overlay) {
    if (Overlay == overlay) return;
    Overlay = overlay;
    Refit();
}

void LiveViewChoices::SetHold(bool hold) {
    HoldScale = hold;
    for (ValueScale& scale : Scales) scale.Hold = hold;
    OverlayScale.Hold = hold;
}

void LiveViewChoices::Refit() {
    for (ValueScale& scale : Scales) scale.Refit();
    OverlayScale.Refit();
}

bool RepaintPace::Due(uint32_t now, uint64_t version, bool force) {
    if (version == shown_ && !force) return false;
    if (!force && shown_ != UINT64_MAX && now - last_ < RepaintMs) return false;
    shown_ = version;
    last_ = now;
    return true;
}

PlotExtent ExtentOf(const TrendSource& source) {
    return {source.LastMs(), source.RecordMs()};
}

std::vector<Rect> LaneAreas(const Rect& area, int count) {
    std::vector<Rect> lanes;
    if (count <= 0) return lanes;
    const int room = std::max(area.Height - (count - 1) * liveview::LaneGap, 0);
    int top = area.Top;
    for (int i = 0; i < count; ++i) {
        const int height = room / count + (i < room % count ? 1 : 0);
        lanes.push_back({area.Left, top, area.Width, height});
        top += height + liveview::LaneGap;
    }
    return lanes;
}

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

// The value labels of one lane: at whole steps of its axis, at least LabelSpacing apart, with as
// many decimals as the step needs.
std::vector<AxisLabel> ValueLabels(const ValueScale& scale, const Rect& lane, char separator) {
    std::vector<AxisLabel> labels;
    if (!scale.Set() || lane.Height <= 0) return labels;
    const int divisions = std::clamp(lane.Height / (liveview::LabelSpacing + 6), 1, 5);
    const AxisStep grid = NiceStep(RangeOf(scale.Low(), scale.High()), divisions);
    const double step = grid.Size;
    for (double v = std::ceil(scale.Low() / step) * step; v <= scale.High() + step * 1e-9;
         v += step) {
        const int y = YOf(v, scale, lane);
        if (!labels.empty() && std::abs(labels.back().Position - y) < liveview::LabelSpacing)
            continue;
        labels.push_back({y, AxisText(v, grid.Decimals(), separator)});
    }
    return labels;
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
    std::string text = TimeOfDay(started, nearest ? nearest->Ms : ms, true);
    for (int c = 0; c < ChannelCount; ++c) {
        if (!ticked[c]) continue;
        text += "   " + HeadingText(channels[c].Heading) + " ";
        if (nearest) {
            text += Figure(nearest->Values[c], separator);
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
            text += "min " + Figure(range->Min, separator) + " \u2026 max " +
                    Figure(range->Max, separator) + (specials.empty() ? "" : " and " + specials);
    }
    return text;
}

}  // namespace

PlotPicture DrawPlot(const TrendSource& source, const LocalTime& started,
                     const ChannelTable& channels, LiveViewChoices& choices, int width, int height,
                     char separator) {
    PlotPicture picture;
    const PlotExtent extent = ExtentOf(source);
    const PlotWindow window = choices.Navigation.Window(extent);
    picture.State =
        choices.Navigation.Following()
            ? "Following the latest record"
            : "Stopped at " + TimeOfDay(started, window.To, true) + " (End follows again)";

    // The lanes: one a ticked channel, or one for all of them.
    std::vector<int> shown;
    for (int c = 0; c < ChannelCount; ++c)
        if (choices.Ticked[c]) shown.push_back(c);
    const int laneCount = choices.Overlay ? std::min<int>(1, static_cast<int>(shown.size()))
                                          : static_cast<int>(shown.size());
    // The columns and the axes come first at the narrowest label column, whose width then
    // follows the widest label; the columns are asked again only where it changed.
    int labelWidth = liveview::ValueLabelWidth;
    Rect area = liveview::PlotArea(width, height, labelWidth);
    std::array<std::optional<TrendColumns>, ChannelCount> columns;
    auto query = [&](const Rect& at) {
        for (int c : shown)
            columns[c] = source.Empty() || at.Width <= 0
                             ? std::nullopt
                             : std::optional(source.Query(c, window.From, window.To, at.Width));
    };
    query(area);
    std::vector<Rect> lanes = LaneAreas(area, laneCount);
    auto scaleOf = [&](int lane) -> ValueScale& {
        return choices.Overlay ? choices.OverlayScale : choices.Scales[shown[lane]];
    };
    for (int lane = 0; lane < laneCount; ++lane) {
        double low = INFINITY, high = -INFINITY;
        for (int c : shown)
            if ((choices.Overlay || c == shown[lane]) && columns[c]) Extend(*columns[c], low, high);
        if (low <= high) scaleOf(lane).Follow(low, high);
    }
    std::vector<std::vector<AxisLabel>> labels(static_cast<size_t>(laneCount));
    size_t widest = 0;
    for (int lane = 0; lane < laneCount; ++lane) {
        labels[lane] = ValueLabels(scaleOf(lane), lanes[lane], separator);
        for (const AxisLabel& label : labels[lane]) widest = std::max(widest, label.Text.size());
    }
    const int needed = static_cast<int>(widest) * liveview::CharacterWidth + 8;
    if (needed > labelWidth) {
        labelWidth = std::min(needed, std::max(width / 3, liveview::ValueLabelWidth));
        area = liveview::PlotArea(width, height, labelWidth);
        query(area);
        lanes = LaneAreas(area, laneCount);
    }
    picture.Area = area;
    if (area.Width <= 0 || area.Height <= 0) return picture;

    for (int lane = 0; lane < laneCount; ++lane) {
        PlotLane drawn{
            lanes[lane], choices.Overlay ? -1 : shown[lane], std::move(labels[lane]), {}};
        for (int c : shown) {
            if ((!choices.Overlay && c != shown[lane]) || !columns[c]) continue;
            drawn.Traces.push_back(
                TraceOf(*columns[c], TraceColours[c], scaleOf(lane), lanes[lane]));
        }
        picture.Lanes.push_back(std::move(drawn));
    }

    // Time labels at whole steps of the local time, some 80 pixels or more apart.
    const double msPerColumn = static_cast<double>(window.Width()) / area.Width;
    uint64_t step = TimeSteps[std::size(TimeSteps) - 1];
    for (uint64_t s : TimeSteps)
        if (static_cast<double>(s) / msPerColumn >= 80) {
            step = s;
            break;
        }
    const uint64_t startSecond =
        static_cast<uint64_t>((started.Hour * 60 + started.Minute) * 60 + started.Second) * 1000;
    for (uint64_t at = (startSecond + window.From + step - 1) / step * step - startSecond;
         at <= window.To; at += step) {
        const int x = area.Left + static_cast<int>((at - window.From) / msPerColumn);
        picture.TimeLabels.push_back({x, TimeOfDay(started, at, step < 60'000)});
    }

    // A column of more than one record holds their envelope: said, with how long it lasts.
    uint64_t bucketMs = 1;
    for (int c : shown)
        if (columns[c]) bucketMs = std::max(bucketMs, columns[c]->BucketMs);
    const double columnMs = std::max(msPerColumn, static_cast<double>(bucketMs));
    if (!source.Empty() && columnMs > static_cast<double>(extent.RecordMs) * 1.5)
        picture.Resolution = "One column: " + DurationText(columnMs, separator);

    if (choices.Cursor) {
        choices.Cursor = std::clamp(*choices.Cursor, 0, area.Width - 1);
        picture.CursorX = area.Left + *choices.Cursor;
        if (!source.Empty())
            picture.Readout = Readout(source, started, channels, choices.Ticked, window, area.Width,
                                      *choices.Cursor, separator);
    }
    return picture;
}

int StepCursor(std::optional<int> column, int step, int columns) {
    columns = std::max(columns, 1);
    if (!column) return columns - 1;
    return std::clamp(*column + step, 0, columns - 1);
}

}  // namespace quenlo
