#include "forms/TimeAxis.h"

#include <algorithm>
#include <cmath>

#include "forms/PlotLayout.h"
#include "platform/TimeText.h"
#include "review/RowPlacer.h"

namespace quenlo {
namespace {

constexpr uint64_t Second = 1'000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour,
                   Year = 365 * Day;

// Below a day each step divides a day, so that the labels fall on midnight; above, whole days
// from the first day's midnight; from a year, whole years at their new year's day.
constexpr uint64_t TimeSteps[] = {Second,      2 * Second,  5 * Second, 10 * Second, 15 * Second,
                                  30 * Second, Minute,      2 * Minute, 5 * Minute,  10 * Minute,
                                  15 * Minute, 30 * Minute, Hour,       2 * Hour,    3 * Hour,
                                  6 * Hour,    12 * Hour,   Day,        2 * Day,     7 * Day,
                                  14 * Day,    30 * Day,    90 * Day,   180 * Day,   Year};

// A start without a date (nothing acquired yet) still gets its time of day right: the calendar's
// arithmetic needs a month and a day to count from.
int64_t MsOfStart(const LocalTime& start) {
    LocalTime from = start;
    if (from.Month < 1) from.Month = 1;
    if (from.Day < 1) from.Day = 1;
    return MsOfLocalTime(from);
}

// The local time `ms` after `start`, across midnights, months and years.
LocalTime TimeAfter(const LocalTime& start, uint64_t ms) {
    return LocalTimeOfMs(MsOfStart(start) + static_cast<int64_t>(ms));
}

// The milliseconds from `start` to `time` (negative where it is before).
int64_t MsFrom(const LocalTime& start, const LocalTime& time) {
    return MsOfLocalTime(time) - MsOfStart(start);
}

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
    auto xOf = [&](uint64_t at) {
        return area.Left + static_cast<int>(static_cast<double>(at - window.From) / msPerColumn);
    };
    if (step >= Year) {
        // Whole years stand at their new year's day and say which year: days counted from the
        // first would drift a day at each leap day and read the same date year after year.
        const uint64_t years = step / Year;
        auto newYearMs = [&](int64_t year) {
            return MsFrom(started, {static_cast<int>(year), 1, 1, 0, 0, 0});
        };
        // The first new year's day at or after the window's start, whose milliseconds the
        // seconds of a LocalTime do not say.
        int64_t year = TimeAfter(started, window.From).Year;
        const int64_t first = newYearMs(year);
        if (first < 0 || static_cast<uint64_t>(first) < window.From) ++year;
        year = (year + static_cast<int64_t>(years) - 1) / static_cast<int64_t>(years) *
               static_cast<int64_t>(years);
        for (;; year += static_cast<int64_t>(years)) {
            const int64_t at = newYearMs(year);
            if (at < 0 || static_cast<uint64_t>(at) > window.To) break;
            labels.push_back({xOf(static_cast<uint64_t>(at)), std::to_string(year)});
        }
        return labels;
    }
    // Time 0 is this far into its day: the steps count from that day's midnight.
    const uint64_t midnight =
        static_cast<uint64_t>((started.Hour * 60 + started.Minute) * 60 + started.Second) * 1000;
    for (uint64_t at = (midnight + window.From + step - 1) / step * step - midnight;
         at <= window.To; at += step) {
        const LocalTime time = TimeAfter(started, at);
        const bool atMidnight = time.Hour == 0 && time.Minute == 0 && time.Second == 0;
        labels.push_back(
            {xOf(at), atMidnight ? DateText(time) : TimeOfDayText(time, step < Minute)});
    }
    return labels;
}

std::string PlotTimeText(const LocalTime& started, uint64_t ms, const PlotWindow& window,
                         uint64_t lastMs) {
    const LocalTime time = TimeAfter(started, ms);
    if (window.Width() > Year) return StampText(time) + " " + std::to_string(time.Year);
    // The time of day alone says which moment it is only where the run lasts a day or less.
    return window.Width() > Day || lastMs > Day ? StampText(time) : TimeOfDayText(time);
}

}  // namespace quenlo
