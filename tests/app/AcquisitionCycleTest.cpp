// The acquisition cycle with a recording fake driver, a stepped clock, real log files in a
// temporary directory, and recorders for the window and the message log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "app/AcquisitionCycle.h"
#include "platform/Errors.h"
#include "support/FailingFileCalls.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/MessageRecorder.h"
#ifndef _WIN32
#include "support/SmallTmpfs.h"  // a file system to fill: Linux only
#endif
#include "support/TempDir.h"
#include "support/VanishingDirectory.h"
#include "support/WindowRecorder.h"

namespace quenlo {
namespace {

using test::W8;
using ::testing::ElementsAre;
using Calls = std::vector<test::PortCall>;

constexpr const char* LogName = "20260305 090703.csv";
const Calls ScanStart{W8(9, 0x02), W8(9, 0x00), W8(10, 0x05), W8(10, 0x00)};

// Field `index` of a comma-separated row.
std::string Field(const std::string& row, int index) {
    size_t begin = 0;
    for (int i = 0; i < index; ++i) begin = row.find(',', begin) + 1;
    return row.substr(begin, row.find(',', begin) - begin);
}

class AcquisitionCycleTest : public ::testing::Test {
  protected:
    // One scan's worth of results: channel c reads `base` + c, with the input number above.
    // A tick at which a scan falls due: the scan's results are owed and may be read.
    bool ScanTick() {
        clock.tick = cycle.NextTrigger();
        return cycle.Tick();
    }
    void QueueScan(uint16_t base = 100, int count = ChannelCount) {
        for (int c = 0; c < count; ++c)
            driver.results.push_back(
                static_cast<uint16_t>((state.Channels[c].ConfigWord & 0xF000) | (base + c)));
    }
    int ScansStarted() const {
        const Calls writes = driver.Writes();
        int scans = 0;
        for (size_t i = 0; i + ScanStart.size() <= writes.size(); ++i)
            if (std::equal(ScanStart.begin(), ScanStart.end(), writes.begin() + i)) ++scans;
        return scans;
    }
    std::vector<std::string> Rows(const std::string& name = LogName) {
        std::vector<std::string> rows;
        const std::string content = test::ReadFile(name);
        size_t pos = content.find("\r\n") + 2;  // past the header
        while (pos < content.size()) {
            const size_t end = content.find("\r\n", pos);
            rows.push_back(content.substr(pos, end - pos));
            pos = end + 2;
        }
        return rows;
    }

    void SetUp() override { state.CardNum = 0; }

    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    test::MessageRecorder messages;
    test::WindowRecorder window;
    test::FakeStayAwake awake;
    Board board{driver, clock, state};
    AcquisitionCycle cycle{state, board, clock, window, messages, awake};
};

TEST_F(AcquisitionCycleTest, StartProgramsTheBoardAndTheTimer) {
    cycle.Start(1800, "180.0");
    EXPECT_TRUE(window.configHidden);
    EXPECT_EQ(test::ReadFile(LogName), LogHeader(state.Channels));
    Calls expected = test::IdleSequence();
    for (const auto& c : state.Channels) expected.push_back(test::W16(2, c.ConfigWord));
    expected.push_back(W8(4, 0x01));
    EXPECT_EQ(driver.Writes(), expected);
    EXPECT_EQ(driver.calls[16], test::R8(2));  // the read after the list, before Arm
    EXPECT_EQ(window.interval, 180000u);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(window.state, "acquiring");
    EXPECT_TRUE(cycle.Acquiring());
    EXPECT_THAT(messages.lines,
                ElementsAre("New log started: 20260305 090703.csv", "Acquiring..."));
}

TEST(LogHeaderTest, TheChannelTableGivesThe118ByteHeader) {
    const std::string header = LogHeader(DefaultChannels);
    EXPECT_EQ(header,
              "\"Date\",\"Time\",\"LVDT1\",\"LVDT2\",\"LVDT3\",\"LVDT4\",\"LVDT5\",\"LVDT6\","
              "\"LVDT7\",\"LVDT8\",\"Temp(\xB0"
              "F)\",\"AIM3\",\"AIM5\",\"AIM7\",\"AIM8\"\r\n");
    EXPECT_EQ(header.size(), 118u);
    int high = 0;
    for (char c : header) high += static_cast<unsigned char>(c) > 0x7F;
    EXPECT_EQ(high, 1);  // the degree sign, 0xB0
}

TEST_F(AcquisitionCycleTest, OnlyTheTemperatureChannelIsConvertedToFahrenheit) {
    state.Channels[8].Fahrenheit = false;  // the flag, not the channel number, decides
    state.Channels[3].Fahrenheit = true;
    cycle.Start(5, "0.5");
    QueueScan(100);
    ASSERT_TRUE(ScanTick());
    EXPECT_DOUBLE_EQ(cycle.Readings()[3], (103 / 1400.0) * 0.18 + 32);
    EXPECT_DOUBLE_EQ(cycle.Readings()[8], 108.0);
}

TEST_F(AcquisitionCycleTest, TimerIntervalComesFromTheTextAndThePeriodFromThePosition) {
    struct Case {
        int position;
        const char* text;
        uint32_t timer;
        int32_t period;
    } cases[] = {
        {5, "0.5", 500, 500},
        {5, "0.54", 540, 500},
        {2, "0.25", 250, 200},
        {1, "0.051", 51, 100},
        {3600, "360.04", 360040, 360000},
        {1, "0.0505", 50, 100},  // 50.5 ms: halves to even
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cycle.Start(c.position, c.text);
        EXPECT_EQ(window.interval, c.timer);
        EXPECT_EQ(cycle.TriggerPeriod(), c.period);
        EXPECT_EQ(cycle.NextTrigger(), clock.tick + c.period);
        cycle.Stop();
    }
}

TEST_F(AcquisitionCycleTest, AScanIsStartedOnlyWhenDueAndTheScheduleMovesOnePeriod) {
    clock.tick = 5000;
    cycle.Start(5, "0.5");  // NextTrigger 5500
    clock.tick = 5499;
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 0);
    EXPECT_EQ(cycle.NextTrigger(), 5500u);
    clock.tick = 5500;
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 1);
    EXPECT_EQ(cycle.NextTrigger(), 6000u);
    clock.tick = 7750;  // very late: still one scan, and the schedule moves one period only
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 2);
    EXPECT_EQ(cycle.NextTrigger(), 6500u);
}

