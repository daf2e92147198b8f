// The main window's rules, with no window: the button states, the status line and its fade, the
// docking of its parts, and the text of an error report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/ErrorReport.h"
#include "forms/MainWindowRules.h"
#include "platform/Errors.h"

namespace quenlo {
namespace {

TEST(MainWindowRulesTest, ButtonStatesOfTheTwoStates) {
    EXPECT_TRUE(StoppedButtons.ConfigEnabled);
    EXPECT_FALSE(StoppedButtons.NewLogEnabled);
    EXPECT_STREQ(StoppedButtons.AcqCaption, "&Acquire");
    EXPECT_EQ(&ButtonsFor(false), &StoppedButtons);
    EXPECT_FALSE(AcquiringButtons.ConfigEnabled);
    EXPECT_TRUE(AcquiringButtons.NewLogEnabled);
    EXPECT_STREQ(AcquiringButtons.AcqCaption, "&Stop");
    EXPECT_EQ(&ButtonsFor(true), &AcquiringButtons);
}

TEST(MainWindowRulesTest, StartUpMessagesSayASimulatedBoardAfterTheTwoLines) {
    const auto asStrings = [](const std::vector<const char*>& lines) {
        return std::vector<std::string>(lines.begin(), lines.end());
    };
    const std::vector<std::string> startUp = {"Vortane slice in Windows for Mervale",
                                              "Acquires from a DQ-7300 and logs to .CSV"};
    EXPECT_EQ(asStrings(StartUpMessages(false)), startUp);
    std::vector<std::string> simulated = startUp;
    simulated.push_back("Simulated DQ-7300: these values are not measurements");
    EXPECT_EQ(asStrings(StartUpMessages(true)), simulated);
}

TEST(MainWindowRulesTest, RecordCountText) {
    EXPECT_EQ(RecordCountText(3), "Got Data x3");
    EXPECT_EQ(RecordCountText(12), "Got Data x12");
}

TEST(MainWindowRulesTest, TheFadeColourAtEachTick) {
    StatusFade fade;
    EXPECT_EQ(fade.AfterTick(false), std::nullopt);  // nothing written yet: left as it is
    EXPECT_EQ(fade.AfterTick(true), (Rgb{255, 255, 255}));
    for (int tick = 1; tick <= 51; ++tick) {
        SCOPED_TRACE(tick);
        const auto grey = static_cast<uint8_t>(255 - 5 * tick);
        EXPECT_EQ(fade.AfterTick(false), (Rgb{grey, grey, grey}));
        EXPECT_EQ(fade.FadeLevel, 51 - tick);
    }
    EXPECT_EQ(fade.AfterTick(false), std::nullopt);  // black, and further ticks change nothing
    EXPECT_EQ(fade.FadeLevel, 0);
    fade.AfterTick(true);
    fade.AfterTick(false);
    EXPECT_EQ(fade.AfterTick(true), White);  // a new record lights it again at once
}

TEST(MainWindowRulesTest, DockingKeepsTheBottomPartsAndTheRightGap) {
    const MainWindowDocking design = DockMainWindow(641, 161);
    EXPECT_EQ(design.LogMemo, (Rect{0, 0, 641, 103}));
    EXPECT_EQ(design.StatusLabel, (Rect{0, 103, 641, 17}));
    EXPECT_EQ(design.Panel1, (Rect{0, 120, 641, 41}));
    EXPECT_EQ(design.NewLogButton, mainwindow::NewLogButton);
    const MainWindowDocking larger = DockMainWindow(500, 300);
    EXPECT_EQ(larger.LogMemo, (Rect{0, 0, 500, 242}));
    EXPECT_EQ(larger.StatusLabel, (Rect{0, 242, 500, 17}));
    EXPECT_EQ(larger.Panel1, (Rect{0, 259, 500, 41}));
    EXPECT_EQ(larger.NewLogButton, (Rect{395, 8, 97, 25}));
    EXPECT_EQ(DockMainWindow(200, 40).LogMemo.Height, 0);  // too small: the log has no room
}

TEST(MainWindowRulesTest, ReportTextAddsAFullStopUnlessTheTextEndsInOneOrBelowIt) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Cannot open file x.csv", "Cannot open file x.csv."},
        {"Ends with a stop.", "Ends with a stop."},
        {"", ""},
        {"trailing blank ", "trailing blank "},
        {"bang!", "bang!"},
        {"quote'", "quote'"},
        {"paren)", "paren)"},
        {"comma,", "comma,"},
        {"minus-", "minus-"},
        {"slash/", "slash/."},  // '/' comes after '.'
        {"digit 7", "digit 7."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace quenlo

namespace quenlo {
namespace {

TEST(ErrorReportsTest, OneOnScreenTheOthersWaitAndRepeatsAreNotStacked) {
    ReportQueue reports;
    EXPECT_TRUE(reports.Raise("disk full"));   // the front-end arranges its show loop
    EXPECT_FALSE(reports.Raise("other"));      // arranged already: it waits
    EXPECT_FALSE(reports.Raise("disk full"));  // waiting already: not again
    EXPECT_EQ(reports.Next(), "disk full.");
    EXPECT_TRUE(reports.OnScreen());
    EXPECT_FALSE(reports.Raise("disk full"));  // on screen: not stacked
    EXPECT_EQ(reports.Next(), std::nullopt);   // one at a time
    reports.Dismissed();
    EXPECT_EQ(reports.Next(), "other.");
    reports.Dismissed();
    EXPECT_EQ(reports.Next(), std::nullopt);
    EXPECT_TRUE(reports.Raise("disk full"));  // all clear: the same failure is new again
}

TEST(ErrorReportsTest, OnlyAFewDifferentFailuresWait) {
    ReportQueue reports;
    for (int i = 0; i < 10; ++i) reports.Raise("failure " + std::to_string(i));
    int shown = 0;
    while (reports.Next()) {
        ++shown;
        reports.Dismissed();
    }
    EXPECT_EQ(shown, static_cast<int>(ReportQueue::MaxWaiting));
}

// The boundary every handler of both front-ends runs through: nothing escapes it, and what is
// reported is the failure's own text.
TEST(RunHandlerTest, AFailureIsReportedWithItsTextAndGoesNoFurther) {
    std::vector<std::string> reported;
    auto report = [&](const std::string& text) { reported.push_back(text); };
    EXPECT_TRUE(RunHandler([] {}, report));
    EXPECT_FALSE(RunHandler([] { throw FileCreateError("x.csv"); }, report));
    EXPECT_FALSE(RunHandler([] { throw 42; }, report));  // not a failure of ours: no text
    EXPECT_EQ(reported, (std::vector<std::string>{"Cannot create file x.csv", ""}));
}

// A failed tick is reported and skips the fade; a tick that wrote a record lights the text.
TEST(RunHandlerTest, ATickThatFailsSkipsTheFade) {
    StatusFade fade;
    fade.FadeLevel = 10;
    std::vector<std::string> reported;
    auto report = [&](const std::string& text) { reported.push_back(text); };
    EXPECT_EQ(PollTimeTick(
                  fade, []() -> bool { throw FileOpenError("a.csv"); }, report),
              std::nullopt);
    EXPECT_EQ(fade.FadeLevel, 10);
    EXPECT_EQ(reported, std::vector<std::string>{"Cannot open file a.csv"});
    EXPECT_EQ(PollTimeTick(
                  fade, [] { return false; }, report),
              (Rgb{45, 45, 45}));
    EXPECT_EQ(PollTimeTick(
                  fade, [] { return true; }, report),
              White);
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
}  // namespace quenlo
