// The plot at its extremes: the lanes of every trace in controls from the smallest a window
// allows (80 pixels high) to a tall one, and the time axis over spans from a second to years,
// where the labels must stay apart, say the date at a midnight and never all read the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/PlotLayout.h"
#include "forms/PlotRenderer.h"
#include "forms/TimeAxis.h"
#include "trend/LiveViewData.h"

namespace quenlo {
namespace {

constexpr uint64_t Minute = 60'000, Hour = 60 * Minute, Day = 24 * Hour;

// A control `controlHeight` high holds this many lanes of 12 pixels, 3 apart, at most: the data
// area is the control less 22 (the readout) and 38 (the header and the time labels), and n lanes
// take 15 n - 3 pixels.
struct LaneCase {
    int controlHeight;
    int mostLanes;
};
const LaneCase LaneCases[] = {
    {80, 1},    // the smallest control: a data area of 20
    {100, 2},   // 40
    {120, 4},   // 60
    {250, 12},  // 190
    {254, 13},  // the Live View at its design size: 194
    {1200, 13},
};

TEST(PlotExtremesTest, LanesStayInsideTheDataAreaAndApartAtEveryHeight) {
    for (const LaneCase& c : LaneCases) {
        const Rect area = plot::PlotArea(584, plot::PlotHeight(c.controlHeight));
        for (int count = 1; count <= ChannelCount; ++count) {
            SCOPED_TRACE(::testing::Message() << c.controlHeight << " px, " << count << " traces");
            const std::vector<Rect> lanes = LaneAreas(area, count);
            ASSERT_EQ(lanes.size(), static_cast<size_t>(std::min(count, c.mostLanes)));
            int below = area.Top;  // the first row a lane may take
            for (const Rect& lane : lanes) {
                EXPECT_GE(lane.Top, below) << "no lane overlaps the one above";
                EXPECT_GE(lane.Height, plot::MinLaneHeight);
                EXPECT_LE(lane.Top + lane.Height, area.Top + area.Height) << "inside the area";
                EXPECT_EQ(lane.Left, area.Left);
                EXPECT_EQ(lane.Width, area.Width);
                below = lane.Top + lane.Height + plot::LaneGap;
            }
        }
    }
}

// Every trace ticked in the smallest control: one lane, inside the area, and a line that says
// which traces have none.
TEST(PlotExtremesTest, TracesWithoutRoomAreSaidHidden) {
    LiveViewData view;
    view.AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
    for (uint32_t t = 100; t <= 2000; t += 100)
        view.TakeRecord(t, {2026, 3, 5, 9, 7, 0}, std::array<double, ChannelCount>{});
    const ChannelTable channels = DefaultChannels;
    PlotChoices choices;
    choices.Ticked.fill(true);
    struct Case {
        int controlHeight;
        size_t lanes;
        const char* hidden;
    } cases[] = {
        {80, 1, "LVDT2 to AIM8 (12 traces) hidden: too little height"},
        {250, 12, "AIM8 hidden: too little height"},
        {254, 13, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlHeight);
        const PlotFrame frame =
            FitPlot(view.Store(), choices, 600, plot::PlotHeight(c.controlHeight), '.');
        const PlotPicture picture =
            PaintPlot(view.Store(), view.Started(), channels, choices, frame, '.');
        ASSERT_EQ(picture.Lanes.size(), c.lanes);
        const Rect& area = picture.Area;
        for (const PlotLane& lane : picture.Lanes) {
            for (const PlotTrace& trace : lane.Traces)
                for (const PlotLine& l : trace.Lines) {
                    EXPECT_GE(std::min(l.Y1, l.Y2), lane.Area.Top);
                    EXPECT_LT(std::max(l.Y1, l.Y2), lane.Area.Top + lane.Area.Height);
                }
            EXPECT_LE(lane.Area.Top + lane.Area.Height, area.Top + area.Height);
        }
        EXPECT_EQ(picture.Hidden, c.hidden);
    }
    choices.SetTicked(2, false);
    const PlotFrame frame = FitPlot(view.Store(), choices, 600, plot::PlotHeight(100), '.');
    EXPECT_EQ(PaintPlot(view.Store(), view.Started(), channels, choices, frame, '.').Hidden,
              "LVDT4 to AIM8 (10 traces) hidden: too little height")
        << "the count says that an unticked trace between them is not among them";
}

// The time labels of a window, from the local time of day its time 0 is: every one inside the
// data area, a label's box or more from the next, no two next to each other the same.
struct SpanCase {
    const char* what;
    LocalTime started;
    PlotWindow window;
    std::vector<std::string> labels;  // at the 584-pixel plot; empty: not written out here
};
const SpanCase SpanCases[] = {
    {"ten records", {2026, 3, 5, 9, 7, 0}, {0, 1000}, {"09:07:00", "09:07:01"}},
    {"an hour across midnight: the date at 00:00",
     {2026, 3, 5, 23, 30, 0},
     {0, Hour},
     {"23:30", "23:40", "23:50", "03/06", "00:10", "00:20", "00:30"}},
    {"a day", {2026, 3, 5, 9, 7, 0}, {0, Day}, {}},
    {"nine days at All: every second midnight",
     {2026, 3, 5, 12, 0, 0},
     {0, 9 * Day},
     {"03/07", "03/09", "03/11", "03/13"}},
    {"90 days at 180 s", {2026, 3, 5, 9, 7, 0}, {0, 90 * Day}, {}},
    {"a year: every 90 days from its first",
     {2026, 1, 1, 0, 0, 0},
     {0, 365 * Day},
     {"01/01", "04/01", "06/30", "09/28", "12/27"}},
    {"three years", {2026, 1, 1, 0, 0, 0}, {0, 3 * 365 * Day}, {}},
    {"the last minute of a long run", {2026, 3, 5, 9, 7, 0}, {40 * Day, 40 * Day + Minute}, {}},
};

TEST(PlotExtremesTest, TimeLabelsStayApartAndSayTheDateAtMidnight) {
    for (const SpanCase& c : SpanCases) {
        for (int width : {100, 584, 1900}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << width << " px");
            const Rect area = plot::PlotArea(width, 200);
            const std::vector<AxisLabel> labels = TimeLabels(c.started, c.window, area);
            std::vector<std::string> texts;
            for (size_t i = 0; i < labels.size(); ++i) {
                texts.push_back(labels[i].Text);
                EXPECT_GE(labels[i].Position, area.Left);
                EXPECT_LE(labels[i].Position, area.Left + area.Width);
                if (i == 0) continue;
                // A pixel less where both positions were rounded down.
                EXPECT_GE(labels[i].Position - labels[i - 1].Position, plot::TimeLabelWidth - 1);
                EXPECT_NE(labels[i].Text, labels[i - 1].Text);
            }
            if (width == 584 && !c.labels.empty()) {
                EXPECT_EQ(texts, c.labels);
            }
            if (width >= 584) {
                EXPECT_FALSE(labels.empty()) << "a wide plot has a label";
            }
        }
    }
}

TEST(PlotExtremesTest, TheTimeSaysTheDateWhereTheTimeOfDayAloneWouldNotSayWhichDay) {
    const LocalTime lateEvening{2026, 3, 5, 23, 0, 0}, morning{2026, 3, 5, 9, 0, 0};
    struct Case {
        const char* what;
        LocalTime started;
        uint64_t ms;
        PlotWindow window;
        uint64_t lastMs;
        const char* text;
    } cases[] = {
        {"a run of one day, a day shown", morning, 2 * Hour, {0, Day}, 10 * Hour, "11:00:00"},
        {"a run of one day, more than a day shown",
         morning,
         2 * Hour,
         {0, Day + 1},
         10 * Hour,
         "03/05 11:00:00"},
        {"an hour shown of a week's run",
         morning,
         3 * Day,
         {3 * Day, 3 * Day + Hour},
         7 * Day,
         "03/08 09:00:00"},
        {"a run across midnight, shorter than a day: each time of day once",
         lateEvening,
         2 * Hour,
         {0, 3 * Hour},
         3 * Hour,
         "01:00:00"},
        {"a run of a day and a second",
         lateEvening,
         2 * Hour,
         {0, 3 * Hour},
         Day + 1000,
         "03/06 01:00:00"},
        {"across a year's end",
         {2026, 12, 31, 23, 59, 59},
         1000,
         {0, 2 * Day},
         2 * Day,
         "01/01 00:00:00"},
        {"more than a year shown: the year too",
         {2026, 12, 31, 0, 0, 0},
         Day,
         {0, 400 * Day},
         400 * Day,
         "01/01 00:00:00 2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlotTimeText(c.started, c.ms, c.window, c.lastMs), c.text);
    }
}

// Steps of years stand at each new year's day and say the year: counted in days from the first,
// a leap day would move them and the same date would repeat year after year.
TEST(PlotExtremesTest, YearsOfDataAreLabelledByTheirYears) {
    const LocalTime started{2026, 3, 5, 9, 7, 0};
    const Rect area = plot::PlotArea(584, 200);
    std::vector<std::string> texts;
    for (const AxisLabel& label : TimeLabels(started, {0, 8 * 365 * Day}, area))
        texts.push_back(label.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2028", "2030", "2032", "2034"}));
    texts.clear();
    for (const AxisLabel& label : TimeLabels({2026, 1, 1, 0, 0, 0}, {0, 4 * 365 * Day}, area))
        texts.push_back(label.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2026", "2027", "2028", "2029"}));
    // Half a second after a new year's midnight, that new year is before the window.
    texts.clear();
    for (const AxisLabel& label :
         TimeLabels({2026, 1, 1, 0, 0, 0}, {500, 500 + 4 * 365 * Day}, area)) {
        EXPECT_GE(label.Position, area.Left) << label.Text;
        texts.push_back(label.Text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2027", "2028", "2029"}));
}

}  // namespace
}  // namespace quenlo