TEST_F(AcquisitionCycleTest, TheScheduleSurvivesTheWrapOfTheTickCounter) {
    clock.tick = 0xFFFFFFFFu - 1000;
    cycle.Start(5, "0.25");  // a scan every 500 ms, a tick every 250 ms
    const uint32_t start = clock.tick;
    for (int tick = 1; tick <= 16; ++tick) {
        clock.tick = start + 250u * static_cast<uint32_t>(tick);
        cycle.Tick();
        SCOPED_TRACE(tick);
        EXPECT_EQ(ScansStarted(), tick / 2);
    }
}

TEST_F(AcquisitionCycleTest, ARecordOfThirteenResults) {
    state.Channels[0].Tare = 100;
    state.Channels[1].Scale = 0.5;
    cycle.Start(5, "0.5");
    clock.tick = cycle.NextTrigger();
    driver.results = {0x0164, 0x1002, 0x2003, 0x3004, 0x4005, 0x5006, 0x6007,
                      0x7008, 0x00FA, 0x2010, 0x4011, 0x6012, 0x7013};
    EXPECT_TRUE(cycle.Tick());
    EXPECT_EQ(cycle.ReadingPos(), 0);
    EXPECT_EQ(state.ReadingCount, 1);
    EXPECT_EQ(window.shownCount, 1);
    EXPECT_THAT(Rows(), ElementsAre("03/05,09:07:03,0.1828571,1.0000000,0.0021429,0.0028571,"
                                    "0.0035714,0.0042857,0.0050000,0.0057143,77.0000000,"
                                    "16.0000000,17.0000000,18.0000000,19.0000000"));
}

TEST_F(AcquisitionCycleTest, TwentySixResultsInOneTickMakeTwoRecords) {
    cycle.Start(5, "0.5");
    EXPECT_FALSE(ScanTick());  // the first scan's results are late: two scans owe 26 results
    QueueScan(100);
    QueueScan(200);
    std::vector<size_t> rowsWhenStamped;
    clock.onLocalTime = [&] { rowsWhenStamped.push_back(Rows().size()); };
    EXPECT_TRUE(ScanTick());
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(state.ReadingCount, 2);
    EXPECT_EQ(window.countsShown, 2);
    EXPECT_EQ(window.shownCount, 2);
    EXPECT_THAT(rowsWhenStamped, ElementsAre(0u, 1u));  // stamped after the first row is written
    EXPECT_EQ(Rows()[1].substr(15, 9), "0.1428571");    // 200 / 1400: the second scan's channel 0
}

TEST_F(AcquisitionCycleTest, ARecordCanSpanTicks) {
    cycle.Start(5, "0.5");
    QueueScan(100, 7);
    EXPECT_FALSE(ScanTick());
    EXPECT_EQ(cycle.ReadingPos(), 7);
    EXPECT_EQ(Rows().size(), 0u);
    driver.results.clear();
    for (int c = 7; c < ChannelCount; ++c) driver.results.push_back(static_cast<uint16_t>(100 + c));
    EXPECT_TRUE(cycle.Tick());
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(state.ReadingCount, 1);
}

