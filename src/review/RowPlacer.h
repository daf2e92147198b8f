// Where the rows of one log file go in time. A row says its month, day and time to the second but
// not its year, which the file's name gives, and the rows of one second are as many as the
// interval makes them, so each row's place is worked out from the row before it:
// - the year: the first row's is the one of the name's year, the year before or the year after,
//   that puts it nearest the time the name says the file was begun (a log begun in the last
//   interval of a year has its first row in the next); then the month going from 12 to 1 is the
//   next year, from 1 to 12 (a clock set back over the new year) the one before;
// - the rows of one second are a tenth of a second apart, in their order, the tenth and any
//   later at nine tenths;
// - a row whose stamp goes back (the autumn's change of summer time, or a clock set back by hand
//   or by a time server) is placed one usual interval (the last step forward between two rows)
//   after the row before it, and the rows after it keep their steps from there, until the stamps
//   pass the place of the row before them again. So the rows keep their order and spacing, and
//   a clock set back collapses none onto another; only more than ten rows in one second (which
//   the log never writes, at 0.1 s the least interval) share the place of the tenth.
// Times are milliseconds since 1970-01-01 of the local time.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Clock.h"
#include "review/LogRows.h"

namespace quenlo {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (a day past the month's end
// counts on into the next month), and the date of such a day.
int64_t DaysFromCivil(int year, int month, int day);
LocalTime CivilFromDays(int64_t days);
// Milliseconds since 1970-01-01 00:00 of a local time, and the local time of such a count.
int64_t MsOfLocalTime(const LocalTime& time);
LocalTime LocalTimeOfMs(int64_t ms);

class RowPlacer {
  public:
    // What the next row's place depends on: small, to be kept where a summary's bucket begins,
    // so that its rows are placed again as they were.
    struct State {
        int64_t StampMs = INT64_MIN;  // the last row's own place, by its stamp
        int64_t PlacedMs = 0;         // where it was placed
        int32_t Year = 0;
        uint32_t UsualMs = 100;  // the last step forward between two rows
        uint8_t Month = 0;       // 0 before the first row
        uint8_t InSecond = 0;    // rows of the last row's second before it
        // The same state places the same next rows the same.
        bool operator==(const State&) const = default;
    };

    // The rows of a file whose name says it was begun at `begun`; `year` alone where it does not.
    // `after`: where the file before it (of one run) left the placing, so that the run goes on in
    // time from its last row whatever the stamps say.
    RowPlacer(int year, std::optional<LocalTime> begun, const std::optional<State>& after = {});
    explicit RowPlacer(const State& state) : state_(state) {}

    // The place of the next row, in milliseconds.
    int64_t Place(const LogRow& row);
    // How far the last row placed went back from the one before it: 0 when it did not.
    uint64_t WentBackMs() const { return wentBackMs_; }

    const State& Now() const { return state_; }
    // The year of the last row placed.
    int Year() const { return state_.Year; }

  private:
    int64_t SecondOf(int year, const LogRow& row);

    State state_;
    // The day of the last row, which the next row is of nearly always.
    int cachedYear_ = 0, cachedMonth_ = 0, cachedDay_ = 0;
    int64_t cachedDays_ = 0;
    std::optional<int64_t> begunMs_;
    uint64_t wentBackMs_ = 0;
};

}  // namespace quenlo
