// The acquisition cycle with a recording fake driver, a stepped clock, real log files in a
// temporary directory, and recorders for the window and the message log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/AcquisitionCycle.h"
#include "platform/Errors.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/MessageRecorder.h"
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

class AcquisitionCycleTest : public ::testing::Test {
  protected:
    // One scan's worth of results: channel c reads `base` + c, with the input number above.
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
    Board board{driver, clock, state};
    AcquisitionCycle cycle{state, board, clock, window, messages};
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
    ASSERT_TRUE(cycle.Tick());
    EXPECT_DOUBLE_EQ(state.Readings[3], (103 / 1400.0) * 0.18 + 32);
    EXPECT_DOUBLE_EQ(state.Readings[8], 108.0);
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
        EXPECT_EQ(state.TriggerPeriod, c.period);
        EXPECT_EQ(state.NextTrigger, clock.tick + c.period);
        cycle.Stop();
    }
}

TEST_F(AcquisitionCycleTest, AScanIsStartedOnlyWhenDueAndTheScheduleMovesOnePeriod) {
    clock.tick = 5000;
    cycle.Start(5, "0.5");  // NextTrigger 5500
    clock.tick = 5499;
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 0);
    EXPECT_EQ(state.NextTrigger, 5500u);
    clock.tick = 5500;
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 1);
    EXPECT_EQ(state.NextTrigger, 6000u);
    clock.tick = 7750;  // very late: still one scan, and the schedule moves one period only
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 2);
    EXPECT_EQ(state.NextTrigger, 6500u);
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
    clock.tick = state.NextTrigger;
    driver.results = {0x0164, 0x1002, 0x2003, 0x3004, 0x4005, 0x5006, 0x6007,
                      0x7008, 0x00FA, 0x2010, 0x4011, 0x6012, 0x7013};
    EXPECT_TRUE(cycle.Tick());
    EXPECT_EQ(state.ReadingPos, 0);
    EXPECT_EQ(state.ReadingCount, 1);
    EXPECT_EQ(window.shownCount, 1);
    EXPECT_THAT(Rows(), ElementsAre("03/05,09:07:03,0.1828571,1.0000000,0.0021429,0.0028571,"
                                    "0.0035714,0.0042857,0.0050000,0.0057143,77.0000000,"
                                    "16.0000000,17.0000000,18.0000000,19.0000000"));
}

TEST_F(AcquisitionCycleTest, TwentySixResultsInOneTickMakeTwoRecords) {
    cycle.Start(5, "0.5");
    QueueScan(100);
    QueueScan(200);
    std::vector<size_t> rowsWhenStamped;
    clock.onLocalTime = [&] { rowsWhenStamped.push_back(Rows().size()); };
    EXPECT_TRUE(cycle.Tick());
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
    EXPECT_FALSE(cycle.Tick());
    EXPECT_EQ(state.ReadingPos, 7);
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
    cycle.Tick();
    ASSERT_EQ(state.ReadingPos, 7);
    clock.tick = state.NextTrigger;
    driver.results = {2800};
    cycle.Tick();
    EXPECT_EQ(ScansStarted(), 1);
    EXPECT_EQ(state.ReadingPos, 8);
    EXPECT_DOUBLE_EQ(state.Readings[7], 2.0);
}

TEST_F(AcquisitionCycleTest, StopAbandonsAPartialRecordAndStartBeginsAtChannelZero) {
    cycle.Start(5, "0.5");
    QueueScan(100, 5);
    cycle.Tick();
    ASSERT_EQ(state.ReadingPos, 5);
    cycle.Stop();
    EXPECT_EQ(state.ReadingPos, 5);
    EXPECT_EQ(window.state, "stopped");
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(state.LogFileName, "");
    EXPECT_EQ(messages.lines.back(), "Current log ended with 0 readings");
    clock.local.Second = 4;
    cycle.Start(5, "0.5");
    EXPECT_EQ(state.ReadingPos, 0);
    QueueScan(300);
    EXPECT_TRUE(cycle.Tick());
    EXPECT_EQ(Rows("20260305 090704.csv")[0].substr(15, 9), "0.2142857");  // 300 / 1400
}