TEST_F(AcquisitionCycleTest, AScanDueWhileARecordIsIncompleteIsStartedAndFillsOn) {
    cycle.Start(5, "0.5");
    QueueScan(100, 7);
    ScanTick();
    ASSERT_EQ(cycle.ReadingPos(), 7);
    clock.tick = cycle.NextTrigger();
    driver.results = {2800};
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 2);
    EXPECT_EQ(cycle.ReadingPos(), 8);
    EXPECT_DOUBLE_EQ(cycle.Readings()[7], 2.0);
}

TEST_F(AcquisitionCycleTest, StopAbandonsAPartialRecordAndStartBeginsAtChannelZero) {
    cycle.Start(5, "0.5");
    QueueScan(100, 5);
    ScanTick();
    ASSERT_EQ(cycle.ReadingPos(), 5);
    cycle.Stop();
    EXPECT_EQ(cycle.ReadingPos(), 5);
    EXPECT_FALSE(cycle.Acquiring());
    EXPECT_EQ(window.state, "stopped");
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(state.LogFileName, "");
    EXPECT_EQ(messages.lines.back(), "Current log ended with 0 readings");
    clock.local.Second = 4;
    cycle.Start(5, "0.5");
    EXPECT_EQ(cycle.ReadingPos(), 0);
    QueueScan(300);
    EXPECT_TRUE(ScanTick());
    EXPECT_EQ(Rows("20260305 090704.csv")[0].substr(15, 9), "0.2142857");  // 300 / 1400
}

TEST_F(AcquisitionCycleTest, TheRegistersOfAWholeAcquisition) {
    cycle.Start(5, "0.5");
    for (int record = 0; record < 3; ++record) {
        clock.tick = cycle.NextTrigger();
        QueueScan();
        ASSERT_TRUE(cycle.Tick());
    }
    cycle.Stop();
    const Calls writes = driver.Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), W8(4, 0x01)), 1);
    // The second record's scan is begun by the scan-start writes alone, right after the idle
    // that closed the first record.
    std::vector<size_t> scans;
    for (size_t i = 0; i + 4 <= writes.size(); ++i)
        if (std::equal(ScanStart.begin(), ScanStart.end(), writes.begin() + i)) scans.push_back(i);
    ASSERT_EQ(scans.size(), 3u);
    EXPECT_EQ(Calls(writes.begin() + scans[1] - 3, writes.begin() + scans[1]),
              test::IdleSequence());
}

// A Start that fails part way undoes what it began before the failure is said: the board idle
// (or never touched), no log current, the timer off, the computer let sleep, and still stopped.
// The configuration window stays hidden, as it was hidden first.
TEST_F(AcquisitionCycleTest, StartFailsWhenTheLogCannotBeCreated) {
    test::VanishingDirectory folder(state.LogFolder);
    folder.Vanish();
    try {
        cycle.Start(5, "0.5");
        FAIL() << "started";
    } catch (const FileCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file 20260305 090703.csv");
    }
    EXPECT_TRUE(window.configHidden);
    EXPECT_TRUE(driver.calls.empty());  // the board is never touched
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.state, "stopped");
    EXPECT_FALSE(cycle.Acquiring());
    EXPECT_EQ(state.LogFileName, "");  // the name that could not be made is not left current
    folder.Leave();
    cycle.Start(5, "0.5");  // pressing Acquire again repeats the whole start
    // No log was current: the next start has none to end.
    EXPECT_THAT(messages.lines,
                ElementsAre("New log started: 20260305 090703.csv",
                            "New log started: 20260305 090703.csv", "Acquiring..."));
    EXPECT_EQ(window.state, "acquiring");
    EXPECT_TRUE(cycle.Acquiring());
}

