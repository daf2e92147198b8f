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

// The step near a fifth of the range. The power of ten is found by exact multiplications and
// divisions rather than log10 and pow, whose last bits differ from one C library to another.
AxisStep NiceStep(double range) {
    const double rough = Quotient(range, 5);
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

// The milliseconds of one pixel column.
double MsPerColumn(const PlotWindow& window, int width) {
    return static_cast<double>(window.To - window.From) / std::max(width, 1);
}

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

std::vector<TableRow> ValueTable(const LiveViewData& view, const ChannelTable& channels,
                                 char separator) {
    std::vector<TableRow> rows;
    const Statistics& figures = view.Figures();
    for (int c = 0; c < ChannelCount; ++c) {
        TableRow row{HeadingText(channels[c].Heading), {}};
        const ChannelFigures& f = figures[c];
        if (!figures.Empty()) row.Figures[0] = Figure(f.Latest, separator);
        if (f.Count > 0) {
            row.Figures[1] = Figure(f.Min, separator);
            row.Figures[2] = Figure(f.Max, separator);
            row.Figures[3] = Figure(f.Mean(), separator);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TableCopyText(const std::vector<TableRow>& rows) {
    std::string text = "Channel";
    for (const char* heading : liveview::FigureHeadings) text += std::string("\t") + heading;
    text += "\n";
    for (const TableRow& row : rows) {
        text += row.Heading;
        for (const std::string& figure : row.Figures) text += "\t" + figure;
        text += "\n";
    }
    return text;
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
    Scale.Refit();
}

void LiveViewChoices::ChooseSpan(int span) {
    if (span == Span || span < 0 || span >= static_cast<int>(PlotSpans.size())) return;
    Span = span;
    Scale.Refit();
}

bool RepaintPace::Due(uint32_t now, uint64_t version, bool force) {
    if (version == shown_ && !force) return false;
    if (!force && shown_ != UINT64_MAX && now - last_ < RepaintMs) return false;
    shown_ = version;
    last_ = now;
    return true;
}

PlotWindow WindowFor(const LiveViewData& view, const PlotSpan& span) {
    const uint64_t last = view.Store().LastMs();
    if (span.Ms == 0) return {0, std::max<uint64_t>(last, 1000)};
    const uint64_t from = last > span.Ms ? last - span.Ms : 0;
    return {from, from + span.Ms};
}

PlotPicture DrawPlot(const LiveViewData& view, const TickedTraces& ticked, const PlotSpan& span,
                     ValueScale& scale, int width, int height, std::optional<int> cursorColumn,
                     char separator) {
    PlotPicture picture;
    picture.Area = liveview::PlotArea(width, height);
    const Rect& area = picture.Area;
    if (area.Width <= 0 || area.Height <= 0) return picture;
    const PlotWindow window = WindowFor(view, span);
    const TrendStore& store = view.Store();

    std::array<std::optional<TrendStore::Columns>, ChannelCount> columns;
    double low = INFINITY, high = -INFINITY;
    for (int c = 0; c < ChannelCount; ++c) {
        if (!ticked[c] || store.Empty()) continue;
        columns[c] = store.Query(c, window.From, window.To, area.Width);
        for (const auto& range : columns[c]->Ranges) {
            if (!range || !std::isfinite(range->Min) || !std::isfinite(range->Max)) continue;
            low = std::min(low, range->Min);
            high = std::max(high, range->Max);
        }
    }
    if (low <= high) scale.Follow(low, high);

    if (scale.Set()) {
        const AxisStep grid = NiceStep(RangeOf(scale.Low(), scale.High()));
        const double step = grid.Size;
        const int decimals = grid.Decimals();
        for (double v = std::ceil(scale.Low() / step) * step; v <= scale.High() + step * 1e-9;
             v += step)
            picture.ValueLabels.push_back({YOf(v, scale, area), AxisText(v, decimals, separator)});
    }

    // Time labels at whole steps of the local time, some 80 pixels or more apart.
    const double msPerColumn = MsPerColumn(window, area.Width);
    uint64_t step = TimeSteps[std::size(TimeSteps) - 1];
    for (uint64_t s : TimeSteps)
        if (static_cast<double>(s) / msPerColumn >= 80) {
            step = s;
            break;
        }
    const LocalTime& started = view.Started();
    const uint64_t startSecond =
        static_cast<uint64_t>((started.Hour * 60 + started.Minute) * 60 + started.Second) * 1000;
    // Whole steps of the time of day: the first label at or after the window's start.
    for (uint64_t at = (startSecond + window.From + step - 1) / step * step - startSecond;
         at <= window.To; at += step) {
        const int x = area.Left + static_cast<int>((at - window.From) / msPerColumn);
        picture.TimeLabels.push_back({x, TimeOfDay(started, at, step < 60'000)});
    }

    for (int c = 0; c < ChannelCount; ++c) {
        if (!columns[c]) continue;
        PlotTrace trace{TraceColours[c], {}};
        std::optional<std::pair<int, std::pair<int, int>>> previous;  // x, (top, bottom)
        for (int i = 0; i < area.Width; ++i) {
            const auto& range = columns[c]->Ranges[static_cast<size_t>(i)];
            if (!range) continue;
            const int x = area.Left + i;
            const int top = YOf(range->Max, scale, area);
            const int bottom = YOf(range->Min, scale, area);
            if (previous) {
                // Joined to the column before: from its nearer end to this one's.
                const auto [px, ends] = *previous;
                const auto [ptop, pbottom] = ends;
                if (bottom < ptop)
                    trace.Lines.push_back({px, ptop, x, bottom});
                else if (top > pbottom)
                    trace.Lines.push_back({px, pbottom, x, top});
                else if (px != x - 1)
                    trace.Lines.push_back({px, (ptop + pbottom) / 2, x, (top + bottom) / 2});
            }
            trace.Lines.push_back({x, top, x, bottom});
            previous = {x, {top, bottom}};
        }
        picture.Traces.push_back(std::move(trace));
    }
    if (cursorColumn && *cursorColumn >= 0 && *cursorColumn < area.Width)
        picture.CursorX = area.Left + *cursorColumn;
    return picture;
}

std::string CursorReadout(const LiveViewData& view, const ChannelTable& channels,
                          const TickedTraces& ticked, const PlotSpan& span, int width, int height,
                          std::optional<int> column, char separator) {
    const TrendStore& store = view.Store();
    const Rect area = liveview::PlotArea(width, height);
    if (!column || store.Empty() || area.Width <= 0) return {};
    const PlotWindow window = WindowFor(view, span);
    const double msPerColumn = MsPerColumn(window, area.Width);
    const auto ms = window.From + static_cast<uint64_t>((*column + 0.5) * msPerColumn);
    const auto nearest = store.Nearest(ms);
    std::string text = TimeOfDay(view.Started(), nearest ? nearest->Ms : ms, true);
    for (int c = 0; c < ChannelCount; ++c) {
        if (!ticked[c]) continue;
        text += "   " + HeadingText(channels[c].Heading) + " ";
        if (nearest) {
            text += Figure(nearest->Values[c], separator);
            continue;
        }
        // Only minima and maxima are kept this far back: the range under the cursor.
        const auto start = window.From + static_cast<uint64_t>(*column * msPerColumn);
        const auto range =
            store.Query(c, start, start + static_cast<uint64_t>(msPerColumn) + 1, 1).Ranges.front();
        text +=
            range ? Figure(range->Min, separator) + " to " + Figure(range->Max, separator) : "none";
    }
    return text;
}

int StepCursor(std::optional<int> column, int step, int width, int height) {
    const int columns = std::max(liveview::PlotArea(width, height).Width, 1);
    if (!column) return columns - 1;
    return std::clamp(*column + step, 0, columns - 1);
}

}  // namespace quenlo
