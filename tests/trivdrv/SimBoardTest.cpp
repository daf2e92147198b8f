// The simulated DQ-7300, through the driver library's own C interface and the program's board
// operations: the board contract, and each of the library's test controls.
#include <gtest/gtest.h>

#include "acquisition/Board.h"
#include "acquisition/Channels.h"
#include "support/FakeClock.h"
#include "support/SimulatedBoard.h"
#include "trivdrv_api.h"

namespace quenlo {
namespace {

class SimBoardTest : public ::testing::Test {
  protected:
    // Sets the given controls (all others unset) and restarts the simulation as if just loaded.
    void Configure(test::SimulatedBoard::Controls controls) {
        sim.Configure(controls);
        state.CardNum = -1;
    }

    void StartAcquisition() {
        ASSERT_TRUE(board.Discover());
        board.IdleBoard();
        board.LoadScanList();
        board.Arm();
    }

    // Reads every waiting result as the raw word, upper bits included.
    std::vector<uint16_t> Drain() {
        std::vector<uint16_t> words;
        while (board.ResultWaiting()) words.push_back(RelInPort(state.CardNum, reg::Result));
        return words;
    }

    static std::vector<uint16_t> InputNumbers(const std::vector<uint16_t>& words) {
        std::vector<uint16_t> inputs;
        for (uint16_t w : words) inputs.push_back(w >> 12);
        return inputs;
    }

    static std::vector<uint16_t> ScanInputs() {
        std::vector<uint16_t> inputs;
        for (const auto& c : DefaultChannels) inputs.push_back(c.ConfigWord >> 12);
        return inputs;
    }