TEST_F(AcquisitionCycleTest, StartFailsOnAnIntervalTextThatCannotBeUsed) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"", "'' is not a valid floating point value"},
        {"1e400", "Invalid floating point operation"},  // parses, but x 1000 is beyond int64
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clock.local.Second = ++second;
        const std::string name = "20260305 09070" + std::to_string(second) + ".csv";
        driver.calls.clear();
        messages.lines.clear();
        window = {};
        try {
            cycle.Start(5, c.text);
            FAIL() << "started";
        } catch (const Failure& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // Armed once, then idled: the board's last writes are the idle sequence.
        const Calls writes = driver.Writes();
        EXPECT_EQ(std::count(writes.begin(), writes.end(), W8(4, 0x01)), 1);
        ASSERT_GE(writes.size(), test::IdleSequence().size());
        EXPECT_EQ(Calls(writes.end() - static_cast<std::ptrdiff_t>(test::IdleSequence().size()),
                        writes.end()),
                  test::IdleSequence());
        // The log begun is ended as Stop ends one, and stays a log of its header alone.
        EXPECT_EQ(state.LogFileName, "");
        EXPECT_EQ(test::ReadFile(name), LogHeader(state.Channels));
        EXPECT_THAT(messages.lines,
                    ElementsAre("New log started: " + name, "Current log ended with 0 readings"));
        EXPECT_FALSE(window.timerEnabled);
        EXPECT_EQ(window.state, "stopped");
        EXPECT_FALSE(cycle.Acquiring());
    }
    messages.lines.clear();
    cycle.Start(5, "0.5");
    // No log was current: the next start has none to end.
    EXPECT_THAT(messages.lines,
                ElementsAre(::testing::StartsWith("New log started: "), "Acquiring..."));
    EXPECT_EQ(window.state, "acquiring");
}

// The last steps of Start, past the timer and the request to stay awake, undone as well.
TEST_F(AcquisitionCycleTest, AStartThatFailsAfterTheTimerIsOnUndoesThatToo) {
    cycle.FreeSpace = [](const std::string&) -> std::optional<uint64_t> {
        throw Failure("the disk did not say");
    };
    EXPECT_THROW(cycle.Start(5, "0.5"), Failure);
    const Calls writes = driver.Writes();
    ASSERT_GE(writes.size(), test::IdleSequence().size());
    EXPECT_EQ(Calls(writes.end() - static_cast<std::ptrdiff_t>(test::IdleSequence().size()),
                    writes.end()),
              test::IdleSequence());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_FALSE(awake.held);
    EXPECT_EQ(window.state, "stopped");
    EXPECT_FALSE(cycle.Acquiring());
    EXPECT_EQ(state.LogFileName, "");
    EXPECT_EQ(messages.lines.back(), "Current log ended with 0 readings");
}

TEST_F(AcquisitionCycleTest, AFailedRecoveryHoldsTheRecordAndTheAcquisitionGoesOn) {
    test::VanishingDirectory folder(state.LogFolder);
    cycle.Start(5, "0.5");
    folder.Vanish();
    QueueScan();
    EXPECT_THROW(ScanTick(), FileCreateError);
    EXPECT_EQ(cycle.ReadingPos(), 0);
    EXPECT_EQ(state.ReadingCount, 0);
    EXPECT_EQ(window.countsShown, 0);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(window.state, "acquiring");

    folder.Leave();
    QueueScan(300);
    EXPECT_TRUE(ScanTick());  // the next record finds a new log, and the held one goes first
    EXPECT_EQ(state.ReadingCount, 2);
    EXPECT_EQ(window.shownCount, 2);
    const auto rows = Rows(state.LogFileName);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(15, 9), "0.0714286");  // 100 / 1400
    EXPECT_EQ(rows[1].substr(15, 9), "0.2142857");  // 300 / 1400
}

// Another taker of records (the Live View) sees each finished record in order, also one that no
// log could take when it was finished, and is started afresh by each Acquire.
class RecordingTaker : public RecordTaker {
  public:
    void AcquisitionStarted(uint32_t tick, const LocalTime&) override {
        starts.push_back(tick);
        firsts.clear();
    }
    void TakeRecord(uint32_t, const LocalTime&, std::span<const double> values) override {
        firsts.push_back(values[0]);
    }
    std::vector<uint32_t> starts;
    std::vector<double> firsts;
};

TEST_F(AcquisitionCycleTest, EveryFinishedRecordGoesToTheOtherTakersAlsoOneTheLogHolds) {
    RecordingTaker taker;
    cycle.AddRecordTaker(taker);
    test::VanishingDirectory folder(state.LogFolder);
    clock.tick = 5000;
    cycle.Start(5, "0.5");
    EXPECT_THAT(taker.starts, ElementsAre(5000u));
    folder.Vanish();
    QueueScan(1400);
    EXPECT_THROW(ScanTick(), FileCreateError);
    folder.Leave();
    QueueScan(2800);
    EXPECT_TRUE(ScanTick());
    EXPECT_THAT(taker.firsts, ElementsAre(1.0, 2.0));
    cycle.Stop();
    EXPECT_THAT(taker.firsts, ElementsAre(1.0, 2.0)) << "Stop keeps the view as it is";
    EXPECT_THROW(cycle.Start(5, "x"), ConvertError);
    EXPECT_EQ(taker.starts.size(), 1u) << "a Start that fails does not start the view afresh";
    cycle.Start(5, "0.5");
    EXPECT_EQ(taker.starts.size(), 2u);
    EXPECT_TRUE(taker.firsts.empty());
}

