// Where rows go in time: the calendar against Python's datetime, and the placing of rows as a
// table of stamps in and places out, worked out by hand: the rows of a second, the year from the
// name also for the first row, the new year, a clock set back (the autumn's hour), and a file
// that goes on from the one before.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "review/RowPlacer.h"

namespace quenlo {
namespace {

TEST(RowPlacerTest, TheCalendarIsPythonsDatetime) {
    struct Case {
        LocalTime time;
        int64_t ms;  // from datetime(...) - datetime(1970, 1, 1)
    } cases[] = {
        {{2026, 12, 31, 23, 59, 58}, 1798761598000}, {{2026, 1, 1, 0, 0, 5}, 1767225605000},
        {{2000, 3, 1, 0, 0, 0}, 951868800000},       {{2024, 2, 29, 12, 0, 0}, 1709208000000},
        {{1969, 12, 31, 23, 59, 59}, -1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MsOfLocalTime(c.time), c.ms);
        const LocalTime back = LocalTimeOfMs(c.ms);
        EXPECT_EQ(std::vector<int>(
                      {back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second}),
                  std::vector<int>({c.time.Year, c.time.Month, c.time.Day, c.time.Hour,
                                    c.time.Minute, c.time.Second}));
    }
    EXPECT_EQ(DaysFromCivil(2026, 12, 17), 20804);
    EXPECT_EQ(DaysFromCivil(1600, 3, 1), -135080);
    EXPECT_EQ(DaysFromCivil(2026, 2, 29), DaysFromCivil(2026, 3, 1));  // a day past the end
}

LogRow RowAt(int month, int day, int hour, int minute, int second) {
    LogRow row;
    row.Month = month;
    row.Day = day;
    row.Hour = hour;
    row.Minute = minute;
    row.Second = second;
    return row;
}

TEST(RowPlacerTest, EachRowIsPlacedInOrderAndAClockSetBackCollapsesNone) {
    struct Stamp {
        int Month, Day, Hour, Minute, Second;
    };
    struct Case {
        const char* guards;
        int year;
        std::optional<LocalTime> begun;
        std::vector<Stamp> stamps;
        int64_t firstMs;              // where the first row goes, from Python's datetime
        std::vector<int64_t> places;  // each row's place after the first's
        std::vector<uint64_t> back;   // how far each went back
    } cases[] = {
        {"twelve rows of one second: a tenth apart, the tenth and later at nine tenths",
         2026,
         LocalTime{2026, 3, 5, 10, 0, 0},
         std::vector<Stamp>(12, Stamp{3, 5, 10, 0, 0}),
         1772704800000,
         {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 900, 900},
         std::vector<uint64_t>(12, 0)},
        {"over the new year: the month from 12 to 1 is the next year",
         2026,
         LocalTime{2026, 12, 31, 23, 59, 58},
         {{12, 31, 23, 59, 58}, {12, 31, 23, 59, 59}, {1, 1, 0, 0, 0}},
         1798761598000,
         {0, 1000, 2000},
         {0, 0, 0}},
        {"a log begun in the year's last second: its first row is the next year's",
         2025,
         LocalTime{2025, 12, 31, 23, 59, 59},
         {{1, 1, 0, 0, 5}, {1, 1, 0, 0, 6}},
         1767225605000,
         {0, 1000},
         {0, 0}},
        {"a log begun just after the new year by a clock set back: its first row is the last "
         "year's",
         2026,
         LocalTime{2026, 1, 1, 0, 0, 5},
         {{12, 31, 23, 59, 59}, {1, 1, 0, 0, 0}},
         1767225599000,
         {0, 1000},
         {0, 0}},
        {"the clock set back an hour: a usual step on, then the rows' own steps, until past",
         2026,
         LocalTime{2026, 3, 5, 10, 0, 0},
         {{3, 5, 10, 0, 0},
          {3, 5, 10, 0, 1},
          {3, 5, 10, 0, 2},
          {3, 5, 9, 0, 3},  // back 59:59: a second (the last step) after the row before
          {3, 5, 9, 0, 4},  // then its steps from there
          {3, 5, 9, 0, 6},
          {3, 5, 9, 0, 6},   // a second row of that second: a tenth after
          {3, 5, 10, 0, 1},  // a step of 59:54.9, its stamp still behind the places
          {3, 5, 12, 0, 0},  // past them: its own place again
          {3, 5, 12, 0, 1}},
         1772704800000,
         {0, 1000, 2000, 3000, 4000, 6000, 6100, 3601000, 7200000, 7201000},
         {0, 0, 0, 3599000, 0, 0, 0, 0, 0, 0}},
        {"a name without a date: the year given",
         1999,
         std::nullopt,
         {{3, 5, 10, 0, 0}},
         MsOfLocalTime({1999, 3, 5, 10, 0, 0}),
         {0},
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        RowPlacer placer(c.year, c.begun);
        std::vector<int64_t> places;
        std::vector<uint64_t> back;
        int64_t first = 0;
        for (const Stamp& s : c.stamps) {
            const int64_t ms = placer.Place(RowAt(s.Month, s.Day, s.Hour, s.Minute, s.Second));
            if (places.empty()) first = ms;
            places.push_back(ms - first);
            back.push_back(placer.WentBackMs());
        }
        EXPECT_EQ(first, c.firstMs);
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(back, c.back);
    }
}

// A file goes on from where the one before left the placing: one that begins before the other
// ended (two logs of runs whose clocks disagreed) is placed after it; one a day later at its own
// time. And a bucket's kept placing places its rows again as they were.
TEST(RowPlacerTest, AFileGoesOnFromTheOneBeforeAndAKeptPlacingPlacesAgain) {
    RowPlacer first(2026, LocalTime{2026, 3, 5, 10, 0, 0});
    first.Place(RowAt(3, 5, 10, 0, 0));
    const int64_t last = first.Place(RowAt(3, 5, 10, 0, 1));
    RowPlacer overlapping(2026, LocalTime{2026, 3, 5, 9, 30, 0}, first.Now());
    EXPECT_EQ(overlapping.Place(RowAt(3, 5, 9, 30, 0)), last + 1000);
    EXPECT_EQ(overlapping.WentBackMs(), 1801000u);
    RowPlacer nextDay(2026, LocalTime{2026, 3, 6, 10, 0, 0}, first.Now());
    EXPECT_EQ(nextDay.Place(RowAt(3, 6, 10, 0, 0)), MsOfLocalTime({2026, 3, 6, 10, 0, 0}));

    RowPlacer placer(2026, LocalTime{2026, 3, 5, 10, 0, 0});
    std::vector<RowPlacer::State> kept;
    std::vector<int64_t> places;
    const int seconds[] = {0, 0, 0, 1, 2, 2, 3, 1, 1, 5};  // with a clock set back two seconds
    for (int s : seconds) {
        kept.push_back(placer.Now());
        places.push_back(placer.Place(RowAt(3, 5, 10, 0, s)));
    }
    for (size_t from = 0; from < kept.size(); ++from) {
        RowPlacer again(kept[from]);
        for (size_t i = from; i < kept.size(); ++i)
            EXPECT_EQ(again.Place(RowAt(3, 5, 10, 0, seconds[i])), places[i]) << from << " " << i;
    }
}

}  // namespace
}  // namespace quenlo