    test::SimulatedBoard sim;
    AcquisitionState state;
    test::FakeClock clock;  // the tare's timeout counts on it
    Board board{TrivDrv(), clock, state};
};

TEST_F(SimBoardTest, TheBindingKnowsTheSimulatedBoardFromItsOwnControls) {
    // The program says so in its message log; a maker's library has no TrivSimSetClock.
    EXPECT_TRUE(board.SimulatedDriver());
}

TEST_F(SimBoardTest, EveryScanDeliversOneResultPerEntryInOrder) {
    StartAcquisition();
    for (int scan = 0; scan < 200; ++scan) {
        SCOPED_TRACE(scan);
        EXPECT_FALSE(board.ResultWaiting());
        board.StartScan();
        ASSERT_EQ(InputNumbers(Drain()), ScanInputs());
        board.IdleBoard();  // as after every record: the list stays in force
    }
}

TEST_F(SimBoardTest, AScanStartedBeforeTheLastIsReadQueuesBehindIt) {
    StartAcquisition();
    board.StartScan();
    std::vector<uint16_t> words;
    for (int i = 0; i < 7; ++i) words.push_back(RelInPort(state.CardNum, reg::Result));
    board.StartScan();  // falls due while the record is at channel 7
    for (int i = 0; i < 6; ++i) words.push_back(RelInPort(state.CardNum, reg::Result));
    board.IdleBoard();  // the record is complete; the second scan's results survive the idle
    const auto rest = Drain();
    words.insert(words.end(), rest.begin(), rest.end());
    auto expected = ScanInputs();
    const auto second = ScanInputs();
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(InputNumbers(words), expected);
}

TEST_F(SimBoardTest, NothingIsLeftOverAfterATareOrAScanCutShort) {
    ASSERT_TRUE(board.Discover());
    board.TareChannel(9);  // converts its two-word list; one result stays unread
    EXPECT_TRUE(board.ResultWaiting());
    StartAcquisition();
    EXPECT_FALSE(board.ResultWaiting());
    board.StartScan();
    for (int i = 0; i < 5; ++i) board.ReadResult();
    board.IdleBoard();  // Stop with a record at channel 5
    StartAcquisition();
    EXPECT_FALSE(board.ResultWaiting());
    board.StartScan();
    EXPECT_EQ(InputNumbers(Drain()), ScanInputs());
}

TEST_F(SimBoardTest, ResultWordsCarryTheInputNumberAboveTwelveBitsThatMatchTheSignals) {
    StartAcquisition();
    board.StartScan();
    const auto words = Drain();
    ASSERT_EQ(words.size(), 13u);
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        const int count = words[c] & ResultMask;
        EXPECT_EQ(words[c] >> 12, DefaultChannels[c].ConfigWord >> 12);
        if (c < 8) {
            EXPECT_NEAR(count, 2048, 610);  // LVDTs around mid-scale
        } else if (DefaultChannels[c].Fahrenheit) {
            EXPECT_NEAR(count, 250, 5);  // 25 degrees Celsius
        } else {
            EXPECT_NEAR(count, 400 + 400 * (DefaultChannels[c].ConfigWord >> 12), 3);
        }
    }
}

TEST_F(SimBoardTest, BoardListControl) {
    struct Case {
        const char* boards;
        std::vector<uint32_t> ids;
    } cases[] = {
#ifndef _WIN32
        {"", {}},  // Windows cannot keep an empty value in its environment
#endif
        {"none", {}},
        {"0xACA9", {0xACA9}},
        {"0x1234,44201,0xACA9", {0x1234, 0xACA9, 0xACA9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards);
        Configure({{"TRIVDRV_SIM_BOARDS", c.boards}});
        ASSERT_EQ(GetNumCards(), static_cast<int32_t>(c.ids.size()));
        for (size_t i = 0; i < c.ids.size(); ++i) {
            uint32_t id = 0;
            EXPECT_NE(QueryCardInfo(static_cast<int32_t>(i), &id, nullptr, nullptr, nullptr), 0);
            EXPECT_EQ(id, c.ids[i]);
        }
        uint32_t id = 0;
        EXPECT_EQ(QueryCardInfo(static_cast<int32_t>(c.ids.size()), &id, nullptr, nullptr, nullptr),
                  0);
    }
    Configure({{"TRIVDRV_SIM_BOARDS", "none"}});
    EXPECT_FALSE(board.Discover());
}

TEST_F(SimBoardTest, FailingQueryControl) {
    Configure({{"TRIVDRV_SIM_BOARDS", "0xACA9,0xACA9"}, {"TRIVDRV_SIM_FAIL_QUERY", "0"}});
    uint32_t id = 7;
    EXPECT_EQ(QueryCardInfo(0, &id, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(id, 7u);  // a failed query stores nothing
    ASSERT_TRUE(board.Discover());
    EXPECT_EQ(state.CardNum, 1);
}

TEST_F(SimBoardTest, StuckStatusControls) {
    Configure({{"TRIVDRV_SIM_STATUS", "never"}});
    StartAcquisition();
    board.StartScan();
    EXPECT_FALSE(board.ResultWaiting());
    clock.stepPerRead = 1;
    EXPECT_THROW(board.TareChannel(0), BoardTimeoutError);

    Configure({{"TRIVDRV_SIM_STATUS", "always"}});
    StartAcquisition();
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(board.ResultWaiting());  // with nothing converted
}

TEST_F(SimBoardTest, TheResultBufferOverrunsInsteadOfGrowing) {
    Configure({{"TRIVDRV_SIM_STATUS", "never"}});  // nobody is told of what the board converts
    StartAcquisition();
    for (int scan = 0; scan < 100; ++scan) board.StartScan();  // 1,300 conversions
    // The status is stuck, but the results are there to read: as many as the buffer holds.
    // No result word of the default signals is 0; an empty buffer reads 0.
    int readable = 0;
    while (RelInPort(state.CardNum, reg::Result) != 0) ++readable;
    EXPECT_EQ(readable, 1024);
}

TEST_F(SimBoardTest, ConversionTimeControl) {
    Configure({{"TRIVDRV_SIM_CONVERSION_US", "3000"}});
    StartAcquisition();
    board.StartScan();
    for (int result = 1; result <= 13; ++result) {
        SCOPED_TRACE(result);
        sim.micros += 2999;  // one microsecond short of the next result
        EXPECT_FALSE(board.ResultWaiting());
        sim.micros += 1;
        ASSERT_TRUE(board.ResultWaiting());
        board.ReadResult();
    }
    sim.micros += 100000;
    EXPECT_FALSE(board.ResultWaiting());
}

TEST_F(SimBoardTest, TheSignalsMoveWithTheBoardsTime) {
    StartAcquisition();
    board.StartScan();
    const auto first = Drain();
    board.IdleBoard();
    sim.micros += 60'000'000;  // a minute on: the LVDTs have travelled
    board.StartScan();
    const auto later = Drain();
    ASSERT_EQ(first.size(), 13u);
    ASSERT_EQ(later.size(), 13u);
    EXPECT_GT(std::abs((first[0] & ResultMask) - (later[0] & ResultMask)), 20);
}

TEST_F(SimBoardTest, SteadyControlGivesExactLevels) {
    Configure({{"TRIVDRV_SIM_STEADY", "1"}});
    StartAcquisition();
    for (int scan = 0; scan < 3; ++scan) {
        board.StartScan();
        std::vector<uint16_t> counts;
        while (board.ResultWaiting()) counts.push_back(board.ReadResult());
        EXPECT_EQ(counts, (std::vector<uint16_t>{2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048,
                                                 250, 1200, 2000, 2800, 3200}));
        board.IdleBoard();
    }
}

// A stall of the board from 1 s after it is loaded, for 2 s: nothing is reported waiting
// meanwhile, and what was converted meanwhile is there when it ends.
TEST_F(SimBoardTest, AStallReportsNoResultForItsTime) {
    Configure({{"TRIVDRV_SIM_STALL", "1000,2000"}});
    StartAcquisition();
    board.StartScan();
    EXPECT_EQ(Drain().size(), 13u);
    board.IdleBoard();
    sim.micros += 1'000'000;
    board.StartScan();
    EXPECT_FALSE(board.ResultWaiting());
    sim.micros += 1'999'999;
    EXPECT_FALSE(board.ResultWaiting());
    sim.micros += 1;
    EXPECT_EQ(InputNumbers(Drain()), ScanInputs());
}

// A step of AIM7 (channel 11, steady at 2800) to 3500 from 1 s after the board is loaded, for
// 3 s: a scan a microsecond before it begins still reads the signal, one at its start and one a
// microsecond on the step, and so on at its end; no other input moves.
TEST_F(SimBoardTest, AStepReadsItsCountsForItsTimeAlone) {
    Configure({{"TRIVDRV_SIM_STEADY", "1"}, {"TRIVDRV_SIM_STEP", "11,1000,3000,3500"}});
    StartAcquisition();
    const std::vector<uint16_t> steady{2048, 2048, 2048, 2048, 2048, 2048, 2048,
                                       2048, 250,  1200, 2000, 2800, 3200};
    std::vector<uint16_t> stepped = steady;
    stepped[11] = 3500;
    struct Case {
        uint64_t micros;
        const std::vector<uint16_t>& counts;
    } cases[] = {
        {0, steady},           // loaded
        {999'999, steady},     // one before the step
        {1'000'000, stepped},  // its start
        {1'000'001, stepped},  // one past it
        {3'999'999, stepped},  // one before its end
        {4'000'000, steady},   // its end: back
        {4'000'001, steady},   // one past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        sim.micros = c.micros;
        board.StartScan();
        std::vector<uint16_t> counts;
        while (board.ResultWaiting()) counts.push_back(board.ReadResult());
        EXPECT_EQ(counts, c.counts);
        board.IdleBoard();
    }
}

// Several steps, and text that is not a step, which is left out as the other controls leave
// theirs: the well-formed steps alone count. Each case reads at 1.5 s.
TEST_F(SimBoardTest, StepControlTakesEachWellFormedStep) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, uint16_t>> reads;  // channel, counts; the others steady
    } cases[] = {
        {"9,1000,1000,0;0,0,2000,4095", {{9, 0}, {0, 4095}}},
        {"8,2000,1000,1", {}},                       // not yet
        {"8,0,1000,1", {}},                          // over
        {"12,1000,1000,100;", {{12, 100}}},          // a ';' at the end
        {"12,1000,1000,4096", {}},                   // beyond 12 bits
        {"13,1000,1000,100", {}},                    // no such channel
        {"-1,1000,1000,100", {}},                    // nor this one
        {"12,1000,1000", {}},                        // a field short
        {"12,1000,1000,100,5", {}},                  // one too many
        {"12,1s,1000,100;3,1000,1000,7", {{3, 7}}},  // not a number: that step alone left out
        {" 12 , 1000 , 1000 , 100 ", {{12, 100}}},   // blanks around the numbers
        {"", {}},
    };
    const std::vector<uint16_t> steady{2048, 2048, 2048, 2048, 2048, 2048, 2048,
                                       2048, 250,  1200, 2000, 2800, 3200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Configure({{"TRIVDRV_SIM_STEADY", "1"}, {"TRIVDRV_SIM_STEP", c.text}});
        StartAcquisition();
        sim.micros = 1'500'000;
        std::vector<uint16_t> expected = steady;
        for (auto [channel, counts] : c.reads) expected[static_cast<size_t>(channel)] = counts;
        board.StartScan();
        std::vector<uint16_t> counts;
        while (board.ResultWaiting()) counts.push_back(board.ReadResult());
        EXPECT_EQ(counts, expected);
        sim.micros = 0;
    }
}

// The step belongs to the input, not to a place in a list: a tare of the stepped channel, whose
// list holds it twice, reads the step too.
TEST_F(SimBoardTest, ATareDuringAStepReadsTheStep) {
    Configure({{"TRIVDRV_SIM_STEADY", "1"}, {"TRIVDRV_SIM_STEP", "10,0,1000,321"}});
    ASSERT_TRUE(board.Discover());
    board.TareChannel(10);
    EXPECT_EQ(state.Channels[10].Tare, 321);
    board.TareChannel(0);
    EXPECT_EQ(state.Channels[0].Tare, 2048);
}

}  // namespace
}  // namespace quenlo