// A gap in the scans: the computer slept, or could not run the timer. Each case starts at 0.5 s
// (position 5, timer 500 ms: the bound is 2 x 500 + 2000 = 3000 ms of lateness) and lets the
// next tick come `late` ms after the scan fell due. That tick is at 10:07:03, and the last scan
// was half a period (500 ms) before the missed one was due: `from` is the time of day
// 500 + `late` ms, in whole seconds, before 10:07:03.
struct GapCase {
    const char* guards;
    uint32_t startTick;
    uint32_t late;
    bool said;
    const char* from;
};
const GapCase GapCases[] = {
    {"an hour asleep", 1000, 3'600'000, true, "09:07:03"},
    {"an hour asleep across the counter's wrap", 0xFFFF'0000, 3'600'000, true, "09:07:03"},
    {"just past the bound", 1000, 3001, true, "10:07:00"},
    {"at the bound: late, but still the old rule", 1000, 3000, false, nullptr},
};

TEST_F(AcquisitionCycleTest, AGapInTheScansIsSaidOnceAndTheScheduleStartsAfreshFromIt) {
    for (const GapCase& c : GapCases) {
        SCOPED_TRACE(c.guards);
        messages.lines.clear();
        clock.tick = c.startTick;
        cycle.Start(5, "0.5");
        QueueScan();
        ASSERT_TRUE(ScanTick());  // a scan at start + 500
        const uint32_t lastScan = clock.tick;
        clock.tick = cycle.NextTrigger() + c.late;
        clock.local = {2026, 3, 5, 10, 7, 3};
        QueueScan();
        const int timerStarts = window.intervalsSet;
        ASSERT_TRUE(cycle.Tick());
        // The timer starts afresh with the schedule, so its next tick is one period on.
        EXPECT_EQ(window.intervalsSet - timerStarts, c.said ? 1 : 0);
        const auto said =
            std::count_if(messages.lines.begin(), messages.lines.end(),
                          [](const std::string& l) { return l.starts_with("No scans"); });
        if (!c.said) {
            EXPECT_EQ(said, 0);
            EXPECT_EQ(cycle.NextTrigger(), lastScan + 1000) << "one period a scan, as before";
            cycle.Stop();
            continue;
        }
        EXPECT_EQ(said, 1);
        EXPECT_EQ(messages.lines.back(), std::string("No scans from ") + c.from +
                                             " to 10:07:03: the computer was asleep or too busy");
        // The rows after it are on the new schedule: one period after this tick's scan, and on.
        EXPECT_EQ(cycle.NextTrigger(), clock.tick + 500);
        for (int i = 1; i <= 3; ++i) {
            clock.tick += 500;
            QueueScan();
            EXPECT_TRUE(cycle.Tick());
            EXPECT_EQ(cycle.NextTrigger(), clock.tick + 500);
        }
        EXPECT_EQ(std::count_if(messages.lines.begin(), messages.lines.end(),
                                [](const std::string& l) { return l.starts_with("No scans"); }),
                  1);
        EXPECT_EQ(std::count_if(messages.lines.begin(), messages.lines.end(),
                                [](const std::string& l) { return l.starts_with("The DQ-7300"); }),
                  0)
            << "a gap is no board fault";
        cycle.Stop();
        clock.local = {2026, 3, 5, 9, 7, 3};
    }
}

// A gap in the scans and a stall of the board are both past one bound: two of the longer of the
// scan period and the timer interval, and two seconds. At position 1 and 0.54 s that is
// 2 x 540 + 2000 = 3080 ms, at position 30 and 0.25 s 2 x 3000 + 2000 = 8000 ms.
TEST_F(AcquisitionCycleTest, AGapAndAStallArePastTwiceTheLongerOfPeriodAndTimerAndTwoSeconds) {
    struct Case {
        int position;
        const char* text;
        uint32_t bound;
    } cases[] = {{1, "0.54", 3080}, {30, "0.25", 8000}};
    const auto said = [&](const char* begin) {
        return std::count_if(messages.lines.begin(), messages.lines.end(),
                             [&](const std::string& l) { return l.starts_with(begin); });
    };
    for (const Case& c : cases) {
        for (const uint32_t over : {0u, 1u}) {
            SCOPED_TRACE(std::string(c.text) + (over ? ", past the bound" : ", at the bound"));
            // The first scan `bound` + `over` ms late, its results there at once.
            messages.lines.clear();
            clock.tick = 1000;
            cycle.Start(c.position, c.text);
            clock.tick = cycle.NextTrigger() + c.bound + over;
            QueueScan();
            ASSERT_TRUE(cycle.Tick());
            EXPECT_EQ(said("No scans"), over);
            EXPECT_EQ(said("The DQ-7300"), 0);
            cycle.Stop();
            // A scan on time that the board leaves unanswered, and a tick `bound` + `over` ms
            // after it, the next scan less late than that.
            messages.lines.clear();
            cycle.Start(c.position, c.text);
            clock.tick = cycle.NextTrigger();
            cycle.Tick();
            clock.tick += c.bound + over;
            cycle.Tick();
            EXPECT_EQ(said("The DQ-7300 has delivered no result since"), over);
            EXPECT_EQ(said("No scans"), 0);
            cycle.Stop();
        }
    }
}

TEST_F(AcquisitionCycleTest, ADiskWithRoomForLessThanADayIsSaidOnceUntilTheRoomRecovers) {
    uint64_t free = 100'000'000;
    int asked = 0;
    cycle.FreeSpace = [&](const std::string&) -> std::optional<uint64_t> {
        ++asked;
        return free;
    };
    auto roomLines = [&] {
        return std::count_if(messages.lines.begin(), messages.lines.end(),
                             [](const std::string& l) { return l.starts_with("Room for"); });
    };
    // 0.5 s: 172,800 rows a day of 146 bytes (a row of zeros, until a row is written).
    cycle.Start(5, "0.5");
    EXPECT_EQ(asked, 1) << "at every new log";
    EXPECT_EQ(roomLines(), 0);
    free = 10'000'000;
    QueueScan();
    ScanTick();
    EXPECT_EQ(asked, 1) << "not at every tick";
    // Rows are now as long as the one written: the figure is the hours at this interval.
    const uint64_t rowBytes = Rows(state.LogFileName)[0].size() + 2;
    cycle.NewLog();
    QueueScan();
    ScanTick();
    ASSERT_EQ(asked, 2) << "a new log is looked at";
    ASSERT_EQ(roomLines(), 1);
    EXPECT_EQ(messages.lines.back(), "Room for about " +
                                         std::to_string(10'000'000 * 24 / (rowBytes * 172'800)) +
                                         " hours of logging left on this disk");
    // The next scan's tick an hour after the last look (without the gap the clock's jump would
    // be): an hour of ticks on the schedule before it, whose scans the board leaves unanswered,
    // so that no row changes the figure.
    const auto anHourOn = [&] {
        const uint32_t looked = clock.tick;
        while (cycle.NextTrigger() - looked < RoomCheckMs) {
            clock.tick = cycle.NextTrigger();
            cycle.Tick();
        }
    };
    anHourOn();  // still short: said no more
    QueueScan();
    ScanTick();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(roomLines(), 1);
    free = 30'000'000;  // room again
    anHourOn();
    QueueScan();
    ScanTick();
    free = 1'000'000;  // and short again: said again
    anHourOn();
    QueueScan();
    ScanTick();
    EXPECT_EQ(roomLines(), 2);
    EXPECT_TRUE(messages.lines.back().starts_with("Room for about 0 hours"))
        << messages.lines.back();
}

// An earlier run's log cut short by a power cut is said at the first Acquire, after its line.
TEST_F(AcquisitionCycleTest, TheFirstAcquireSaysAnEarlierLogCutShort) {
    test::WriteFile("20260304 120000.csv", LogHeader(state.Channels) + "03/04,12:00:0");
    cycle.Start(5, "0.5");
    const auto acquiring = std::find(messages.lines.begin(), messages.lines.end(), "Acquiring...");
    ASSERT_NE(acquiring, messages.lines.end());
    ASSERT_NE(acquiring + 1, messages.lines.end());
    EXPECT_EQ(*(acquiring + 1), "Log 20260304 120000.csv was cut short after its header");
    cycle.Stop();
    messages.lines.clear();
    cycle.Start(5, "0.5");  // once a run
    EXPECT_THAT(messages.lines,
                ::testing::Not(::testing::Contains(::testing::HasSubstr("cut short"))));
}

// Before the first row the estimate is a row's length, not the header's: at 180 s a day is 480
// rows of 146 bytes, 70,080, which a 64 KiB disk does not hold (the header's 118 bytes would make
// it 56,640, and nothing would be said).
TEST_F(AcquisitionCycleTest, AtTheStartTheRoomIsCountedInRowsNotInHeaders) {
    cycle.FreeSpace = [](const std::string&) -> std::optional<uint64_t> { return 65'536; };
    cycle.Start(1800, "180");
    EXPECT_THAT(messages.lines,
                ::testing::Contains("Room for about 22 hours of logging left on this disk"));
}

TEST_F(AcquisitionCycleTest, AcquiringKeepsTheComputerAwakeAndSaysWhenItCannot) {
    cycle.Start(5, "0.5");
    EXPECT_TRUE(awake.held);
    cycle.Stop();
    EXPECT_FALSE(awake.held);
    EXPECT_THAT(messages.lines,
                ::testing::Not(::testing::Contains("This computer may sleep while logging")));
    awake.answers = false;  // no logind answers
    messages.lines.clear();
    cycle.Start(5, "0.5");
    EXPECT_THAT(messages.lines,
                ElementsAre(::testing::StartsWith("New log started: "), "Acquiring...",
                            "This computer may sleep while logging"));
}

#ifndef _WIN32
// Where root may mount a small file system: its real free space, nearly all taken.
TEST_F(AcquisitionCycleTest, ANearlyFullDiskIsSaid) {
    test::SmallTmpfs disk(dir.path() / "disk", "64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    state.LogFolder = disk.path().string();
    const auto before = FreeDiskSpace(state.LogFolder);
    ASSERT_TRUE(before.has_value());
    EXPECT_LE(*before, 64u * 1024);
    cycle.Start(1, "0.1");  // a day at 0.1 s: 864,000 rows, far more than 64 KiB
    EXPECT_THAT(messages.lines,
                ::testing::Contains(::testing::StartsWith("Room for about 0 hours")));
}
#endif

TEST_F(AcquisitionCycleTest, StopWithRecordsHeldSaysSo) {
    test::VanishingDirectory folder(state.LogFolder);
    cycle.Start(5, "0.5");
    folder.Vanish();
    QueueScan();
    EXPECT_THROW(ScanTick(), FileCreateError);
    QueueScan();
    EXPECT_FALSE(ScanTick());  // held, and nothing is flashed for it
    cycle.Stop();
    EXPECT_EQ(messages.lines.back(), "2 readings held for the next log");
}

// The rows are made durable at the ticks, not only with the next record: through a stall of the
// board the tick 0.9 s after the oldest row not yet flushed flushes it, and Stop the rest.
TEST_F(AcquisitionCycleTest, RowsAreFlushedAtTicksWithoutRecordsAndAtStop) {
    test::FailingFileCalls calls;
    AcquisitionCycle flushing{state, board, clock, window, messages, awake, calls};
    flushing.Start(1, "0.1");
    const int atCreation = calls.Synced(LogName);
    std::vector<uint32_t> flushedAt;
    auto tick = [&](bool results) {
        if (results) QueueScan();
        clock.tick = flushing.NextTrigger();
        const int before = calls.Synced(LogName);
        flushing.Tick();
        if (calls.Synced(LogName) > before) flushedAt.push_back(clock.tick);
    };
    for (int record = 0; record < 5; ++record) tick(true);  // 1100 to 1500
    for (int stalled = 0; stalled < 15; ++stalled) tick(false);
    EXPECT_EQ(flushedAt, std::vector<uint32_t>{2000});
    EXPECT_EQ(Rows().size(), 5u);
    // The stalled scans' results arrive at last: a sixth record, unflushed until Stop.
    QueueScan();
    tick(true);
    EXPECT_EQ(calls.Synced(LogName) - atCreation, 1);
    flushing.Stop();
    EXPECT_EQ(calls.Synced(LogName) - atCreation, 2);
}

TEST_F(AcquisitionCycleTest, DeletedLogBetweenRecords) {
    cycle.Start(5, "0.5");
    QueueScan();
    ScanTick();
    std::filesystem::remove(LogName);
    messages.lines.clear();
    QueueScan();
    EXPECT_TRUE(ScanTick());
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703.csv"));
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(state.ReadingCount, 1);
    EXPECT_EQ(window.shownCount, 1);
}

}  // namespace
}  // namespace quenlo

namespace quenlo {
namespace {

#ifndef _WIN32
// Logging at a short interval onto a real file system that fills up and is freed again.
TEST_F(AcquisitionCycleTest, ADiskThatFillsAndIsFreedLosesNoRecord) {
    test::SmallTmpfs disk(dir.path() / "disk", "64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    state.LogFolder = disk.path().string();
    // Every scan delivers a record numbered in channel 9 (AIM3, scale 1).
    int scans = 0;
    driver.onScanStart = [&] {
        ++scans;
        for (int c = 0; c < ChannelCount; ++c)
            driver.results.push_back(static_cast<uint16_t>(c == 9 ? scans : 0));
    };
    cycle.Start(1, "0.1");
    int reported = 0;
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            clock.tick = cycle.NextTrigger();
            try {
                cycle.Tick();
            } catch (const Failure&) {
                ++reported;
            }
        }
    };
    run(20);
    disk.Fill();
    run(300);
    disk.Free();
    run(30);
    cycle.Stop();

    std::vector<std::filesystem::path> logs;
    for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
        logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) {
        return a.string().size() != b.string().size() ? a.string().size() < b.string().size()
                                                      : a < b;  // 090703 before 090703_2
    });
    ASSERT_GE(logs.size(), 2u);  // the one that filled, and the one that took the rest
    std::vector<int> numbers;
    for (const auto& log : logs) {
        const std::string content = test::ReadFile(log.string());
        ASSERT_EQ(content.substr(0, 118), LogHeader(state.Channels)) << log;
        ASSERT_EQ(content.back(), '\n') << log;
        for (const std::string& row : Rows(log.string())) {
            ASSERT_EQ(std::count(row.begin(), row.end(), ','), 14) << row;
            numbers.push_back(std::stoi(Field(row, 9 + 2)));  // channel 9, after date and time
        }
    }
    std::vector<int> expected(static_cast<size_t>(scans));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);  // every record completed, once each, in order
    EXPECT_EQ(scans, 350);
    EXPECT_EQ(reported, 1);  // the outage's first failure, not one per record
    // A handful of lines, not a group per record.
    EXPECT_THAT(
        messages.lines,
        ElementsAre("New log started: 20260305 090703.csv", "Acquiring...",
                    "Room for about 0 hours of logging left on this disk", "Error writing to log",
                    ::testing::StartsWith("Current log ended with "),
                    "New log started: 20260305 090703_2.csv",
                    "Readings are held in memory until the log can be written",
                    "New log started: 20260305 090703_2.csv",
                    ::testing::StartsWith("Logging again: "),
                    ::testing::StartsWith("Current log ended with ")));
}

#endif

}  // namespace
}  // namespace quenlo

