// The Live View's rules, with no window: the value scale, the table and its copy, and the plot's
// lines and readout over a small acquisition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "forms/LiveViewRules.h"

namespace quenlo {
namespace {

struct ScaleCase {
    const char* guards;
    std::vector<std::pair<double, double>> data;  // what is visible, frame by frame
    bool hold;
    double low, high;  // the axis after the last frame
};

const ScaleCase ScaleCases[] = {
    {"the first data get a margin, rounded out to the grid", {{1.0, 2.0}}, false, 0.9, 2.1},
    {"data inside the axis do not move it", {{1.0, 2.0}, {1.4, 1.6}}, false, 0.9, 2.1},
    {"data that leave it fit the axis afresh", {{1.0, 2.0}, {1.0, 3.0}}, false, 0.75, 3.25},
    {"held, it stays where it was", {{1.0, 2.0}, {1.0, 30.0}}, true, 0.9, 2.1},
    {"flat data still get an axis around them", {{77.0, 77.0}}, false, 76.75, 77.25},
    {"zero alone", {{0.0, 0.0}}, false, -0.1, 0.1},
    {"a spike far above the rest", {{1.0, 10.0}}, false, 0.0, 11.0},
};

TEST(LiveViewRulesTest, TheValueScaleFollowsTheDataOnlyWhenTheyLeaveIt) {
    for (const ScaleCase& c : ScaleCases) {
        ValueScale scale;
        for (size_t i = 0; i < c.data.size(); ++i) {
            scale.Hold = c.hold && i > 0;
            scale.Follow(c.data[i].first, c.data[i].second);
        }
        EXPECT_NEAR(scale.Low(), c.low, 1e-9) << c.guards;
        EXPECT_NEAR(scale.High(), c.high, 1e-9) << c.guards;
    }
}

TEST(LiveViewRulesTest, RepaintsComeAtMostFourTimesASecondOrAtOnceWhenAsked) {
    RepaintPace pace;
    EXPECT_TRUE(pace.Due(1000, 1)) << "the first";
    EXPECT_FALSE(pace.Due(1100, 1)) << "nothing new";
    EXPECT_FALSE(pace.Due(1200, 2)) << "new, but too soon";
    EXPECT_TRUE(pace.Due(1250, 3)) << "a quarter of a second on";
    EXPECT_TRUE(pace.Due(1260, 4, true)) << "asked: at once";
    EXPECT_TRUE(pace.Due(0xFFFF'FFF0, 5)) << "across the counter's wrap";
    EXPECT_FALSE(pace.Due(0x0000'0010, 6));
}

class LiveViewPlotTest : public ::testing::Test {
  protected:
    void Record(uint32_t tick, double lvdt1) {
        std::array<double, ChannelCount> values{};
        values[0] = lvdt1;
        values[8] = 77.0;
        view.TakeRecord(tick, {10, 3, 5, 9, 7, static_cast<int>(tick / 1000 % 60)}, values);
    }
    LiveViewData view;
    ChannelTable channels = DefaultChannels;
};

TEST_F(LiveViewPlotTest, TheTableIsEmptyBeforeTheFirstRecordAndCopiesAsTabSeparatedLines) {
    view.AcquisitionStarted(0xFFFF'FF00, {2026, 3, 5, 9, 7, 0});
    auto rows = ValueTable(view, channels, ',');
    EXPECT_EQ(rows[8].Heading,
              "Temp(\xC2\xB0"
              "F)");
    EXPECT_EQ(rows[0].Figures, (std::array<std::string, 4>{}));
    EXPECT_EQ(LatestRecordText(view), "No record yet");
    Record(0xFFFF'FF00 + 100, 1.5);
    Record(0xFFFF'FF00 + 200, 2.25);  // across the tick counter's wrap
    rows = ValueTable(view, channels, ',');
    EXPECT_EQ(rows[0].Figures,
              (std::array<std::string, 4>{"2,2500000", "1,5000000", "2,2500000", "1,8750000"}));
    const std::string copy = TableCopyText(rows);
    EXPECT_EQ(copy.substr(0, copy.find('\n', copy.find('\n') + 1) + 1),
              "Channel\tLatest\tMinimum\tMaximum\tMean\n"
              "LVDT1\t2,2500000\t1,5000000\t2,2500000\t1,8750000\n");
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), 14);
    EXPECT_EQ(view.Store().LastMs(), 200u);
    view.ResetFigures();
    rows = ValueTable(view, channels, '.');
    EXPECT_EQ(rows[0].Figures, (std::array<std::string, 4>{"2.2500000", "", "", ""}));
}

TEST_F(LiveViewPlotTest, EachColumnIsAVerticalLineFromItsMinimumToItsMaximum) {
    view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    for (uint32_t t = 100; t <= 60'000; t += 100) Record(t, t == 30'000 ? 10.0 : 1.0);
    ValueScale scale;
    TickedTraces ticked = DefaultTicked;
    const int width = 600, height = 232;
    const auto picture = DrawPlot(view, ticked, PlotSpans[0], scale, width, height, 100, '.');
    ASSERT_EQ(picture.Traces.size(), 1u);
    const Rect area = liveview::PlotArea(width, height);
    // The spike reaches the top of the axis, which took it in with its margin; the rest lies low.
    const auto& lines = picture.Traces[0].Lines;
    auto topOf = [](const PlotLine& l) { return std::min(l.Y1, l.Y2); };
    int top = area.Top + area.Height, spikes = 0;
    for (const PlotLine& l : lines) {
        top = std::min(top, topOf(l));
        if (l.X1 == l.X2 && topOf(l) < area.Top + area.Height / 4) ++spikes;
    }
    EXPECT_EQ(scale.Low(), 0.0);
    EXPECT_EQ(scale.High(), 11.0);
    EXPECT_EQ(top,
              area.Top + static_cast<int>(std::lround((11.0 - 10.0) / 11.0 * (area.Height - 1))));
    EXPECT_EQ(spikes, 1) << "one column holds the spike";
    EXPECT_EQ(picture.CursorX, area.Left + 100);
    EXPECT_FALSE(picture.TimeLabels.empty());
    EXPECT_EQ(picture.TimeLabels.front().Text.size(), 8u);  // HH:MM:SS at a one-minute span
    const std::string readout =
        CursorReadout(view, channels, ticked, PlotSpans[0], width, height, 100, '.');
    EXPECT_EQ(readout.substr(0, 8), "09:07:11");  // a tenth of the minute, nearest record's time
    EXPECT_NE(readout.find("LVDT1 1.0000000"), std::string::npos) << readout;
}

TEST_F(LiveViewPlotTest, TheCursorStepsWithinTheDataArea) {
    const int columns = liveview::PlotArea(600, 232).Width;
    EXPECT_EQ(StepCursor(std::nullopt, -1, 600, 232), columns - 1);
    EXPECT_EQ(StepCursor(0, -1, 600, 232), 0);
    EXPECT_EQ(StepCursor(columns - 1, 1, 600, 232), columns - 1);
    EXPECT_EQ(StepCursor(5, 1, 600, 232), 6);
}

}  // namespace
}  // namespace quenlo
