#include <gtest/gtest.h>

#include "acquisition/Board.h"
#include "acquisition/Channels.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"

namespace quenlo {
namespace {

using test::R16;
using test::R8;
using test::W16;
using test::W8;
using Calls = std::vector<test::PortCall>;

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override { state.CardNum = 0; }

    AcquisitionState state;
    test::FakeDriver driver;
    test::FakeClock clock;
    Board board{driver, clock, state};
};

TEST_F(BoardTest, RegisterSequences) {
    struct Case {
        const char* operation;
        std::function<void(Board&)> run;
        Calls calls;
    } cases[] = {
        {"WriteCounterMode(1, 2)", [](Board& b) { b.WriteCounterMode(1, 2); }, {W8(11, 0x74)}},
        {"WriteCounterMode(2, 2)", [](Board& b) { b.WriteCounterMode(2, 2); }, {W8(11, 0xB4)}},
        {"WriteCounterMode(0, 5)", [](Board& b) { b.WriteCounterMode(0, 5); }, {W8(11, 0x3A)}},
        {"LoadCounter(2, 5)", [](Board& b) { b.LoadCounter(2, 5); }, {W8(10, 0x05), W8(10, 0x00)}},
        {"LoadCounter(1, 0x1234)",
         [](Board& b) { b.LoadCounter(1, 0x1234); },
         {W8(9, 0x34), W8(9, 0x12)}},
        {"IdleBoard", [](Board& b) { b.IdleBoard(); }, test::IdleSequence()},
        {"Arm", [](Board& b) { b.Arm(); }, {W8(4, 0x01)}},
        {"StartScan",
         [](Board& b) { b.StartScan(); },
         {W8(9, 0x02), W8(9, 0x00), W8(10, 0x05), W8(10, 0x00)}},
        {"LoadScanList",
         [](Board& b) { b.LoadScanList(); },
         {W16(2, 0x0000), W16(2, 0x1000), W16(2, 0x2000), W16(2, 0x3000), W16(2, 0x4000),
          W16(2, 0x5000), W16(2, 0x6000), W16(2, 0x7000), W16(2, 0x0014), W16(2, 0x2010),
          W16(2, 0x4010), W16(2, 0x6010), W16(2, 0x7010), R8(2)}},
        {"ResultWaiting", [](Board& b) { b.ResultWaiting(); }, {R8(4)}},
        {"ReadResult", [](Board& b) { b.ReadResult(); }, {R16(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        driver.calls.clear();
        c.run(board);
        EXPECT_EQ(driver.calls, c.calls);
    }
}

TEST_F(BoardTest, ResultsAreMaskedAndStatusIsBitOne) {
    driver.results = {0xF123, 0x0123};
    EXPECT_TRUE(board.ResultWaiting());
    EXPECT_EQ(board.ReadResult(), 0x123);  // the upper four bits never leave the board operations
    EXPECT_EQ(board.ReadResult(), 0x123);
    EXPECT_FALSE(board.ResultWaiting());
}

TEST_F(BoardTest, EveryCallCarriesCardNum) {
    state.CardNum = 3;
    board.IdleBoard();
    board.ResultWaiting();
    for (const auto& call : driver.calls) EXPECT_EQ(call.card, 3);
}

TEST_F(BoardTest, WithoutABoardNothingReachesTheDriver) {
    state.CardNum = -1;
    board.IdleBoard();
    board.StartScan();
    EXPECT_FALSE(board.ResultWaiting());
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(BoardTest, Discover) {
    using Card = test::FakeDriver::Card;
    struct Case {
        const char* guards;
        std::vector<Card> cards;
        std::optional<int32_t> numCards;
        int32_t cardNum;
        std::vector<int32_t> queried;
    } cases[] = {
        {"the only board", {{0xACA9}}, {}, 0, {0}},
        {"first match wins, later boards never queried",
         {{0x1234}, {0xACA9}, {0xACA9}},
         {},
         1,
         {0, 1}},
        {"a failed query is skipped even with the right id",
         {{0xACA9, 0}, {0xACA9}},
         {},
         1,
         {0, 1}},
        {"no matching board", {{0x1234}, {0xACA8}}, {}, -1, {0, 1}},
        {"all 32 bits of the id count", {{0x1ACA9}}, {}, -1, {0}},
        {"a count of 0 queries nothing", {{0xACA9}}, 0, -1, {}},
        {"a negative count queries nothing", {{0xACA9}}, -4, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guards);
        state.CardNum = -1;
        driver.cards = c.cards;
        driver.numCards = c.numCards;
        driver.queried.clear();
        EXPECT_EQ(board.Discover(), c.cardNum >= 0);
        EXPECT_EQ(state.CardNum, c.cardNum);
        EXPECT_EQ(driver.queried, c.queried);
    }
}

TEST_F(BoardTest, TareConvertsTheChannelOnceAndStoresTheRawCount) {
    constexpr int channel = 9;  // ConfigWord 0x2010
    state.Channels[channel].Scale = 0.5;
    driver.results = {0x2ABC};
    board.TareChannel(channel);
    Calls expectedWrites = test::IdleSequence();
    expectedWrites.insert(expectedWrites.end(), {W16(2, 0x2010), W16(2, 0x2010), W8(0, 0x00)});
    EXPECT_EQ(driver.Writes(), expectedWrites);
    const Calls expectedReads{R8(2), R8(4), R16(0)};
    Calls reads;
    for (const auto& c : driver.calls)
        if (c.op == test::PortCall::In8 || c.op == test::PortCall::In16) reads.push_back(c);
    EXPECT_EQ(reads, expectedReads);
    EXPECT_EQ(state.Channels[channel].Tare, 0xABC);  // the raw 12 bits, not scaled
}

TEST_F(BoardTest, TareWaitsForTheStatusBit) {
    int polls = 0;
    driver.stuckStatus = false;
    driver.onStatusRead = [&] {
        if (++polls == 50) driver.stuckStatus.reset();
    };
    driver.results = {0x0123};
    board.TareChannel(2);
    EXPECT_EQ(polls, 50);
    EXPECT_EQ(state.Channels[2].Tare, 0x123);
}

TEST_F(BoardTest, TareGivesUpAfterOneSecondAndKeepsTheTare) {
    state.Channels[11].Tare = 77;
    driver.stuckStatus = false;
    clock.tick = 0xFFFFFF00;  // the timeout must survive the counter's wrap
    clock.stepPerRead = 1;
    try {
        board.TareChannel(11);
        FAIL() << "no timeout";
    } catch (const BoardTimeoutError& e) {
        EXPECT_STREQ(e.what(), "The DQ-7300 did not deliver a result for channel B");
    }
    EXPECT_EQ(state.Channels[11].Tare, 77);
    EXPECT_EQ(clock.tick - 0xFFFFFF00u, TareTimeoutMs + 2);  // one read past the limit, no more
}

}  // namespace
}  // namespace quenlo
