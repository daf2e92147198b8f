// The real cycle against the real simulated board library: many records, every row well formed
// and every value what the simulated signals and the default channel table make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/AcquisitionCycle.h"
#include "support/FakeClock.h"
#include "support/FakeStayAwake.h"
#include "support/MessageRecorder.h"
#include "support/SimulatedBoard.h"
#include "support/TempDir.h"
#include "support/WindowRecorder.h"

namespace quenlo {
namespace {

class CycleOnSimBoardTest : public ::testing::Test {
  protected:
    // The program's tick counter and the board's own time go on together.
    void Advance(uint32_t ms) {
        clock.tick += ms;
        sim.AdvanceMs(ms);
    }

    // The data rows of the current log, split into fields.
    std::vector<std::vector<std::string>> Rows() {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(test::ReadFile(state.LogFileName));
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            EXPECT_EQ(line.back(), '\r');
            line.pop_back();
            std::vector<std::string> fields;
            std::istringstream fs(line);
            std::string field;
            while (std::getline(fs, field, ',')) fields.push_back(field);
            rows.push_back(fields);
        }
        return rows;
    }

    test::SimulatedBoard sim;
    ProgramState state;
    test::TempDir dir;
    test::FakeClock clock;
    test::MessageRecorder messages;
    test::WindowRecorder window;
    test::FakeStayAwake awake;
    Board board{TrivDrv(), clock, state};
    AcquisitionCycle cycle{state, board, clock, window, messages, awake};
};

TEST_F(CycleOnSimBoardTest, ManyRecordsOfTheDefaultSignals) {
    ASSERT_TRUE(board.Discover());
    cycle.Start(1, "0.1");
    constexpr int Records = 2000;
    for (int i = 0; i < Records; ++i) {
        Advance(100);
        ASSERT_TRUE(cycle.Tick());
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(Records));
    EXPECT_EQ(state.ReadingCount, Records);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 15u);
        EXPECT_EQ(row[0], "03/05");
        EXPECT_EQ(row[1], "09:07:03");
        std::vector<double> v;
        for (size_t f = 2; f < 15; ++f) {
            ASSERT_EQ(row[f].size() - row[f].find('.'), 8u) << row[f];  // seven decimals
            v.push_back(std::stod(row[f]));
        }
        for (int c = 0; c < 8; ++c) EXPECT_NEAR(v[c], 2048.0 / 1400, 610.0 / 1400) << c;
        EXPECT_NEAR(v[8], 77.0, 0.9);  // 250 counts, tenths of a degree Celsius, in Fahrenheit
        EXPECT_NEAR(v[9], 1200, 3);
        EXPECT_NEAR(v[10], 2000, 3);
        EXPECT_NEAR(v[11], 2800, 3);
        EXPECT_NEAR(v[12], 3200, 3);
    }
}

TEST_F(CycleOnSimBoardTest, RecordsAssembledAcrossTicksKeepEveryValueInItsColumn) {
    // A scan takes 13 x 7 ms = 91 ms, so each record is read over four ticks 25 ms apart.
    sim.Configure({{"TRIVDRV_SIM_STEADY", "1"}, {"TRIVDRV_SIM_CONVERSION_US", "7000"}});
    ASSERT_TRUE(board.Discover());
    state.Channels[3].Tare = 48;
    cycle.Start(1, "0.1");
    std::vector<int> positions;
    for (int tick = 0; tick < 4 * 20; ++tick) {
        Advance(25);
        cycle.Tick();
        positions.push_back(cycle.ReadingPos());
    }
    EXPECT_EQ(state.ReadingCount, 19);  // the twentieth is still converting
    // Each record is read partly in one tick and finished in a later one.
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 8),
              (std::vector<int>{0, 0, 0, 0, 3, 7, 10, 0}));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 19u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 15u);
        EXPECT_EQ(row[2], "1.4628571");  // 2048 / 1400
        EXPECT_EQ(row[5], "1.4285714");  // (2048 - 48) / 1400
        EXPECT_EQ(row[10], "77.0000000");
        EXPECT_EQ(row[11], "1200.0000000");
        EXPECT_EQ(row[14], "3200.0000000");
    }
}

}  // namespace
}  // namespace quenlo

namespace quenlo {
namespace {

// A minute at 0.1 s with the status bit stuck at "waiting": one row per scan, each with the
// steady inputs in their own columns, and the message log says it once.
TEST_F(CycleOnSimBoardTest, AStuckStatusBitInventsNoRows) {
    sim.Configure({{"TRIVDRV_SIM_STEADY", "1"}, {"TRIVDRV_SIM_STATUS", "always"}});
    ASSERT_TRUE(board.Discover());
    cycle.Start(1, "0.1");
    constexpr int Ticks = 600;
    for (int i = 0; i < Ticks; ++i) {
        Advance(100);
        cycle.Tick();
    }
    const auto rows = Rows();
    EXPECT_EQ(rows.size(), static_cast<size_t>(Ticks));  // one scan due per tick
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 15u);
        for (int c = 0; c < 8; ++c) EXPECT_EQ(row[2 + c], "1.4628571");  // 2048 / 1400
        EXPECT_EQ(row[10], "77.0000000");
        EXPECT_EQ(row[11], "1200.0000000");
        EXPECT_EQ(row[12], "2000.0000000");
        EXPECT_EQ(row[13], "2800.0000000");
        EXPECT_EQ(row[14], "3200.0000000");
    }
    EXPECT_EQ(std::count(messages.lines.begin(), messages.lines.end(),
                         "The DQ-7300 reports results that no scan asked for"),
              1);
}

}  // namespace
}  // namespace quenlo
