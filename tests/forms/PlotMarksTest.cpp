// What the plot and the table mark beside the data: limits, alarms' looks, events and alarms'
// spans, as the picture steps a painter gets, at the pixel worked out by hand.
//
// The fixture: a minute of LVDT1 at 1.0 with one record of 10.0, in a plot control of 300 x 120
// pixels at the one-minute span. Its data area is x 60 to 295 (236 columns over the window
// 0 to 60,000 ms, so a time t lies in column t * 236 / 60000) and y 20 to 79; the data from 1 to
// 10 give an axis from 0 to 11 (a tenth of the range either side, out to whole steps of 1), so a
// value v lies at row 20 + (11 - v) / 11 * 59, rounded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "forms/LiveViewDisplay.h"
#include "forms/PlotMarks.h"
#include "support/FakeClock.h"

namespace quenlo {
namespace {

constexpr int Width = 300, Height = 120;

class PlotMarksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (LiveViewData* view : {&data, &plain}) {
            view->AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
            for (uint32_t t = 100; t <= 60'000; t += 100) {
                std::array<double, ChannelCount> values{};
                values[0] = t == 30'000 ? 10.0 : 1.0;
                view->TakeRecord(t, {2026, 3, 5, 9, 7, static_cast<int>(t / 1000 % 60)}, values);
            }
        }
        for (LiveViewDisplay* shown : {&display, &unmarked}) {
            shown->SpanChosen(0);
            shown->Fit(Width, Height);
        }
    }

    Picture Plot() const { return display.PlotToPaint(Width, Height); }

    // The lines of every step of one colour and stroke, in order.
    static std::vector<PlotLine> LinesOf(const Picture& picture, Rgb colour, Stroke stroke) {
        std::vector<PlotLine> lines;
        for (const PictureStep& step : picture)
            if (const auto* set = std::get_if<LineSet>(&step);
                set && set->Colour == OwnInk(colour) && set->Style == stroke)
                lines.insert(lines.end(), set->Lines.begin(), set->Lines.end());
        return lines;
    }
    static std::vector<Rect> BoxesOf(const Picture& picture, Rgb colour) {
        std::vector<Rect> boxes;
        for (const PictureStep& step : picture)
            if (const auto* box = std::get_if<FillBox>(&step); box && box->Colour == OwnInk(colour))
                boxes.push_back(box->At);
        return boxes;
    }
    static PlotMarks EventsAt(std::vector<PlotEvent> events) {
        PlotMarks marks;
        marks.Events = std::move(events);
        return marks;
    }

