// The Live View's rules, with no window: the value scale, the table and its copy, and the plot's
// lines and readout over a small acquisition, and the display a window paints: its pictures,
// what its controls repaint and where the mouse puts the cursor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "forms/LiveViewDisplay.h"
#include "forms/LiveViewRules.h"
#include "support/FakeClock.h"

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

// The display as a window uses it: what each control repaints, where the mouse puts the cursor,
// and the plot's picture for a control of 300 x 120 pixels. Inside it the plot is 98 high (18 for
// the readout and 4 between), so the data area is x 60 to 295 and y 4 to 79.
class LiveViewDisplayTest : public ::testing::Test {
  protected:
    LiveViewData data;
    ChannelTable channels = DefaultChannels;
    RegionalSettings regional;
    test::FakeClock clock;
    LiveViewDisplay display{data, channels, regional, clock};
};

TEST_F(LiveViewDisplayTest, EachControlRepaintsItsPart) {
    const LiveViewRepaint table{true, false}, plot{false, true}, none{};
    EXPECT_EQ(display.TraceTicked(9, true), plot);
    EXPECT_TRUE(display.Choices().Ticked[9]);
    EXPECT_EQ(display.SpanChosen(0), plot);
    EXPECT_EQ(display.HoldScaleClicked(true), plot);
    EXPECT_TRUE(display.Choices().Scale.Hold);
    EXPECT_EQ(display.ResetClicked(), table);
    EXPECT_EQ(display.TraceTicked(ChannelCount, true), none);

    clock.tick = 1000;
    EXPECT_EQ(display.Refresh(false, true), none) << "a hidden window paints nothing";
    EXPECT_EQ(display.Refresh(true, true), (LiveViewRepaint{true, true}));
    clock.tick = 1100;
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    EXPECT_EQ(display.Refresh(true), none) << "new data, but within a quarter of a second";
    clock.tick = 1250;
    EXPECT_EQ(display.Refresh(true), (LiveViewRepaint{true, true})) << "by the clock handed in";
}

TEST_F(LiveViewDisplayTest, TheMouseMovesTheCursorOnlyOverTheDataArea) {
    struct Case {
        int x;
        std::optional<int> cursor;
    } cases[] = {{59, std::nullopt}, {60, 0}, {295, 235}, {296, 235}, {10, 235}, {61, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        display.PlotPointed(c.x, 300, 120);
        EXPECT_EQ(display.Choices().Cursor, c.cursor);
    }
    display.CursorStepped(1, 300, 120);
    EXPECT_EQ(display.Choices().Cursor, 2);
}

TEST_F(LiveViewDisplayTest, ThePlotsPictureInPaintingOrder) {
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    std::array<double, ChannelCount> values{};
    for (uint32_t t = 100; t <= 600; t += 100) data.TakeRecord(t, {2026, 3, 5, 9, 7, 0}, values);
    display.PlotPointed(100, 300, 120);
    const Picture picture = display.PlotToPaint(300, 120);
    std::string kinds;
    for (const PictureStep& step : picture) kinds += "FOLTC"[step.index()];
    // Face, data area, grid, frame, the axes' texts, clip, one trace, cursor, unclip, readout.
    EXPECT_THAT(kinds, ::testing::MatchesRegex("FFLOT+CLLCT"));
    const auto& face = std::get<FillBox>(picture[0]);
    EXPECT_EQ(face.At, (Rect{0, 0, 300, 120}));
    EXPECT_EQ(face.Colour, WindowFaceInk);
    const auto& area = std::get<FillBox>(picture[1]);
    EXPECT_EQ(area.At, (Rect{60, 4, 236, 76}));
    EXPECT_EQ(area.Colour, OwnInk(White));
    for (const PlotLine& l : std::get<LineSet>(picture[2]).Lines) {
        SCOPED_TRACE(l.X1);
        EXPECT_TRUE((l.X1 == 60 && l.X2 == 295) || (l.Y1 == 4 && l.Y2 == 79)) << "end to end";
    }
    EXPECT_EQ(std::get<OutlineBox>(picture[3]).At, (Rect{59, 3, 238, 78}));
    const size_t clip = kinds.find('C');
    EXPECT_EQ(std::get<ClipTo>(picture[clip]).At, (Rect{60, 4, 236, 76}));
    const auto& cursor = std::get<LineSet>(picture[clip + 2]);
    EXPECT_TRUE(cursor.Dotted);
    EXPECT_EQ(cursor.Lines, (std::vector<PlotLine>{{100, 4, 100, 79}}));
    EXPECT_FALSE(std::get<ClipTo>(picture[clip + 3]).At);
    const auto& readout = std::get<TextBox>(picture.back());
    EXPECT_EQ(readout.At, (Rect{0, 102, 300, 18}));
    EXPECT_EQ(readout.Text.substr(0, 8), "09:07:00");
}

TEST_F(LiveViewDisplayTest, TheTablesPictureHoldsEveryFigureInItsBox) {
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    std::array<double, ChannelCount> values{};
    values[12] = -1.5;
    data.TakeRecord(100, {2026, 3, 5, 9, 7, 1}, values);
    regional.DecimalSeparator = ',';
    const Picture picture = display.TableToPaint();
    auto textAt = [&](const Rect& at) -> std::string {
        for (const PictureStep& step : picture)
            if (const auto* text = std::get_if<TextBox>(&step); text && text->At == at)
                return text->Text;
        return "(none)";
    };
    EXPECT_EQ(textAt(liveview::LatestLabel), "Latest record: 09:07:01");
    EXPECT_EQ(textAt(liveview::Figure(0, 3)), "Mean");
    EXPECT_EQ(textAt(liveview::Figure(13, 0)), "-1,5000000");
    EXPECT_EQ(textAt(liveview::Heading(1)), "LVDT1");
    const auto& swatch = std::get<FillBox>(picture[6 + 6 * 12]);
    EXPECT_EQ(swatch.At, liveview::Swatch(12));
    EXPECT_EQ(swatch.Colour, OwnInk(TraceColours[12]));
}

}  // namespace
}  // namespace quenlo