namespace quenlo {
namespace {

// The board watched through the fake driver: a scan every 0.5 s, a tick every 0.5 s. Each scan's
// results become readable `delayMs` after it starts, unless it starts within the stall.
TEST_F(AcquisitionCycleTest, BoardFaults) {
    struct Case {
        const char* guards;
        std::optional<bool> status;  // stuck at waiting (true) or at none (false)
        uint32_t delayMs;
        int stallFrom, stallTo;  // scans in [from, to) deliver nothing
        size_t rows;
        std::vector<std::string> said;
    } cases[] = {
        {"status stuck at waiting: only the scans' results, one line",
         true,
         0,
         0,
         0,
         20,
         {"The DQ-7300 reports results that no scan asked for"}},
        {"status stuck at none: one line after the limit, nothing per tick",
         false,
         0,
         0,
         0,
         0,
         {"The DQ-7300 has delivered no result since 09:07:00"}},
        {"late, but within the limit: nothing said", std::nullopt, 2500, 0, 0, 15, {}},
        {"a stall, then results again: one line each",
         std::nullopt,
         0,
         5,
         15,
         10,
         {"The DQ-7300 has delivered no result since 09:07:00",
          "The DQ-7300 delivers results again"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        messages.lines.clear();
        driver.results.clear();
        driver.stuckStatus = c.status;
        std::vector<std::pair<uint32_t, uint16_t>> converting;  // ready at, word
        int scan = 0;
        driver.onScanStart = [&] {
            ++scan;
            if (scan > c.stallFrom && scan <= c.stallTo) return;
            for (int ch = 0; ch < ChannelCount; ++ch) {
                const auto word = static_cast<uint16_t>(ch == 9 ? scan : 0);
                if (c.delayMs == 0)
                    driver.results.push_back(word);  // converted at once, as the board does
                else
                    converting.push_back({clock.tick + c.delayMs, word});
            }
        };
        cycle.Start(5, "0.5");
        for (int tick = 0; tick < 20; ++tick) {
            clock.tick += 500;
            while (!converting.empty() && converting.front().first <= clock.tick) {
                driver.results.push_back(converting.front().second);
                converting.erase(converting.begin());
            }
            cycle.Tick();
        }
        const auto rows = Rows(state.LogFileName);
        EXPECT_EQ(rows.size(), c.rows);
        for (size_t r = 1; r < rows.size(); ++r)  // each scan's own values, in their columns
            EXPECT_GT(std::stoi(Field(rows[r], 11)), std::stoi(Field(rows[r - 1], 11)));
        for (const std::string& row : rows) EXPECT_EQ(Field(row, 10), "32.0000000");
        const std::vector<std::string> said(messages.lines.begin() + 2, messages.lines.end());
        EXPECT_EQ(said, c.said);
        cycle.Stop();
    }
}

TEST(TimeOfDayTest, SinceWhenAcrossMidnight) {
    EXPECT_EQ(TimeOfDayBefore({2026, 3, 5, 9, 7, 3}, 3500), "09:07:00");
    EXPECT_EQ(TimeOfDayBefore({2026, 3, 6, 0, 0, 1}, 2000), "23:59:59");
}

}  // namespace
}  // namespace quenlo
