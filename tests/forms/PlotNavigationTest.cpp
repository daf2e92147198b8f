// Moving a plot's window over a run, as tables of cases: each starts from a window of `width`
// following or stopped at `right`, over a run whose latest record is at 3,600,000 ms (an hour)
// with a record every 100 ms, makes one move, and gives the window and whether it follows.
#include <gtest/gtest.h>

#include "forms/PlotNavigation.h"

namespace quenlo {
namespace {

// Checks the arithmetic of a plot window by data: a table pairs a starting state and one move with
// the edges and follow state expected afterwards. A single loop builds the state, applies the move
// and then asks for the window, passing the run's extent. The navigation is handed that extent
// with the calls that need it, so a second test can put one object against a longer or a younger
// run and see which edges shift.
constexpr PlotExtent Hour{3'600'000, 100};
constexpr uint64_t Minute = 60'000;

struct Case {
    const char* what;
    uint64_t width;                 // 0: the whole run
    std::optional<uint64_t> right;  // none: following
    // A plain function pointer, so a case's lambda can capture nothing; the moves use only their
    // parameter and the namespace constants.
    void (*move)(PlotNavigation&);
    PlotWindow window;
    bool following;
};

// A new navigation follows, its right edge at 3,600,000, so a stopped start is reached by panning
// back the difference: for 3,000,000 that is -600,000. The pan's own limits apply: width 600,000
// with right 300,000 ends at 0 to 600,000.
PlotNavigation Start(const Case& c) {
    PlotNavigation navigation(c.width);
    if (c.right) navigation.Pan(static_cast<int64_t>(*c.right) - 3'600'000, Hour);
    return navigation;
}

// Zooming keeps the point's share of the width: 2,955,000 lies a quarter into 2,940,000 to
// 3,000,000, so at half the width it lies 7,500 into 30,000, which puts the left edge at
// 2,947,500.
const Case Cases[] = {
    {"following: the latest minute",
     Minute,
     {},
     [](PlotNavigation&) {},
     {3'540'000, 3'600'000},
     true},
    {"back one width stops following",
     Minute,
     {},
     [](PlotNavigation& n) { n.Pan(-60'000, Hour); },
     {3'480'000, 3'540'000},
     false},
    {"back past the start stops at it",
     Minute,
     120'000u,
     [](PlotNavigation& n) { n.Pan(-600'000, Hour); },
     {0, 60'000},
     false},
    {"forward past the latest follows again",
     Minute,
     3'000'000u,
     [](PlotNavigation& n) { n.Pan(900'000, Hour); },
     {3'540'000, 3'600'000},
     true},
    {"forward short of it stays stopped",
     Minute,
     3'000'000u,
     [](PlotNavigation& n) { n.Pan(60'000, Hour); },
     {3'000'000, 3'060'000},
     false},
    {"End follows",
     Minute,
     3'000'000u,
     [](PlotNavigation& n) { n.Follow(); },
     {3'540'000, 3'600'000},
     true},
    {"Home goes to the start",
     Minute,
     {},
     [](PlotNavigation& n) { n.GoToStart(Hour); },
     {0, 60'000},
     false},
    {"a wider span keeps the right edge",
     Minute,
     3'000'000u,
     [](PlotNavigation& n) { n.SetWidth(600'000); },
     {2'400'000, 3'000'000},
     false},
    {"a span wider than the time before the edge starts at the start",
     600'000,
     300'000u,
     [](PlotNavigation&) {},
     {0, 600'000},
     false},
    {"zoom in about a point keeps it in its place",
     Minute,
     3'000'000u,
     [](PlotNavigation& n) { n.Zoom(0.5, 2'955'000, Hour); },
     {2'947'500, 2'977'500},
     false},
    {"zoom in about the latest record keeps following",
     Minute,
     {},
     [](PlotNavigation& n) { n.Zoom(0.5, 3'600'000, Hour); },
     {3'570'000, 3'600'000},
     true},
    {"zoom in about the middle while following stops it",
     Minute,
     {},
     [](PlotNavigation& n) { n.Zoom(0.5, 3'570'000, Hour); },
     {3'555'000, 3'585'000},
     false},
    {"zoom out at the start stays at the start",
     Minute,
     60'000u,
     [](PlotNavigation& n) { n.Zoom(4, 0, Hour); },
     {0, 240'000},
     false},
    {"zoom out near the latest follows",
     Minute,
     3'590'000u,
     [](PlotNavigation& n) { n.Zoom(4, 3'560'000, Hour); },
     {3'360'000, 3'600'000},
     true},
    {"zoom in no narrower than ten records",
     Minute,
     {},
     [](PlotNavigation& n) { n.Zoom(0.0001, 3'600'000, Hour); },
     {3'599'000, 3'600'000},
     true},
    {"zoom out no wider than the whole run, which then grows with it",
     Minute,
     1'000'000u,
     [](PlotNavigation& n) { n.Zoom(1000, 500'000, Hour); },
     {0, 3'600'000},
     true},
    {"the whole run does not move",
     0,
     {},
     [](PlotNavigation& n) { n.Pan(-60'000, Hour); },
     {0, 3'600'000},
     true},
};

TEST(PlotNavigationTest, MovesOverTheRun) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        PlotNavigation navigation = Start(c);
        c.move(navigation);
        const PlotWindow window = navigation.Window(Hour);
        // The edges are compared one by one, so a failure shows which of them is off, and the
        // remaining cases still run.
        EXPECT_EQ(window.From, c.window.From);
        EXPECT_EQ(window.To, c.window.To);
        EXPECT_EQ(navigation.Following(), c.following);
    }
}

// Records arriving: a following window moves with them, a stopped one stays; a run younger than
// the width is shown from its start whichever it does.
TEST(PlotNavigationTest, ARecordArrivingMovesOnlyAFollowingWindow) {
    PlotNavigation following(Minute), stopped(Minute);
    // Moves the right edge to 3,480,000, where it must stay when the run grows by 100,000.
    stopped.Pan(-120'000, Hour);
    const PlotExtent later{3'700'000, 100};
    EXPECT_EQ(following.Window(later), (PlotWindow{3'640'000, 3'700'000}));
    EXPECT_EQ(stopped.Window(later), (PlotWindow{3'420'000, 3'480'000}));
    const PlotExtent young{20'000, 100};
    EXPECT_EQ(following.Window(young), (PlotWindow{0, 60'000}));
    // With no record the whole run has no length, so the width falls back to ten record intervals,
    // 10 × 100 ms.
    EXPECT_EQ(PlotNavigation(0).Window({0, 100}), (PlotWindow{0, 1000})) << "no record yet";
}

}  // namespace
}  // namespace quenlo