TEST_F(AcquisitionCycleTest, ABoardThatNeverStopsReportingDoesNotHoldTheTick) {
    cycle.Start(5, "0.5");
    driver.stuckStatus = true;
    cycle.Tick();
    const auto reads = std::count(driver.calls.begin(), driver.calls.end(), test::R16(0));
    EXPECT_EQ(reads, MaxResultsPerTick);
    EXPECT_EQ(state.ReadingCount, MaxResultsPerTick / ChannelCount);
    EXPECT_EQ(state.ReadingPos, MaxResultsPerTick % ChannelCount);  // nothing was dropped
}

TEST_F(AcquisitionCycleTest, TheRegistersOfAWholeAcquisition) {
    cycle.Start(5, "0.5");
    for (int record = 0; record < 3; ++record) {
        clock.tick = state.NextTrigger;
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

TEST_F(AcquisitionCycleTest, StartFailsWhenTheLogCannotBeCreated) {
    test::VanishingDirectory folder;
    folder.Vanish();
    EXPECT_THROW(cycle.Start(5, "0.5"), FileCreateError);
    EXPECT_TRUE(window.configHidden);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.state, "stopped");
    EXPECT_EQ(state.LogFileName, LogName);  // the failed log stays current
    folder.Leave();
    cycle.Start(5, "0.5");  // pressing Acquire again repeats the whole start
    EXPECT_THAT(
        messages.lines,
        ElementsAre("New log started: 20260305 090703.csv", "Current log ended with 0 readings",
                    "New log started: 20260305 090703.csv", "Acquiring..."));
    EXPECT_EQ(window.state, "acquiring");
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
        driver.calls.clear();
        window = {};
        try {
            cycle.Start(5, c.text);
            FAIL() << "started";
        } catch (const Failure& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(std::count(driver.calls.begin(), driver.calls.end(), W8(4, 0x01)), 1);
        EXPECT_TRUE(std::filesystem::exists(state.LogFileName));
        EXPECT_FALSE(window.timerEnabled);
        EXPECT_EQ(window.state, "stopped");
        EXPECT_NE(messages.lines.back(), "Acquiring...");
    }
    messages.lines.clear();
    cycle.Start(5, "0.5");
    EXPECT_EQ(messages.lines.front(), "Current log ended with 0 readings");
    EXPECT_EQ(window.state, "acquiring");
}

TEST_F(AcquisitionCycleTest, AFailedRecoveryLosesTheRecordButNotTheAcquisition) {
    test::VanishingDirectory folder;
    cycle.Start(5, "0.5");
    folder.Vanish();
    QueueScan();
    EXPECT_THROW(cycle.Tick(), FileCreateError);
    EXPECT_EQ(state.ReadingPos, 0);
    EXPECT_EQ(state.ReadingCount, 0);
    EXPECT_EQ(window.countsShown, 0);
    EXPECT_TRUE(window.timerEnabled);
    EXPECT_EQ(window.state, "acquiring");

    folder.Leave();
    clock.tick = state.NextTrigger;
    QueueScan(300);
    EXPECT_TRUE(cycle.Tick());  // the next record finds a new log
    EXPECT_EQ(state.ReadingCount, 1);
    EXPECT_EQ(Rows(state.LogFileName).size(), 1u);
}

TEST_F(AcquisitionCycleTest, DeletedLogBetweenRecords) {
    cycle.Start(5, "0.5");
    QueueScan();
    cycle.Tick();
    std::filesystem::remove(LogName);
    messages.lines.clear();
    QueueScan();
    EXPECT_TRUE(cycle.Tick());
    EXPECT_THAT(messages.lines,
                ElementsAre("Error writing to log", "Current log ended with 1 readings",
                            "New log started: 20260305 090703.csv"));
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(state.ReadingCount, 1);
    EXPECT_EQ(window.shownCount, 1);
}

}  // namespace
}  // namespace quenlo
