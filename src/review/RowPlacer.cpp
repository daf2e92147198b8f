#include "review/RowPlacer.h"

#include <algorithm>
#include <limits>

namespace quenlo {
namespace {

// a / b rounded down, for a count of the time before 1970 too.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<int64_t>(year - era * 400);
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalTime CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    LocalTime date;
    date.Day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.Year = static_cast<int>(yearOfEra + era * 400 + (date.Month <= 2 ? 1 : 0));
    return date;
}

int64_t MsOfLocalTime(const LocalTime& t) {
    return (DaysFromCivil(t.Year, t.Month, t.Day) * 86400 + (t.Hour * 60 + t.Minute) * 60 +
            t.Second) *
           1000;
}

LocalTime LocalTimeOfMs(int64_t ms) {
    const int64_t second = FloorDiv(ms, 1000);
    const int64_t days = FloorDiv(second, 86400);
    const int64_t rest = second - days * 86400;
    LocalTime time = CivilFromDays(days);
    time.Hour = static_cast<int>(rest / 3600);
    time.Minute = static_cast<int>(rest / 60 % 60);
    time.Second = static_cast<int>(rest % 60);
    return time;
}

int64_t RowPlacer::SecondOf(int year, const LogRow& row) {
    if (year != cachedYear_ || row.Month != cachedMonth_ || row.Day != cachedDay_ ||
        cachedMonth_ == 0) {
        cachedYear_ = year;
        cachedMonth_ = row.Month;
        cachedDay_ = row.Day;
        cachedDays_ = DaysFromCivil(year, row.Month, row.Day);
    }
    return cachedDays_ * 86400 + (row.Hour * 60 + row.Minute) * 60 + row.Second;
}

RowPlacer::RowPlacer(int year, std::optional<LocalTime> begun, const std::optional<State>& after) {
    if (after) {
        state_ = *after;
        state_.Month = 0;  // the year is this file's own to find
    }
    state_.Year = year;
    if (begun) begunMs_ = MsOfLocalTime(*begun);
}

int64_t RowPlacer::Place(const LogRow& row) {
    State& s = state_;
    if (s.Month == 0) {
        // The first row: of the name's year, or the one before or after, whichever is nearest
        // the file's beginning.
        if (begunMs_) {
            const int named = s.Year;
            auto away = [&](int year) {
                const int64_t ms = SecondOf(year, row) * 1000;
                return ms > *begunMs_ ? ms - *begunMs_ : *begunMs_ - ms;
            };
            for (int year : {named - 1, named + 1})
                if (away(year) < away(s.Year)) s.Year = year;
        }
    } else if (s.Month == 12 && row.Month == 1) {
        ++s.Year;
    } else if (s.Month == 1 && row.Month == 12) {
        --s.Year;
    }
    s.Month = static_cast<uint8_t>(row.Month);
    const int64_t second = SecondOf(s.Year, row);
    const bool first = s.StampMs == INT64_MIN;  // of the run
    const bool sameSecond = !first && FloorDiv(s.StampMs, 1000) == second;
    s.InSecond = sameSecond ? static_cast<uint8_t>(std::min(s.InSecond + 1, 255)) : 0;
    const int64_t stamp = second * 1000 + std::min<int>(s.InSecond, 9) * 100;

    wentBackMs_ = 0;
    int64_t placed = stamp;
    if (!first && stamp < s.StampMs) {
        wentBackMs_ = static_cast<uint64_t>(s.StampMs - stamp);
        placed = s.PlacedMs + s.UsualMs;
    } else if (!first) {
        const int64_t step = stamp - s.StampMs;
        if (step > 0)
            s.UsualMs = static_cast<uint32_t>(
                std::min<int64_t>(step, std::numeric_limits<uint32_t>::max()));
        // Behind the rows before it, it keeps its step; once its stamp is past them, its own.
        if (stamp <= s.PlacedMs) placed = s.PlacedMs + step;
    }
    s.StampMs = stamp;
    s.PlacedMs = placed;
    return placed;
}

}  // namespace quenlo
