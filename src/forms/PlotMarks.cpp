#include "forms/PlotMarks.h"

#include <algorithm>
#include <cmath>

namespace quenlo {
namespace {

// The window in the events' signed milliseconds, and the pixel columns over it: an event at
// `Ms` lies in column (Ms - From) * columns / width, the same column the record there is drawn
// in; one at the window's right edge itself in the last column, so that the latest record's
// event shows while the plot follows.
struct ColumnScale {
    int64_t From, To;
    int Columns;

    ColumnScale(const PlotWindow& window, int columns)
        : From(static_cast<int64_t>(window.From)),
          To(static_cast<int64_t>(std::max(window.To, window.From + 1))),
          Columns(std::max(columns, 1)) {}

    bool Holds(int64_t ms) const { return ms >= From && ms <= To; }
    int ColumnOf(int64_t ms) const {
        const int64_t column = (ms - From) * Columns / (To - From);
        return static_cast<int>(std::clamp<int64_t>(column, 0, Columns - 1));
    }
    // The first millisecond of `column`; the right edge itself for a column past the last.
    int64_t StartOf(int column) const {
        if (column >= Columns) return To;
        return From + (static_cast<int64_t>(column) * (To - From) + Columns - 1) / Columns;
    }
};

std::vector<PlotEvent>::const_iterator FirstFrom(const std::vector<PlotEvent>& events, int64_t ms) {
    return std::lower_bound(events.begin(), events.end(), ms,
                            [](const PlotEvent& event, int64_t at) { return event.Ms < at; });
}

}  // namespace

std::optional<HeadingInks> AlarmInks(AlarmLook look) {
    switch (look) {
        case AlarmLook::Active:
            return HeadingInks{plot::ActiveAlarmFill, plot::ActiveAlarmText};
        case AlarmLook::Returned:
            return HeadingInks{plot::ReturnedAlarmFill, plot::ReturnedAlarmText};
        case AlarmLook::None:
            break;
    }
    return std::nullopt;
}

LimitMarks LimitsIn(const PlotMarks& marks, int channel, const ValueScale& scale,
                    const Rect& area) {
    LimitMarks drawn;
    // An axis that was never set (no data yet) has no values to place a limit among.
    if (channel < 0 || channel >= ChannelCount || !scale.Set() || area.Width <= 0 ||
        area.Height <= 0)
        return drawn;
    const int right = area.Left + area.Width - 1;
    const int bottom = area.Top + area.Height - 1;
    const int markWidth = std::min(plot::LimitMarkWidth, area.Width);
    const int markHeight = std::min(plot::LimitMarkHeight, area.Height);
    for (const auto& limit : {marks.Low[channel], marks.High[channel]}) {
        if (!limit || !std::isfinite(*limit)) continue;
        if (*limit > scale.High())
            drawn.Beyond.push_back({right - markWidth + 1, area.Top, markWidth, markHeight});
        else if (*limit < scale.Low())
            drawn.Beyond.push_back(
                {right - markWidth + 1, bottom - markHeight + 1, markWidth, markHeight});
        else {
            const int y = YOf(*limit, scale, area);
            drawn.Lines.push_back({area.Left, y, right, y});
        }
    }
    return drawn;
}

std::vector<int> EventColumns(const PlotMarks& marks, int channel, const PlotWindow& window,
                              int columns) {
    std::vector<int> found;
    if (marks.Events.empty() || columns <= 0) return found;
    const ColumnScale scale(window, columns);
    const auto end = marks.Events.end();
    auto it = FirstFrom(marks.Events, scale.From);
    while (it != end && scale.Holds(it->Ms)) {
        if (channel >= 0 && it->Channel != channel) {
            ++it;
            continue;
        }
        const int column = scale.ColumnOf(it->Ms);
        found.push_back(column);
        // The rest of this column is the same mark: on to the next column's first event.
        if (column + 1 >= scale.Columns) break;
        it = std::lower_bound(it, end, scale.StartOf(column + 1),
                              [](const PlotEvent& event, int64_t at) { return event.Ms < at; });
    }
    return found;
}

std::vector<Rect> BandsIn(const PlotMarks& marks, int channel, const PlotWindow& window,
                          const Rect& area) {
    std::vector<Rect> boxes;
    if (area.Width <= 0 || area.Height <= 0) return boxes;
    const ColumnScale scale(window, area.Width);
    for (const PlotBand& band : marks.Bands) {
        if (band.Channel != channel || band.ToMs < band.FromMs) continue;
        if (band.ToMs < scale.From || band.FromMs > scale.To) continue;
        const int first = scale.ColumnOf(std::max(band.FromMs, scale.From));
        const int last = scale.ColumnOf(std::min(band.ToMs, scale.To));
        boxes.push_back({area.Left + first, area.Top, last - first + 1, area.Height});
    }
    return boxes;
}

std::string EventsNear(const PlotMarks& marks, const PlotWindow& window, int columns, int column) {
    if (marks.Events.empty() || columns <= 0) return {};
    const ColumnScale scale(window, columns);
    const int first = std::max(column - plot::EventReach, 0);
    const int last = std::min(column + plot::EventReach, scale.Columns - 1);
    const int64_t until = last + 1 >= scale.Columns ? scale.To + 1 : scale.StartOf(last + 1);
    // The nearest column's events, at most a few of them: the readout is one line.
    constexpr size_t MostTexts = 3;
    int nearest = plot::EventReach + 1;
    std::vector<const std::string*> texts;
    size_t more = 0;
    for (auto it = FirstFrom(marks.Events, scale.StartOf(first));
         it != marks.Events.end() && it->Ms < until; ++it) {
        const int at = scale.ColumnOf(it->Ms);
        const int distance = std::abs(at - column);
        if (distance > nearest) {
            if (at > column) break;  // the later ones are further still
            continue;
        }
        if (distance < nearest) {
            nearest = distance;
            texts.clear();
            more = 0;
        }
        if (texts.size() < MostTexts)
            texts.push_back(&it->Text);
        else
            ++more;
    }
    std::string text;
    for (const std::string* t : texts) text += (text.empty() ? "" : "   ") + *t;
    if (more > 0) text += "   (" + std::to_string(more) + " more)";
    return text;
}

}  // namespace quenlo
