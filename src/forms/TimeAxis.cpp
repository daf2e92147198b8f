#include "forms/TimeAxis.h"

#include <algorithm>
#include <cmath>

#include "forms/PlotLayout.h"
#include "forms/TimeTexts.h"

namespace quenlo {
namespace {

constexpr uint64_t Second = 1'000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;

// Below a day each step divides a day, so that the labels fall on midnight; above, whole days
// from the first day's midnight.
constexpr uint64_t TimeSteps[] = {
    Second,     2 * Second, 5 * Second,  10 * Second, 15 * Second, 30 * Second, Minute,
    2 * Minute, 5 * Minute, 10 * Minute, 15 * Minute, 30 * Minute, Hour,        2 * Hour,
    3 * Hour,   6 * Hour,   12 * Hour,   Day,         2 * Day,     7 * Day,     14 * Day,
    30 * Day,   90 * Day,   180 * Day,   365 * Day};

}  // namespace

uint64_t TimeStep(double msPerColumn) {
    const double apart = plot::TimeLabelWidth * msPerColumn;
    for (uint64_t step : TimeSteps)
        if (static_cast<double>(step) >= apart) return step;
    const uint64_t year = TimeSteps[std::size(TimeSteps) - 1];
    return year * static_cast<uint64_t>(std::ceil(apart / static_cast<double>(year)));
}

std::vector<AxisLabel> TimeLabels(const LocalTime& started, const PlotWindow& window,
                                  const Rect& area) {
    std::vector<AxisLabel> labels;
    if (area.Width <= 0) return labels;
    const double msPerColumn = static_cast<double>(window.Width()) / area.Width;
    const uint64_t step = TimeStep(msPerColumn);
    // Time 0 is this far into its day: the steps count from that day's midnight.
    const uint64_t midnight =
        static_cast<uint64_t>((started.Hour * 60 + started.Minute) * 60 + started.Second) * 1000;
    for (uint64_t at = (midnight + window.From + step - 1) / step * step - midnight;
         at <= window.To; at += step) {
        const int x = area.Left + static_cast<int>((at - window.From) / msPerColumn);
        const LocalTime time = TimeAfter(started, at);
        const bool atMidnight = time.Hour == 0 && time.Minute == 0 && time.Second == 0;
        labels.push_back(
            {x, atMidnight ? DateText(time) : TimeOfDayText(time, step < Minute)});
    }
    return labels;
}

std::string PlotTimeText(const LocalTime& started, uint64_t ms, const PlotWindow& window) {
    const LocalTime time = TimeAfter(started, ms);
    return window.Width() > Day ? StampText(time) : TimeOfDayText(time);
}

}  // namespace quenlo