    ChannelTable channels = DefaultChannels;
    RegionalSettings regional;
    test::FakeClock clock;
    LiveViewData data, plain;
    LiveViewDisplay display{data, channels, regional, clock};
    LiveViewDisplay unmarked{plain, channels, regional, clock};  // never given any marks
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A limit the axis holds is a dashed line across the lane at its row; one beyond it a bar at the
// lane's right end, on the edge it lies beyond (x 288 to 295, 3 rows). The axis keeps following
// the data whatever the limits: a limit at 1e9 must not flatten the trace.
TEST_F(PlotMarksTest, ALimitIsADashedLineAtItsRowOrABarAtTheEdgeBeyondWhichItLies) {
    struct Case {
        const char* what;
        std::optional<double> low, high;
        std::vector<PlotLine> lines;
        std::vector<Rect> beyond;
    } cases[] = {
        {"both inside: 20 + 6.6 / 11 * 59 and 20 + 2.2 / 11 * 59",
         4.4,
         8.8,
         {{60, 55, 295, 55}, {60, 32, 295, 32}},
         {}},
        {"at the axis's top itself: its top row", std::nullopt, 11.0, {{60, 20, 295, 20}}, {}},
        {"at its bottom itself", 0.0, std::nullopt, {{60, 79, 295, 79}}, {}},
        {"far above the axis", std::nullopt, 1e9, {}, {{288, 20, 8, 3}}},
        {"a hair above", std::nullopt, 11.000001, {}, {{288, 20, 8, 3}}},
        {"below the axis", -5.0, std::nullopt, {}, {{288, 77, 8, 3}}},
        {"one each side", -5.0, 12.0, {}, {{288, 77, 8, 3}, {288, 20, 8, 3}}},
        {"no number, an infinity: none", NaN, Inf, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotMarks marks;
        marks.Low[0] = c.low;
        marks.High[0] = c.high;
        marks.Low[3] = 5.0;  // a channel with no lane draws nothing
        display.SetMarks(marks);
        const Picture picture = Plot();
        EXPECT_EQ(LinesOf(picture, plot::LimitColour, Stroke::Dashed), c.lines);
        EXPECT_EQ(BoxesOf(picture, plot::LimitColour), c.beyond);
        EXPECT_EQ(display.Choices().Scales[0].Low(), 0.0);
        EXPECT_EQ(display.Choices().Scales[0].High(), 11.0) << "the axis follows the data alone";
    }
}

// An event is a tick across the time axis's line (y 77 to 83 about the frame at 80) at its
// column, and one of a channel also a tick up from its lane's bottom (y 74 to 79). Column 59
// holds 15,000 to 15,254 ms; column 60 begins at 15,255 (60 * 60000 / 236 = 15,254.2).
TEST_F(PlotMarksTest, AnEventIsATickAtItsColumnAndAColumnOfManyIsOne) {
    struct Case {
        const char* what;
        std::vector<PlotEvent> events;
        std::vector<PlotLine> axis, lane;
    } cases[] = {
        {"one of LVDT1", {{15'000, 0, "a"}}, {{119, 77, 119, 83}}, {{119, 74, 119, 79}}},
        {"three in column 59, one at the start of 60, out of order",
         {{15'255, 0, "d"}, {15'254, 0, "c"}, {15'000, 0, "a"}, {15'100, -1, "b"}},
         {{119, 77, 119, 83}, {120, 77, 120, 83}},
         {{119, 74, 119, 79}, {120, 74, 120, 79}}},
        {"of no channel and of one without a lane: the axis only",
         {{0, -1, "start"}, {30'000, 1, "LVDT2"}},
         {{60, 77, 60, 83}, {178, 77, 178, 83}},
         {}},
        {"at the window's right edge: the last column",
         {{60'000, 0, "end"}},
         {{295, 77, 295, 83}},
         {{295, 74, 295, 79}}},
        {"before and after the window: none", {{-1, 0, "before"}, {60'001, 0, "after"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.SetMarks(EventsAt(c.events));
        const Picture picture = Plot();
        const std::vector<PlotLine> ticks = LinesOf(picture, plot::EventColour, Stroke::Solid);
        std::vector<PlotLine> axis, lane;
        for (const PlotLine& l : ticks) (l.Y2 > 79 ? axis : lane).push_back(l);
        EXPECT_EQ(axis, c.axis);
        EXPECT_EQ(lane, c.lane);
    }
}

// The readout with the cursor at column 100 (x 160) says the events of the nearest column no more
// than three away. Columns: 26,000 ms is 102, 26,100 also 102, 26,300 is 103, 26,554 is 104,
// 30,600 is 120.
TEST_F(PlotMarksTest, TheReadoutSaysTheNearestEventsTextAndNotOneFarAway) {
    const std::string values = "09:07:25   LVDT1 1.0000000";
    struct Case {
        const char* what;
        std::vector<PlotEvent> events;
        std::string readout;
    } cases[] = {
        {"two columns away, not the one twenty away",
         {{26'000, 0, "14:03:05 AIM3 above 3000"}, {30'600, -1, "far"}},
         values + "   14:03:05 AIM3 above 3000"},
        {"only twenty away: nothing", {{30'600, -1, "far"}}, values},
        {"three away: said", {{26'300, -1, "three"}}, values + "   three"},
        {"four away: not", {{26'554, -1, "four"}}, values},
        {"the nearer of two", {{26'300, -1, "three"}, {26'000, -1, "two"}}, values + "   two"},
        {"both of the nearest column", {{26'000, -1, "a"}, {26'100, 2, "b"}}, values + "   a   b"},
    };
    display.PlotPointed(160, Width, Height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.SetMarks(EventsAt(c.events));
        const Picture picture = Plot();
        EXPECT_EQ(std::get<TextBox>(picture.back()).Text, c.readout);
    }
}

// A band fills its columns of the lane, behind the grid and the trace, clipped to the window:
// 15,255 to 30,000 ms is columns 60 to 118; 50,000 on is 196 to the last, 235; up to 5,000 is 0
// to 19.
TEST_F(PlotMarksTest, ABandFillsItsColumnsBehindTheTraceClippedToTheWindow) {
    struct Case {
        const char* what;
        PlotBand band;
        std::vector<Rect> boxes;
    } cases[] = {
        {"inside", {0, 15'255, 30'000}, {{120, 20, 59, 60}}},
        {"beyond the right edge", {0, 50'000, 90'000}, {{256, 20, 40, 60}}},
        {"from before the start", {0, -1'000, 5'000}, {{60, 20, 20, 60}}},
        {"within one column", {0, 15'000, 15'100}, {{119, 20, 1, 60}}},
        {"after the window", {0, 70'000, 80'000}, {}},
        {"of a channel without a lane", {4, 0, 60'000}, {}},
        {"ending before it begins", {0, 30'000, 20'000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotMarks marks;
        marks.Bands = {c.band};
        display.SetMarks(marks);
        const Picture picture = Plot();
        EXPECT_EQ(BoxesOf(picture, plot::BandColour), c.boxes);
        if (c.boxes.empty()) continue;
        size_t band = 0, grid = 0, trace = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            if (const auto* box = std::get_if<FillBox>(&picture[i]))
                if (box->Colour == OwnInk(plot::BandColour)) band = i;
            if (const auto* set = std::get_if<LineSet>(&picture[i])) {
                if (set->Colour == OwnInk(plot::GridColour)) grid = i;
                if (set->Colour == OwnInk(TraceColours[0])) trace = i;
            }
        }
        EXPECT_LT(band, grid);
        EXPECT_LT(grid, trace);
    }
}

// An alarm's look colours its channel's heading in the table (the heading's box filled) and in
// its lane (a box behind the caption at x 62, as wide as "LVDT1" and 4 more).
TEST_F(PlotMarksTest, AnAlarmsLookColoursTheTablesAndTheLanesHeading) {
    struct Case {
        AlarmLook look;
        std::optional<Rgb> fill;
        Ink text;  // in the table
        Ink lane;
    } cases[] = {
        {AlarmLook::None, std::nullopt, WindowTextInk, OwnInk(TraceColours[0])},
        {AlarmLook::Active, Rgb{192, 0, 0}, OwnInk(White), OwnInk(White)},
        {AlarmLook::Returned, Rgb{255, 192, 0}, OwnInk(Black), OwnInk(Black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.look));
        PlotMarks marks;
        marks.Looks[0] = c.look;
        display.SetMarks(marks);
        const Picture table = display.TableToPaint();
        std::vector<Ink> fills;
        for (const PictureStep& step : table) {
            if (const auto* box = std::get_if<FillBox>(&step);
                box && box->At == liveview::Heading(1))
                fills.push_back(box->Colour);
            const auto* text = std::get_if<TextBox>(&step);
            if (text && text->Text == "LVDT2") {
                EXPECT_EQ(text->Colour, WindowTextInk) << "the other rows as ever";
            }
            if (text && text->At == liveview::Heading(1)) {
                EXPECT_EQ(text->Colour, c.text);
            }
        }
        EXPECT_EQ(fills, c.fill ? std::vector<Ink>{OwnInk(*c.fill)} : std::vector<Ink>{});

        const Picture plot = Plot();
        for (size_t i = 1; i < plot.size(); ++i) {
            const auto* text = std::get_if<TextBox>(&plot[i]);
            if (!text || text->Text != "LVDT1") continue;
            EXPECT_EQ(text->Colour, c.lane);
            const auto* box = std::get_if<FillBox>(&plot[i - 1]);
            if (c.fill) {
                ASSERT_TRUE(box);
                EXPECT_EQ(box->At, (Rect{62, 20, 34, 16}));
                EXPECT_EQ(box->Colour, OwnInk(*c.fill));
            } else {
                EXPECT_FALSE(box);
            }
        }
    }
}

// What the window repaints for new marks: the table for a look, the plot for what it draws.
TEST_F(PlotMarksTest, NewMarksRepaintWhatTheyChange) {
    struct Step {
        const char* what;
        void (*change)(PlotMarks&);
        PlotRepaint repaint;
    } steps[] = {
        {"the same: nothing", [](PlotMarks&) {}, {false, false}},
        {"LVDT1 active: its row and its lane",
         [](PlotMarks& m) { m.Looks[0] = AlarmLook::Active; },
         {true, true}},
        {"AIM3, without a lane, active: its row",
         [](PlotMarks& m) { m.Looks[9] = AlarmLook::Active; },
         {true, false}},
        {"a limit", [](PlotMarks& m) { m.High[0] = 8.0; }, {false, true}},
        {"an event",
         [](PlotMarks& m) {
             m.Events.push_back({100, -1, "note"});
         },
         {false, true}},
        {"a band",
         [](PlotMarks& m) {
             m.Bands.push_back({0, 100, 200});
         },
         {false, true}},
    };
    PlotMarks marks;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(marks);
        EXPECT_EQ(display.SetMarks(marks), step.repaint);
        EXPECT_EQ(display.Marks(), marks);
    }
}

// Marks that draw nothing here (none at all, or none in what is shown) leave both pictures
// exactly as a display that was never given any paints them.
TEST_F(PlotMarksTest, WithoutMarksInViewThePicturesAreAsEver) {
    PlotMarks elsewhere;
    elsewhere.Events = {{70'000, 0, "later"}};
    elsewhere.Bands = {{4, 0, 60'000}, {0, 61'000, 62'000}};
    elsewhere.High[4] = 3.0;
    elsewhere.Looks[4] = AlarmLook::Active;  // in the table only
    display.SetMarks(elsewhere);
    display.PlotPointed(160, Width, Height);
    unmarked.PlotPointed(160, Width, Height);
    EXPECT_EQ(Plot(), unmarked.PlotToPaint(Width, Height));

    display.SetMarks({});
    EXPECT_EQ(Plot(), unmarked.PlotToPaint(Width, Height));
    EXPECT_EQ(display.TableToPaint(), unmarked.TableToPaint());
}

}  // namespace
}  // namespace quenlo
