// The run's diary in a review window: a log of ten minutes and a diary beside it, written out as
// text. Its events are marked at their moments in the review's time and listed by time, each
// alarm a band until it is back or ended (or the data's end); a line chosen centres the plot on
// it; the diary's damage is said in the status line; diaries that do not meet the logs' span, or
// lie in another folder, are not read; a diary that grows is read on, and one whose clock went
// back keeps its events in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/ReviewDisplay.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

// In the order of the default channel table: Temp(°F) is the ninth, AIM3 the tenth.
constexpr int Temp = 8;
constexpr int Aim3 = 9;

const std::string Header = "\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"\r\n";
const std::string DiaryName = "20261217 135955 events.csv";

// The run's diary of a log begun at 14:00:00: what came before it, during it and after it.
const std::string Diary =
    Header +
    "2026-12-17,13:59:58,Message,,,\"Acquisition started\"\r\n"
    "2026-12-17,14:00:00,Message,,,\"New log 20261217 140000.csv\"\r\n"
    "2026-12-17,14:03:05,Alarm,AIM3,3012.0000000,\"AIM3 above 3000 since 14:03:05 "
    "(3012.0000000)\"\r\n"
    "2026-12-17,14:04:00,Acknowledged,AIM3,,\"AIM3 acknowledged\"\r\n"
    "2026-12-17,14:05:10,Back,AIM3,2990.0000000,\"AIM3 back below 3000 at 14:05:10\"\r\n"
    "2026-12-17,14:06:00,Alarm,Temp(\xB0"
    "F),99.0000000,\"Temp(\xC2\xB0"
    "F) above 90\"\r\n"
    "2026-12-17,14:07:00,Note,,,\"valve 2 opened\r\npressure\tsteady\"\r\n"
    "2026-12-17,14:08:00,Message,Nobody,,\"a channel of no heading\"\r\n";
const std::string Stopped = "2026-12-17,14:20:00,Message,,,\"Acquisition stopped\"\r\n";

double Value(size_t row, int channel) {
    return static_cast<double>(row % 100) + channel;
}

class ReviewEventsTest : public ::testing::Test {
  protected:
    ReviewEventsTest() {
        test::WriteFile(Path(LogName), test::LogHeader() + test::LogRows({2026, 12, 17, 14, 0, 0},
                                                                         0, 6000, 10, Value));
    }
    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    void Append(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::app) << bytes;
    }
    // The log opened and read, the diaries with it.
    std::unique_ptr<ReviewDisplay> Opened() {
        ReviewOpening opening = OpenReview({Path(LogName)}, channels, regional, clock);
        EXPECT_TRUE(opening.Display) << opening.Problem;
        if (!opening.Display) return nullptr;
        ReadOn(*opening.Display);
        return std::move(opening.Display);
    }
    // As the window's timer does: at once again while the logs or the diaries are read.
    static void ReadOn(ReviewDisplay& display) {
        do display.TimerFired();
        while (display.TimerMs() == 0);
    }
    // A second later: the files are looked at again, and what they have gained read.
    void Look(ReviewDisplay& display) {
        clock.tick += ReviewDisplay::LookMs;
        ReadOn(display);
    }
    static std::vector<std::string> Lines(const ReviewDisplay& display) {
        std::vector<std::string> lines;
        for (size_t row = 0; row < display.Events().Count(); ++row)
            lines.push_back(display.Events().At(row).Line);
        return lines;
    }

    const std::string LogName = "20261217 140000.csv";
    test::TempDir dir;
    ChannelTable channels = DefaultChannels;
    RegionalSettings regional;
    test::FakeClock clock;
};

