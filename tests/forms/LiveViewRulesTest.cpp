// The Live View's rules, with no window: the value scale, the table and its copy, and the plot's
// lines and readout over a small acquisition, and the display a window paints: its pictures,
// what its controls repaint and where the mouse puts the cursor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>

#include "forms/LiveViewDisplay.h"
#include "forms/LiveViewRules.h"
#include "forms/PlotRenderer.h"
#include "support/FakeClock.h"

namespace quenlo {
namespace {

// The plot fitted and painted, as a window does it.
PlotPicture Draw(const LiveViewData& view, const ChannelTable& channels, PlotChoices& choices,
                 int width, int height) {
    const PlotFrame frame = FitPlot(view.Store(), choices, width, height, '.');
    return PaintPlot(view.Store(), view.Started(), channels, choices, frame, '.');
}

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
    const std::string copy = TableCopyText(rows, LiveViewHeadings);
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
    PlotChoices choices;
    choices.ChooseSpan(0);
    choices.Cursor = 100;
    const int width = 600, height = 232;
    const auto picture = Draw(view, channels, choices, width, height);
    ASSERT_EQ(picture.Lanes.size(), 1u);
    const Rect area = picture.Lanes[0].Area;
    EXPECT_EQ(area, plot::PlotArea(width, height));
    // The spike reaches the top of the axis, which took it in with its margin; the rest lies low.
    const auto& lines = picture.Lanes[0].Traces.at(0).Lines;
    auto topOf = [](const PlotLine& l) { return std::min(l.Y1, l.Y2); };
    int top = area.Top + area.Height, spikes = 0;
    for (const PlotLine& l : lines) {
        top = std::min(top, topOf(l));
        if (l.X1 == l.X2 && topOf(l) < area.Top + area.Height / 4) ++spikes;
    }
    EXPECT_EQ(choices.Scales[0].Low(), 0.0);
    EXPECT_EQ(choices.Scales[0].High(), 11.0);
    EXPECT_EQ(top,
              area.Top + static_cast<int>(std::lround((11.0 - 10.0) / 11.0 * (area.Height - 1))));
    EXPECT_EQ(spikes, 1) << "one column holds the spike";
    EXPECT_EQ(picture.CursorX, area.Left + 100);
    EXPECT_FALSE(picture.TimeLabels.empty());
    EXPECT_EQ(picture.TimeLabels.front().Text.size(), 8u);  // HH:MM:SS at a one-minute span
    EXPECT_EQ(picture.Readout.substr(0, 8), "09:07:11");    // a tenth of the minute on
    EXPECT_NE(picture.Readout.find("LVDT1 1.0000000"), std::string::npos) << picture.Readout;
    EXPECT_EQ(picture.State, "Following the latest record");
    EXPECT_EQ(picture.Resolution, "") << "a column holds one record";
}

// A NaN or an infinity is never drawn as a number: its column has a mark at the lane's edge (the
// top for +INF, the bottom for -INF, both for a NaN), the numbers around it keep their axis, and
// no line leaves the lane. The table says NAN wherever a record holds one.
TEST_F(LiveViewPlotTest, AValueThatIsNotANumberIsAMarkAtTheLanesEdge) {
    view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    for (uint32_t t = 100; t <= 60'000; t += 100)
        Record(t, t == 20'000   ? NAN
                  : t == 30'000 ? INFINITY
                  : t == 40'000 ? -INFINITY
                                : 1.0 + t / 60'000.0);
    PlotChoices choices;
    choices.ChooseSpan(0);
    const auto picture = Draw(view, channels, choices, 600, 232);
    ASSERT_EQ(picture.Lanes.size(), 1u);
    const Rect area = picture.Lanes[0].Area;
    const int top = area.Top, bottom = area.Top + area.Height - 1;
    EXPECT_GT(choices.Scales[0].Low(), 0.5);  // the axis is the numbers'
    EXPECT_LT(choices.Scales[0].High(), 2.5);
    std::map<int, std::vector<std::pair<int, int>>> marks;  // x: (y1, y2) of short lines at an edge
    for (const PlotLine& l : picture.Lanes[0].Traces.at(0).Lines) {
        EXPECT_GE(std::min(l.Y1, l.Y2), top);
        EXPECT_LE(std::max(l.Y1, l.Y2), bottom);
        if (l.X1 == l.X2 && (std::min(l.Y1, l.Y2) == top || std::max(l.Y1, l.Y2) == bottom) &&
            std::abs(l.Y2 - l.Y1) == 3)
            marks[l.X1].push_back({std::min(l.Y1, l.Y2), std::max(l.Y1, l.Y2)});
    }
    auto columnOf = [&](uint32_t t) {
        return area.Left + static_cast<int>((t - 0) * area.Width / 60'100);
    };
    ASSERT_EQ(marks.size(), 3u);
    const auto at = [&](uint32_t t) {
        // The mark's column is the record's, or one beside it at most.
        for (int x = columnOf(t) - 1; x <= columnOf(t) + 1; ++x)
            if (marks.count(x)) return marks[x];
        return std::vector<std::pair<int, int>>{};
    };
    EXPECT_EQ(at(20'000), (std::vector<std::pair<int, int>>{{top, top + 3}, {bottom - 3, bottom}}));
    EXPECT_EQ(at(30'000), (std::vector<std::pair<int, int>>{{top, top + 3}}));
    EXPECT_EQ(at(40'000), (std::vector<std::pair<int, int>>{{bottom - 3, bottom}}));
    const auto rows = ValueTable(view, channels, '.');
    EXPECT_EQ(rows[0].Figures[1], "NAN");
    EXPECT_EQ(rows[0].Figures[2], "NAN");
    EXPECT_EQ(rows[0].Figures[3], "NAN");
}

TEST_F(LiveViewPlotTest, TheCursorStepsWithinTheDataArea) {
    EXPECT_EQ(StepCursor(std::nullopt, -1, 536), 535);
    EXPECT_EQ(StepCursor(0, -1, 536), 0);
    EXPECT_EQ(StepCursor(535, 1, 536), 535);
    EXPECT_EQ(StepCursor(5, 1, 536), 6);
}

// The lanes of 1 to 13 traces in a data area 194 pixels high: the heights a brute force gives,
// each within a pixel of the others, three pixels apart, filling the area exactly.
TEST(LiveViewLanesTest, EveryTraceHasALaneOfEqualHeight) {
    const Rect area{60, 20, 500, 194};
    for (int count = 1; count <= ChannelCount; ++count) {
        SCOPED_TRACE(count);
        const std::vector<Rect> lanes = LaneAreas(area, count);
        ASSERT_EQ(lanes.size(), static_cast<size_t>(count));
        int shortest = area.Height, tallest = 0, top = area.Top;
        for (const Rect& lane : lanes) {
            EXPECT_EQ(lane.Top, top);
            EXPECT_EQ(lane.Left, 60);
            EXPECT_EQ(lane.Width, 500);
            shortest = std::min(shortest, lane.Height);
            tallest = std::max(tallest, lane.Height);
            top += lane.Height + 3;
        }
        EXPECT_LE(tallest - shortest, 1);
        EXPECT_EQ(top - 3, area.Top + area.Height) << "the last lane ends at the bottom";
        EXPECT_GE(shortest, (194 - 3 * 12) / 13) << "13 lanes still fit at the design size";
    }
}

// Lanes whose labels differ in width: the widest decides the label column, the same for every
// lane, so their left edges line up.
TEST_F(LiveViewPlotTest, TheLanesLeftEdgesLineUpWhateverTheirLabels) {
    view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    for (uint32_t t = 100; t <= 6000; t += 100) {
        std::array<double, ChannelCount> values{};
        values[0] = t / 1000.0;        // labels such as "2"
        values[9] = -123456789.0 - t;  // labels such as "-123460000"
        view.TakeRecord(t, {2026, 3, 5, 9, 7, 0}, values);
    }
    PlotChoices choices;
    choices.SetTicked(9, true);
    const auto picture = Draw(view, channels, choices, 600, 232);
    ASSERT_EQ(picture.Lanes.size(), 2u);
    size_t widest = 0;
    for (const PlotLane& lane : picture.Lanes)
        for (const AxisLabel& label : lane.ValueLabels)
            widest = std::max(widest, label.Text.size());
    ASSERT_GE(widest, 10u) << "a label wider than the narrowest column holds";
    const int left = static_cast<int>(widest) * 6 + 8;
    EXPECT_EQ(picture.Lanes[0].Area.Left, left);
    EXPECT_EQ(picture.Lanes[1].Area.Left, left);
    EXPECT_EQ(picture.Lanes[0].Channel, 0);
    EXPECT_EQ(picture.Lanes[1].Channel, 9);

    choices.SetOverlay(true);
    const auto overlay = Draw(view, channels, choices, 600, 232);
    ASSERT_EQ(overlay.Lanes.size(), 1u);
    EXPECT_EQ(overlay.Lanes[0].Channel, -1);
    EXPECT_EQ(overlay.Lanes[0].Traces.size(), 2u) << "both traces on one axis";
}

// The readout far back, where the store holds only minima and maxima, and the resolution said
// where a column holds more than one record.
TEST_F(LiveViewPlotTest, FarBackTheReadoutGivesTheColumnsRangeAndTheResolutionIsSaid) {
    view.AcquisitionStarted(0, {2026, 3, 5, 0, 0, 0});
    // A day at one second: the first hours are beyond the store's 65,536 full records.
    std::array<double, ChannelCount> values{};
    for (uint32_t t = 1000; t <= 86'400'000; t += 1000) {
        values[0] = (t / 1000) % 2 ? 1.0 : 3.0;
        view.TakeRecord(t, {2026, 3, 5, 0, 0, 0}, values);
    }
    PlotChoices choices;
    choices.ChooseSpan(0);  // a minute
    choices.Navigation.GoToStart(ExtentOf(view.Store()));
    choices.Cursor = 300;
    const auto picture = Draw(view, channels, choices, 600, 232);
    EXPECT_THAT(picture.Readout, ::testing::HasSubstr("LVDT1 min 1.0000000 \u2026 max 3.0000000"));
    EXPECT_EQ(picture.State, "Stopped at 00:01:00 (End follows again)");
    EXPECT_THAT(picture.Resolution, ::testing::StartsWith("One column: "));

    choices.Navigation.Follow();
    const auto latest = Draw(view, channels, choices, 600, 232);
    EXPECT_THAT(latest.Readout, ::testing::EndsWith(".0000000")) << "a record's own value";
    EXPECT_THAT(latest.Readout, ::testing::Not(::testing::HasSubstr("min")));
    EXPECT_EQ(latest.Resolution, "") << "the last minute, a record a column or fewer";
}

// Two days at ten seconds since Acquire: the labels date each midnight, and the readout says the
// day of the record at the cursor.
TEST_F(LiveViewPlotTest, OverMoreThanADayTheLabelsAndTheReadoutSayTheDate) {
    view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    for (uint32_t t = 10'000; t <= 172'800'000; t += 10'000) Record(t, 1.0);
    PlotChoices choices;
    choices.ChooseSpan(static_cast<int>(PlotSpans.size()) - 1);
    choices.Cursor = 10'000;  // beyond the last column: kept at it
    const auto picture = Draw(view, channels, choices, 600, 232);
    std::vector<std::string> labels;
    for (const AxisLabel& label : picture.TimeLabels) labels.push_back(label.Text);
    EXPECT_EQ(labels, (std::vector<std::string>{"12:00", "03/06", "12:00", "03/07"}));
    // The last of 536 columns over 48 hours is centred 47:57:18.8 on: the record of 47:57:20.
    EXPECT_THAT(picture.Readout, ::testing::StartsWith("03/07 09:04:20   LVDT1 1.0000000"));
    EXPECT_EQ(choices.Cursor, picture.Area.Width - 1) << "the fit kept the cursor in the area";
}

// The display as a window uses it: what each control repaints, where the mouse puts the cursor,
// and the plot's picture for a control of 300 x 120 pixels. Inside it the plot is 98 high (18 for
// the readout and 4 between), so the data area is x 60 to 295 and, under the 16 pixels of the
// line that says what the plot shows and 4 more, y 20 to 79.
class LiveViewDisplayTest : public ::testing::Test {
  protected:
    LiveViewData data;
    ChannelTable channels = DefaultChannels;
    RegionalSettings regional;
    test::FakeClock clock;
    LiveViewDisplay display{data, channels, regional, clock};
};

TEST_F(LiveViewDisplayTest, EachControlRepaintsItsPart) {
    const PlotRepaint table{true, false}, plot{false, true}, none{};
    EXPECT_EQ(display.TraceTicked(9, true), plot);
    EXPECT_TRUE(display.Choices().Ticked[9]);
    EXPECT_EQ(display.SpanChosen(0), plot);
    EXPECT_EQ(display.HoldScaleClicked(true), plot);
    EXPECT_TRUE(display.Choices().HoldScale);
    EXPECT_TRUE(display.Choices().Scales[12].Hold) << "every lane holds";
    EXPECT_EQ(display.OverlayClicked(true), plot);
    EXPECT_EQ(display.FollowClicked(), plot);
    EXPECT_EQ(display.ResetClicked(), table);
    EXPECT_EQ(display.TraceTicked(ChannelCount, true), none);

    clock.tick = 1000;
    EXPECT_EQ(display.Refresh(false, true), none) << "a hidden window paints nothing";
    EXPECT_EQ(display.Refresh(true, true), (PlotRepaint{true, true}));
    clock.tick = 1100;
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    EXPECT_EQ(display.Refresh(true), none) << "new data, but within a quarter of a second";
    clock.tick = 1250;
    EXPECT_EQ(display.Refresh(true), (PlotRepaint{true, true})) << "by the clock handed in";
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
    display.KeyPressed(PlotKey::Right, 300, 120);
    EXPECT_EQ(display.Choices().Cursor, 2);
}

// An hour at 0.1 s, a one-minute span, in a control of 600 x 250 pixels whose data area is
// 536 columns wide (x 60 to 595): what the mouse and the keys make of the window.
TEST_F(LiveViewDisplayTest, TheMouseAndTheKeysMoveThroughTheRun) {
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 0, 0});
    std::array<double, ChannelCount> values{};
    for (uint32_t t = 100; t <= 3'600'000; t += 100)
        data.TakeRecord(t, {2026, 3, 5, 9, 0, 0}, values);
    display.SpanChosen(0);
    constexpr int W = 600, H = 250;
    const PlotWindow latest{3'540'000, 3'600'000};
    struct Case {
        const char* what;
        std::function<void(LiveViewDisplay&)> move;
        PlotWindow window;
    } cases[] = {
        {"Page Up: a width back",
         [](LiveViewDisplay& d) { d.KeyPressed(PlotKey::PageUp, W, H); },
         {3'480'000, 3'540'000}},
        {"Page Down from the latest: nowhere further",
         [](LiveViewDisplay& d) { d.KeyPressed(PlotKey::PageDown, W, H); }, latest},
        {"Home: the start",
         [](LiveViewDisplay& d) { d.KeyPressed(PlotKey::Home, W, H); },
         {0, 60'000}},
        {"- about the middle: twice as wide, the middle kept",
         [](LiveViewDisplay& d) { d.KeyPressed(PlotKey::ZoomOut, W, H); },
         {3'480'000, 3'600'000}},
        // The cursor's column 268 of 536 lies at 30,055.97 ms of the minute: 3,570,056 ms.
        {"+ about the cursor",
         [](LiveViewDisplay& d) {
             d.PlotPointed(60 + 268, W, H);
             d.KeyPressed(PlotKey::ZoomIn, W, H);
         },
         {3'555'028, 3'585'028}},
        // Dragged 134 columns to the right: a quarter of the width, 15,000 ms, back in time.
        {"a drag to the right goes back",
         [](LiveViewDisplay& d) {
             d.DragStarted(300, W, H);
             d.Dragged(434, W, H);
             d.DragEnded();
         },
         {3'525'000, 3'585'000}},
        {"Shift and the wheel away: a tenth back",
         [](LiveViewDisplay& d) { d.WheelTurned(300, 1, true, W, H); },
         {3'534'000, 3'594'000}},
        // The wheel a notch away over the last column: 0.8 of the width, still following.
        {"the wheel at the right edge zooms in, still following",
         [](LiveViewDisplay& d) { d.WheelTurned(595, 1, false, W, H); },
         {3'552'000, 3'600'000}},
        {"End after a move: the latest again",
         [](LiveViewDisplay& d) {
             d.KeyPressed(PlotKey::PageUp, W, H);
             d.KeyPressed(PlotKey::End, W, H);
         },
         latest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveViewDisplay moved{data, channels, regional, clock};
        moved.SpanChosen(0);
        moved.PlotToPaint(W, H);  // as painted: the data area the mouse is tested against
        c.move(moved);
        EXPECT_EQ(moved.Window(), c.window);
    }
}

TEST_F(LiveViewDisplayTest, ThePlotsPictureInPaintingOrder) {
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    std::array<double, ChannelCount> values{};
    for (uint32_t t = 100; t <= 600; t += 100) data.TakeRecord(t, {2026, 3, 5, 9, 7, 0}, values);
    display.PlotPointed(100, 300, 120);
    const Picture picture = display.PlotToPaint(300, 120);
    std::string kinds;
    for (const PictureStep& step : picture) kinds += "FOLTC"[step.index()];
    // Face, what it shows, the lane, grid, frame, the axes' texts, clip, the trace and its heading,
    // cursor, unclip, readout.
    EXPECT_THAT(kinds, ::testing::MatchesRegex("FTTFLOT+CLTLCT"));
    const auto& face = std::get<FillBox>(picture[0]);
    EXPECT_EQ(face.At, (Rect{0, 0, 300, 120}));
    EXPECT_EQ(face.Colour, WindowFaceInk);
    EXPECT_EQ(std::get<TextBox>(picture[1]).Text, "Following the latest record");
    const auto& area = std::get<FillBox>(picture[3]);
    EXPECT_EQ(area.At, (Rect{60, 20, 236, 60}));
    EXPECT_EQ(area.Colour, OwnInk(White));
    for (const PlotLine& l : std::get<LineSet>(picture[4]).Lines) {
        SCOPED_TRACE(l.X1);
        EXPECT_TRUE((l.X1 == 60 && l.X2 == 295) || (l.Y1 == 20 && l.Y2 == 79)) << "end to end";
    }
    EXPECT_EQ(std::get<OutlineBox>(picture[5]).At, (Rect{59, 19, 238, 62}));
    const size_t clip = kinds.find('C');
    EXPECT_EQ(std::get<ClipTo>(picture[clip]).At, (Rect{60, 20, 236, 60}));
    const auto& heading = std::get<TextBox>(picture[clip + 2]);
    EXPECT_EQ(heading.Text, "LVDT1");
    EXPECT_EQ(heading.Colour, OwnInk(TraceColours[0]));
    const auto& cursor = std::get<LineSet>(picture[clip + 3]);
    EXPECT_EQ(cursor.Style, Stroke::Dotted);
    EXPECT_EQ(cursor.Lines, (std::vector<PlotLine>{{100, 20, 100, 79}}));
    EXPECT_FALSE(std::get<ClipTo>(picture[clip + 4]).At);
    const auto& readout = std::get<TextBox>(picture.back());
    EXPECT_EQ(readout.At, (Rect{0, 102, 300, 18}));
    // Column 40 of 236 over ten minutes: 102,966 ms in, where no record is.
    EXPECT_EQ(readout.Text, "09:08:42   LVDT1 none");
}

// The value labels are made when the plot is fitted; a regional separator changed since is in
// the next picture all the same, fitted or not since.
TEST_F(LiveViewDisplayTest, ARegionalSeparatorChangedSinceTheFitIsInTheValueLabels) {
    data.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    std::array<double, ChannelCount> values{};
    for (uint32_t t = 100; t <= 600; t += 100) {
        values[0] = t / 1000.0;
        data.TakeRecord(t, {2026, 3, 5, 9, 7, 0}, values);
    }
    display.Fit(300, 120);
    regional.DecimalSeparator = ',';
    std::vector<std::string> labels;
    for (const PictureStep& step : display.PlotToPaint(300, 120))
        if (const auto* text = std::get_if<TextBox>(&step);
            text && std::regex_match(text->Text, std::regex("-?[0-9]+[.,][0-9]+")))
            labels.push_back(text->Text);
    ASSERT_FALSE(labels.empty());
    for (const std::string& label : labels) EXPECT_NE(label.find(','), std::string::npos) << label;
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
