// The program's session with recorders for its three windows, a recording fake driver, a stepped
// clock and real log files in a temporary directory: start-up, the one acquire button, the ticks'
// follow-ups and closing, as both front-ends forward them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/ProgramSession.h"
#include "support/FakeClock.h"
#include "support/FakeDriver.h"
#include "support/FakeStayAwake.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

using ::testing::ElementsAre;

struct MainRecorder : MainWindow {
    std::vector<std::string> lines;
    std::optional<uint32_t> interval;
    bool timer = false;
    std::string acqCaption;
    std::string status;
    std::vector<std::pair<Rgb, Rgb>> colours;
    std::string noBoardTitle;

    void Append(const std::string& line) override { lines.push_back(line); }
    void SetPollTimeInterval(uint32_t ms) override { interval = ms; }
    void EnablePollTime(bool enabled) override { timer = enabled; }
    void ShowButtons(const ButtonStates& buttons) override { acqCaption = buttons.AcqCaption; }
    void ShowStatusText(const std::string& text) override { status = text; }
    void ShowStatusColours(Rgb bar, Rgb text) override { colours.push_back({bar, text}); }
    void ShowNoBoard(const char* title) override { noBoardTitle = title; }
};

struct LiveViewRecorder : LiveViewWindow {
    bool shown = false;
    std::vector<PlotRepaint> repaints;
    void ShowAndRaise() override { shown = true; }
    void Hide() override { shown = false; }
    bool Visible() const override { return shown; }
    void Repaint(PlotRepaint parts) override { repaints.push_back(parts); }
};

struct ConfigRecorder : ConfigWindow {
    bool shown = false;
    void ShowAndRaise() override { shown = true; }
    void Hide() override { shown = false; }
};

struct ReportRecorder : HandlerBoundary {
    std::vector<std::string> failures;
    void Show(const std::string& failure) override { failures.push_back(failure); }
};

class ProgramSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.Attach(main);
        session.Attach(config);
        session.Attach(liveView);
    }
    void QueueScan() {
        for (const auto& c : state.Channels) driver.results.push_back(c.ConfigWord & 0xF000);
    }
    void DueTick() {
        clock.tick = session.Cycle().NextTrigger();
        session.PollTimeTimer();
    }

    ProgramState state;
    test::TempDir dir;
    test::FakeDriver driver;
    test::FakeClock clock;
    test::FakeStayAwake awake;
    ReportRecorder report;
    Board board{driver, clock, state};
    ProgramSession session{state, board, clock, report, awake};
    MainRecorder main;
    ConfigRecorder config;
    LiveViewRecorder liveView;
};

TEST_F(ProgramSessionTest, StartUpZeroesTheTaresStoresTheScalesAndSaysTheLines) {
    for (auto& c : state.Channels) {
        c.Tare = 77;
        c.Scale = 0.25;  // shown as the divisor "4", and stored back from it
    }
    state.Channels[3].Scale = 1.0 / 3;
    EXPECT_EQ(main.acqCaption, "&Acquire") << "shown on attaching";
    ASSERT_TRUE(session.StartUp());
    for (int c = 0; c < ChannelCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(state.Channels[c].Tare, 0);
        EXPECT_EQ(state.Channels[c].Scale, c == 3 ? 1 / 3.00000000000000 : 0.25);
    }
    EXPECT_EQ(session.DivisorText(3), "3");
    EXPECT_THAT(main.lines, ElementsAre("Vortane slice in Windows for Mervale",
                                        "Acquires from a DQ-7300 and logs to .CSV"));
    EXPECT_THAT(main.colours, ElementsAre(std::pair{Black, Black}));
    EXPECT_EQ(main.noBoardTitle, "");
}