TEST_F(ReviewEventsTest, TheDiarysEventsAreMarkedAtTheirMomentsAndItsAlarmsAsBands) {
    test::WriteFile(Path(DiaryName), Diary + Stopped);
    const auto display = Opened();
    ASSERT_TRUE(display);
    const std::vector<PlotEvent> events{
        {0, -1, "14:00:00 New log 20261217 140000.csv"},
        {185'000, Aim3, "14:03:05 AIM3 above 3000 since 14:03:05 (3012.0000000)"},
        {240'000, Aim3, "14:04:00 AIM3 acknowledged"},
        {310'000, Aim3, "14:05:10 AIM3 back below 3000 at 14:05:10"},
        {360'000, Temp,
         "14:06:00 Temp(\xC2\xB0"
         "F) above 90"},
        {420'000, -1, "14:07:00 Note: valve 2 opened pressure steady"},
        {480'000, -1, "14:08:00 a channel of no heading"},
    };
    EXPECT_EQ(display->Marks().Events, events);
    // AIM3 from its alarm to its return; Temp's never ends: to the last row, at 9:59.9.
    const std::vector<PlotBand> bands{{Aim3, 185'000, 310'000}, {Temp, 360'000, 599'900}};
    EXPECT_EQ(display->Marks().Bands, bands);
}

TEST_F(ReviewEventsTest, EventsBetweenTheLogsBeginningAndItsFirstRowAreAtThatRow) {
    // Begun at 09:59:57, its first row three seconds later.
    const std::string log = Path("20261218 095957.csv");
    test::WriteFile(log,
                    test::LogHeader() + test::LogRows({2026, 12, 18, 10, 0, 0}, 0, 600, 10, Value));
    test::WriteFile(Path("20261218 095955 events.csv"),
                    Header +
                        "2026-12-18,09:59:55,Message,,,\"Acquiring...\"\r\n"
                        "2026-12-18,09:59:57,Message,,,\"New log started: 20261218 095957.csv\"\r\n"
                        "2026-12-18,09:59:58,Alarm,AIM3,3012.0000000,\"AIM3 above 3000\"\r\n"
                        "2026-12-18,10:00:30,Back,AIM3,2990.0000000,\"AIM3 back\"\r\n");
    ReviewOpening opening = OpenReview({log}, channels, regional, clock);
    ASSERT_TRUE(opening.Display);
    ReadOn(*opening.Display);
    const std::vector<PlotEvent> events{
        {0, -1, "09:59:57 New log started: 20261218 095957.csv"},
        {0, Aim3, "09:59:58 AIM3 above 3000"},
        {30'000, Aim3, "10:00:30 AIM3 back"},
    };
    EXPECT_EQ(opening.Display->Marks().Events, events);
    EXPECT_EQ(opening.Display->Marks().Bands, (std::vector<PlotBand>{{Aim3, 0, 30'000}}));
}

TEST_F(ReviewEventsTest, TheListHasALineAnEventInTimeOrder) {
    test::WriteFile(Path(DiaryName), Diary + Stopped);
    const auto display = Opened();
    ASSERT_TRUE(display);
    const std::vector<std::string> lines{
        "2026-12-17 14:00:00  New log 20261217 140000.csv",
        "2026-12-17 14:03:05  AIM3 above 3000 since 14:03:05 (3012.0000000)",
        "2026-12-17 14:04:00  AIM3 acknowledged",
        "2026-12-17 14:05:10  AIM3 back below 3000 at 14:05:10",
        "2026-12-17 14:06:00  Temp(\xC2\xB0"
        "F) above 90",
        "2026-12-17 14:07:00  Note: valve 2 opened pressure steady",
        "2026-12-17 14:08:00  a channel of no heading",
    };
    EXPECT_EQ(Lines(*display), lines);
    EXPECT_EQ(display->StatusText(), "6,000 rows") << "a whole diary says nothing";
}

TEST_F(ReviewEventsTest, ChoosingALineCentresThePlotOnItsEventAndPutsTheCursorThere) {
    test::WriteFile(Path(DiaryName),
                    Diary + "2026-12-17,14:09:50,Note,,,\"at the end\"\r\n" + Stopped);
    const auto display = Opened();
    ASSERT_TRUE(display);
    constexpr int Width = 584, Height = 232;
    display->Fit(Width, Height);
    display->SpanChosen(0);  // 1 min
    struct Case {
        size_t Row;
        PlotWindow Window;
        const char* Readout;  // what the readout at the cursor names
    };
    const Case cases[] = {
        // 14:03:05, half a minute either side
        {1, {155'000, 215'000}, "14:03:05 AIM3 above 3000 since 14:03:05 (3012.0000000)"},
        // 14:00:00: the window goes no further back than the start
        {0, {0, 60'000}, "14:00:00 New log 20261217 140000.csv"},
        {6, {450'000, 510'000}, "14:08:00 a channel of no heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Row);
        EXPECT_EQ(display->EventChosen(c.Row, Width, Height), (PlotRepaint{true, true}));
        EXPECT_EQ(display->Window(), c.Window);
        ASSERT_TRUE(display->Choices().Cursor);
        // The readout at the cursor names the chosen event.
        PlotChoices choices = display->Choices();
        const PlotFrame frame =
            FitPlot(display->Review(), choices, Width, plot::PlotHeight(Height), '.');
        EXPECT_NE(EventsNear(display->Marks(), display->Window(), frame.Layout.Area.Width,
                             *display->Choices().Cursor)
                      .find(c.Readout),
                  std::string::npos);
    }
    EXPECT_EQ(display->EventChosen(8, Width, Height), PlotRepaint{}) << "no such line";

    // Near the latest row of a log still growing: the window stays on the moment chosen as rows
    // come, rather than following them away from it.
    Append(DiaryName, "2026-12-17,14:09:50,Note,,,\"at the end\"\r\n");
    Look(*display);
    ASSERT_EQ(display->Events().At(display->Events().Count() - 1).Text,
              "14:09:50 Note: at the end");
    display->EventChosen(display->Events().Count() - 1, Width, Height);
    EXPECT_EQ(display->Window(), (PlotWindow{539'900, 599'900})) << "at most the data's end";
    Append(LogName, test::LogRows({2026, 12, 17, 14, 0, 0}, 6000, 300, 10, Value));
    Look(*display);
    EXPECT_EQ(display->Window(), (PlotWindow{539'900, 599'900})) << "30 s of rows later";
    EXPECT_EQ(display->Marks().Bands.back(), (PlotBand{Temp, 360'000, 629'900}))
        << "an alarm still on reaches the rows that came, though no event did";
}

TEST_F(ReviewEventsTest, TheDiarysDamageIsSaidOnceAKindInTheStatusLine) {
    test::WriteFile(Path(DiaryName), Header +
                                         "2026-12-17,14:00:01,Message,,,\"first\"\r\n"
                                         "not a row\r\n"
                                         "2026-12-17,14:00:02,Message,,,\"second\"\r\n"
                                         "2026-13-17,14:00:03,Message,,,\"no month 13\"\r\n"
                                         "2026-12-17,14:00:04,Mess");
    const auto display = Opened();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->StatusText(),
              "6,000 rows; 20261217 135955 events.csv: 2 lines that are no diary row, the first "
              "line 3; 20261217 135955 events.csv: its last row is not finished: not shown");
    EXPECT_EQ(display->Events().Count(), 2u);
}

TEST_F(ReviewEventsTest, OnlyTheDiariesOfTheLogsFolderThatMeetTheirSpanAreRead) {
    test::WriteFile(Path(DiaryName), Diary + Stopped);
    // One ended before the log began, one begun after its last row, one in another folder.
    test::WriteFile(Path("20261217 100000 events.csv"),
                    Header + "2026-12-17,13:59:59,Message,,,\"earlier run\"\r\n");
    test::WriteFile(Path("20261217 141000 events.csv"),
                    Header + "2026-12-17,14:10:00,Message,,,\"later run\"\r\n");
    std::filesystem::create_directory(dir.path() / "other");
    test::WriteFile(Path("other/20261217 135955 events.csv"),
                    Header + "2026-12-17,14:01:00,Message,,,\"another folder\"\r\n");
    const auto display = Opened();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->Events().Names(), std::vector<std::string>{DiaryName});
    EXPECT_EQ(display->Events().Count(), 7u);
}

// A week-long run's diary beside its last log: the events of the days before take no room from
// the log's; and past the bound the latest events are kept, not the first.
TEST_F(ReviewEventsTest, AWeeksDiaryKeepsTheLogsEventsAndTheLatestOnes) {
    std::string week = Header;
    constexpr int Before = 250'000;  // more than the bound, one a second from 00:00 four days back
    for (int s = 0; s < Before; ++s) {
        char row[80];
        std::snprintf(row, sizeof row, "2026-12-%02d,%02d:%02d:%02d,Message,,,\"day %d\"\r\n",
                      13 + s / 86400, s / 3600 % 24, s / 60 % 60, s % 60, s);
        week += row;
    }
    test::WriteFile(Path("20261213 000000 events.csv"), week + Diary.substr(Header.size()));
    ReviewOpening opening = OpenReview({Path(LogName)}, channels, regional, clock);
    ASSERT_TRUE(opening.Display) << opening.Problem;
    const auto display = std::move(opening.Display);
    do display->TimerFired();
    while (display->Review().Reading());
    EXPECT_TRUE(display->Events().Pending()) << "its 14 MB read a slice at a time";
    EXPECT_EQ(display->TimerMs(), 0u);
    ReadOn(*display);
    EXPECT_EQ(display->Events().Count(), 7u) << "the log's events, none crowded out";
    EXPECT_EQ(display->StatusText(), "6,000 rows");

    std::string burst;  // more than the bound again, within the log's span
    for (int n = 0; n < Before; ++n)
        burst += "2026-12-17,14:09:00,Message,,,\"burst " + std::to_string(n) + "\"\r\n";
    Append("20261213 000000 events.csv", burst);
    Look(*display);
    const ReviewEvents& events = display->Events();
    ASSERT_GT(events.Count(), 0u);
    ASSERT_LE(events.Count(), ReviewEvents::MostEvents);
    EXPECT_EQ(events.At(events.Count() - 1).Line,
              "2026-12-17 14:09:00  burst " + std::to_string(Before - 1))
        << "the latest kept";
    EXPECT_NE(display->StatusText().find("not shown"), std::string::npos) << display->StatusText();
}

TEST_F(ReviewEventsTest, ADiaryThatGrowsIsReadOnAndItsLinesComeAtTheListsEnd) {
    test::WriteFile(Path(DiaryName), Diary);
    const auto display = Opened();
    ASSERT_TRUE(display);
    const uint64_t resets = display->Events().Resets();
    // The log ten seconds longer, the diary with an event in them and one after them.
    Append(LogName, test::LogRows({2026, 12, 17, 14, 0, 0}, 6000, 100, 10, Value));
    Append(DiaryName, "2026-12-17,14:10:05,Ended,AIM3,,\"AIM3 ended\"\r\n" + Stopped);
    Look(*display);
    ASSERT_EQ(display->Events().Count(), 8u);
    EXPECT_EQ(display->Events().At(7).Line, "2026-12-17 14:10:05  AIM3 ended");
    EXPECT_EQ(display->Events().Resets(), resets) << "only added at the end";
    using Change = ReviewEvents::ListChange;
    EXPECT_EQ(display->Events().ListChangeSince(resets, 7), (Change{false, 7, 8}));
    EXPECT_EQ(display->Marks().Bands.back(), (PlotBand{Temp, 360'000, 609'900}));
    // Made anew, shorter: read again from its start.
    test::WriteFile(Path(DiaryName), Header + "2026-12-17,14:01:00,Message,,,\"anew\"\r\n");
    Look(*display);
    EXPECT_EQ(Lines(*display), std::vector<std::string>{"2026-12-17 14:01:00  anew"});
    EXPECT_NE(display->Events().Resets(), resets);
    EXPECT_EQ(display->Events().ListChangeSince(resets, 8), (Change{true, 0, 1}));
    // The run's diary gone on under its next name (its own was held by another program).
    test::WriteFile(Path("20261217 135955_2 events.csv"),
                    Header + "2026-12-17,14:02:00,Message,,,\"under the next name\"\r\n");
    Look(*display);
    EXPECT_EQ(Lines(*display),
              (std::vector<std::string>{"2026-12-17 14:01:00  anew",
                                        "2026-12-17 14:02:00  under the next name"}));
}

TEST_F(ReviewEventsTest, AListBoxIsFilledTenThousandLinesAtATime) {
    std::string diary = Header;
    for (int i = 0; i < 25'000; ++i) diary += "2026-12-17,14:01:00,Message,,,\"many\"\r\n";
    test::WriteFile(Path(DiaryName), diary);
    const auto display = Opened();
    ASSERT_TRUE(display);
    using Change = ReviewEvents::ListChange;
    const ReviewEvents& events = display->Events();
    const uint64_t now = events.Resets();
    EXPECT_EQ(events.ListChangeSince(now + 1, 0), (Change{true, 0, 10'000}));
    EXPECT_EQ(events.ListChangeSince(now, 10'000), (Change{false, 10'000, 20'000}));
    EXPECT_EQ(events.ListChangeSince(now, 20'000), (Change{false, 20'000, 25'000}));
    EXPECT_EQ(events.ListChangeSince(now, 25'000), (Change{false, 25'000, 25'000}));
    EXPECT_EQ(events.ListChangeSince(now, 30'000), (Change{true, 0, 10'000})) << "more than are";
}

TEST_F(ReviewEventsTest, EventsAfterTheClockWentBackArePlacedOnFromTheOneBefore) {
    test::WriteFile(Path(DiaryName), Header +
                                         "2026-12-17,14:05:00,Message,,,\"a\"\r\n"
                                         "2026-12-17,14:04:30,Message,,,\"back by 30 s\"\r\n"
                                         "2026-12-17,14:04:40,Message,,,\"on 10 s\"\r\n"
                                         "2026-12-17,14:05:30,Message,,,\"past it\"\r\n");
    const auto display = Opened();
    ASSERT_TRUE(display);
    std::vector<int64_t> ms;
    for (const PlotEvent& event : display->Marks().Events) ms.push_back(event.Ms);
    EXPECT_EQ(ms, (std::vector<int64_t>{300'000, 300'000, 310'000, 330'000}));
}

}  // namespace
}  // namespace quenlo