TEST_F(ProgramSessionTest, WithoutABoardNothingIsSaidAndNoWindowIsToBeShown) {
    driver.cards = {{0x1234}};
    EXPECT_FALSE(session.StartUp());
    EXPECT_EQ(main.noBoardTitle, "Quenlo - No DQ-7300 Found");
    EXPECT_TRUE(main.lines.empty());
    EXPECT_TRUE(main.colours.empty());
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(ProgramSessionTest, TheAcquireButtonStartsAndStopsAndRepaintsTheLiveViewAtOnce) {
    ASSERT_TRUE(session.StartUp());
    session.LiveViewButtonClick();
    session.ConfigButtonClick();
    ASSERT_TRUE(liveView.shown && config.shown);
    liveView.repaints.clear();
    session.Interval().TextChanged("0.5");

    session.AcquireButtonClicked();
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(main.timer);
    EXPECT_EQ(main.interval, 500u);
    EXPECT_FALSE(config.shown) << "Acquire hides the configuration window";
    EXPECT_THAT(liveView.repaints, ElementsAre(PlotRepaint{true, true}));

    session.AcquireButtonClicked();
    EXPECT_EQ(main.acqCaption, "&Acquire");
    EXPECT_FALSE(main.timer);
    EXPECT_EQ(liveView.repaints.size(), 2u);
    EXPECT_THAT(main.lines, ::testing::Contains("Current log ended with 0 readings"));

    session.AcquireButtonClicked();  // and Acquire again
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(session.Cycle().Acquiring());
    EXPECT_EQ(std::count(main.lines.begin(), main.lines.end(), "Acquiring..."), 2);
    EXPECT_TRUE(report.failures.empty());
}

// A Start that fails leaves the cycle stopped, so the same button starts again: what the click
// does is the cycle's state.
TEST_F(ProgramSessionTest, AfterAStartThatFailedTheButtonStartsAgain) {
    ASSERT_TRUE(session.StartUp());
    session.Interval().TextChanged("abc");
    session.AcquireButtonClicked();
    EXPECT_THAT(report.failures, ElementsAre("'abc' is not a valid floating point value"));
    EXPECT_EQ(main.acqCaption, "&Acquire");
    EXPECT_FALSE(main.timer);
    EXPECT_FALSE(session.Cycle().Acquiring());
    EXPECT_EQ(state.LogFileName, "");
    session.Interval().TextChanged("0.5");
    session.AcquireButtonClicked();
    EXPECT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(main.acqCaption, "&Stop");
    EXPECT_TRUE(main.timer);
    EXPECT_TRUE(session.Cycle().Acquiring());
}

TEST_F(ProgramSessionTest, ATickFlashesTheStatusAndRepaintsAVisibleLiveViewAtItsPace) {
    ASSERT_TRUE(session.StartUp());
    session.AcquireButtonClicked();
    main.colours.clear();
    QueueScan();
    DueTick();
    EXPECT_EQ(main.status, "Got Data x1");
    EXPECT_THAT(main.colours, ElementsAre(std::pair{Black, White}));
    EXPECT_TRUE(liveView.repaints.empty()) << "not while the window is hidden";

    session.LiveViewButtonClick();
    ASSERT_EQ(liveView.repaints.size(), 1u);
    QueueScan();
    DueTick();  // 180 s later: due
    EXPECT_EQ(liveView.repaints.size(), 2u);
    session.PollTimeTimer();  // nothing new
    EXPECT_EQ(liveView.repaints.size(), 2u);
    EXPECT_THAT(main.colours.back(), (std::pair{Black, Rgb{250, 250, 250}}));
}

TEST_F(ProgramSessionTest, ClosingIdlesTheBoardAndHidesTheOtherWindows) {
    ASSERT_TRUE(session.StartUp());
    session.AcquireButtonClicked();
    session.LiveViewButtonClick();
    session.ConfigButtonClick();
    driver.calls.clear();
    session.FormClose();
    EXPECT_EQ(driver.Writes(), test::IdleSequence());
    EXPECT_FALSE(config.shown);
    EXPECT_FALSE(liveView.shown);
    EXPECT_EQ(main.lines.back(), "Acquiring...") << "closing says nothing";

    liveView.shown = true;
    liveView.repaints.clear();
    session.Detach(liveView);
    QueueScan();
    DueTick();
    EXPECT_TRUE(liveView.repaints.empty()) << "a window that has gone is not asked";
}

}  // namespace
}  // namespace quenlo
