// A review window's display: its title, the read in slices by the window's timer with the
// progress shown only for a long one, the status line, the table of the value at the cursor and
// the figures over the files, and what is said when none of the chosen files is a log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "forms/ReviewDisplay.h"
#include "support/FakeClock.h"
#include "support/LogText.h"
#include "support/TempDir.h"

namespace quenlo {
namespace {

double Value(size_t row, int channel) {
    return static_cast<double>(row % 1000) / 8 + channel;
}

class ReviewDisplayTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, size_t rows, const LocalTime& start,
                      int secondsApart = 1, int perSecond = 10) {
        const std::string path = (dir.path() / name).string();
        test::WriteFile(path, test::LogHeader() + test::LogRows(start, 0, rows, perSecond, Value,
                                                                '.', secondsApart));
        return path;
    }
    ReviewOpening Open(const std::vector<std::string>& paths) {
        return OpenReview(paths, channels, regional, clock);
    }
    // The display of files that are logs: the test stops where there is none.
    std::unique_ptr<ReviewDisplay> Shown(const std::vector<std::string>& paths) {
        ReviewOpening opening = Open(paths);
        EXPECT_TRUE(opening.Display) << opening.Problem;
        return std::move(opening.Display);
    }
    test::TempDir dir;
    ChannelTable channels = DefaultChannels;
    RegionalSettings regional;
    test::FakeClock clock;
};

TEST_F(ReviewDisplayTest, TheTitleNamesTheFileOrTheFirstAndLast) {
    const auto one = Write("20261214 100000.csv", 10, {2026, 12, 14, 10, 0, 0});
    const auto shownOne = Shown({one});
    ASSERT_TRUE(shownOne);
    EXPECT_EQ(shownOne->Title(), "Log Review - 20261214 100000.csv");
    const auto two = Write("20261215 100000.csv", 10, {2026, 12, 15, 10, 0, 0});
    const auto three = Write("20261216 100000.csv", 10, {2026, 12, 16, 10, 0, 0});
    const auto shownThree = Shown({three, one, two});
    ASSERT_TRUE(shownThree);
    EXPECT_EQ(shownThree->Title(), "Log Review - 20261214 100000.csv to 20261216 100000.csv");
}

TEST_F(ReviewDisplayTest, NoneOfTheFilesALogSaysWhyForEach) {
    const std::string a = (dir.path() / "a.csv").string(), b = (dir.path() / "b.txt").string();
    test::WriteFile(a, "x,y\n");
    const ReviewOpening opening = Open({a, b});
    EXPECT_FALSE(opening.Display);
    EXPECT_EQ(opening.Problem,
              "a.csv is not a Quenlo log: it does not begin with \"Date\",\"Time\"\n"
              "b.txt cannot be opened");
}

TEST_F(ReviewDisplayTest, ALongReadGoesInSlicesAndShowsItsProgressAfterHalfASecond) {
    const auto path = Write("20261214 100000.csv", 60'000, {2026, 12, 14, 10, 0, 0});
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    ReviewDisplay& display = *shown;
    clock.stepPerRead = 20;  // each look at the clock: 20 ms on
    EXPECT_EQ(display.TimerMs(), 0u);
    std::vector<std::optional<int>> progress;
    int slices = 0;
    // The workers beside the window's thread read in real time, however fast the slices' clock
    // runs: bounded by a real minute, not by a count of slices, which a slow machine (or the
    // sanitizers) may pass while the workers are still reading.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (display.Review().Reading()) {
        display.TimerFired();
        progress.push_back(display.Progress());
        ++slices;
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp);
    }
    EXPECT_GT(slices, 5);
    EXPECT_FALSE(progress.front()) << "not within the first half second";
    EXPECT_FALSE(progress.back()) << "not once read";
    const auto first =
        std::find_if(progress.begin(), progress.end(), [](const auto& p) { return p.has_value(); });
    ASSERT_NE(first, progress.end());
    const auto& last = *std::prev(progress.end(), 2);  // the last slice before the end
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(*last, 100);
    EXPECT_GE(*last, **first);
    EXPECT_EQ(display.TimerMs(), ReviewDisplay::LookMs);
    EXPECT_EQ(display.StatusText(), "60,000 rows");
}

TEST_F(ReviewDisplayTest, NewRowsOfAGrowingFileShowAtTheNextLookWithoutAProgressBar) {
    const LocalTime start{2026, 12, 14, 10, 0, 0};
    const auto path = Write("20261214 100000.csv", 100, start);
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    ReviewDisplay& display = *shown;
    while (display.Review().Reading()) display.TimerFired();
    clock.tick += 5000;
    test::WriteFile(path, test::ReadFile(path) + test::LogRows(start, 100, 20, 10, Value));
    EXPECT_EQ(display.TimerFired(), (PlotRepaint{true, true}));
    EXPECT_EQ(display.Review().Count(), 120u) << "read at the look itself";
    EXPECT_FALSE(display.Progress());
    EXPECT_EQ(display.StatusText(), "120 rows");
    clock.tick += 500;
    EXPECT_EQ(display.TimerFired(), PlotRepaint{}) << "looked at once a second at most";
}

TEST_F(ReviewDisplayTest, TheTableHasTheValueAtTheCursorAndTheFiguresOverTheFiles) {
    // A row every ten seconds for ten minutes: a column of the plot holds about two seconds.
    const auto path = Write("20261214 100000.csv", 60, {2026, 12, 14, 10, 0, 0}, 10, 1);
    test::WriteFile(path, test::ReadFile(path) + "junk\r\n");
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    ReviewDisplay& display = *shown;
    while (display.Review().Reading()) display.TimerFired();
    EXPECT_EQ(display.StatusText(), "60 rows; 1 damaged row skipped, at line 62");
    // Before a cursor the first column is empty.
    display.PlotToPaint(360, 200);
    EXPECT_EQ(display.Rows()[0].Figures,
              (std::array<std::string, 4>{"", "0.0000000", "7.3750000", "3.6875000"}));
    EXPECT_EQ(display.PlotPointed(60, 360, 200), (PlotRepaint{true, true}))
        << "the table follows the cursor";
    EXPECT_EQ(display.Rows()[2].Figures[0], "2.0000000") << "the first row's";
    ASSERT_EQ(display.Rows().size(), static_cast<size_t>(ChannelCount));
    EXPECT_EQ(display.KeyPressed(PlotKey::End, 360, 200), (PlotRepaint{true, true}));
    display.PlotPointed(355, 360, 200);  // the last column
    EXPECT_EQ(display.Rows()[2].Figures[0], "9.3750000") << "the last row's";
    EXPECT_EQ(display.CopyText().substr(0, 39), "Channel\tAt cursor\tMinimum\tMaximum\tMean\n");
    const Picture table = display.TableToPaint();
    const auto* label = std::get_if<TextBox>(&table[1]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text, "From 12/14 10:00:00 to 12/14 10:09:50");
}

// The table's "At cursor" comes from what the plot was fitted to, not from a paint of it: on
// Windows the table and the plot are painted in messages of their own, in either order.
TEST_F(ReviewDisplayTest, TheTablePaintedBeforeThePlotReadsTheSameCursor) {
    const auto path = Write("20261214 100000.csv", 60, {2026, 12, 14, 10, 0, 0}, 10, 1);
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    ReviewDisplay& display = *shown;
    while (display.Review().Reading()) display.TimerFired();
    auto atCursor = [&](int channel) {
        for (const PictureStep& step : display.TableToPaint())
            if (const auto* text = std::get_if<TextBox>(&step);
                text && text->At == liveview::Figure(channel + 1, 0))
                return text->Text;
        return std::string("(none)");
    };
    display.PlotPointed(60, 360, 200);  // the first column: the first row
    EXPECT_EQ(atCursor(2), "2.0000000") << "before any paint of the plot";
    display.PlotToPaint(360, 200);
    EXPECT_EQ(atCursor(2), "2.0000000") << "after one";
    display.KeyPressed(PlotKey::End, 360, 200);
    display.PlotPointed(355, 360, 200);  // the last column: the last row
    EXPECT_EQ(atCursor(2), "9.3750000");
    display.PlotToPaint(360, 200);
    EXPECT_EQ(atCursor(2), "9.3750000");
}

// Three days of a row an hour, at All: the time labels date each midnight, and the cursor's
// readout says the day as well as the time.
TEST_F(ReviewDisplayTest, OverSeveralDaysTheLabelsAndTheReadoutSayTheDate) {
    const auto path = Write("20261214 100000.csv", 72, {2026, 12, 14, 10, 0, 0}, 3600, 1);
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    ReviewDisplay& display = *shown;
    while (display.Review().Reading()) display.TimerFired();
    display.PlotPointed(355, 360, 200);  // the last column: the last row, 71 hours on
    const Picture plot = display.PlotToPaint(360, 200);
    std::vector<std::string> texts;
    for (const PictureStep& step : plot)
        if (const auto* text = std::get_if<TextBox>(&step)) texts.push_back(text->Text);
    EXPECT_THAT(texts, ::testing::IsSupersetOf({"12/15", "12/16", "12/17"}));
    EXPECT_THAT(texts.back(), ::testing::StartsWith("12/17 09:00:00   LVDT1 "));
}

// The status line says each kind of trouble once, with its count and its first line, a clock set
// back with how far, and what has become of the last file.
TEST_F(ReviewDisplayTest, TheStatusLineSaysEachTroubleOnce) {
    const LocalTime start{2026, 3, 5, 9, 0, 0};
    auto rows = [&](size_t first, size_t count) {
        return test::LogRows(start, first, count, 2, Value);
    };
    std::string good = rows(20, 1);
    good.resize(good.size() - 2);
    struct Case {
        const char* what;
        std::string damage;
        std::string status;
    } cases[] = {
        {"a row cut short", good.substr(0, 40) + "\r\n",
         "40 rows; 1 damaged row skipped, at line 22"},
        {"NUL bytes", std::string(300, '\0') + "\r\n",
         "40 rows; 1 row with NUL bytes skipped, at line 22"},
        {"a value", good.substr(0, 15) + "x" + good.substr(16) + "\r\n",
         "40 rows; 1 row with a value that is not a number skipped, at line 22"},
        {"a month 13", "13" + good.substr(2) + "\r\n",
         "40 rows; 1 row with a date or time that is none skipped, at line 22"},
        {"a line of 10 MB", std::string(10'000'000, '7') + "\r\n",
         "40 rows; 1 line too long for a row skipped, at line 22"},
        {"three damaged rows", "x\r\n\r\n,\r\n",
         "40 rows; 3 damaged rows skipped, the first at line 22"},
        {"a clock set back an hour", test::LogRows({2026, 3, 5, 8, 0, 0}, 20, 1, 1, Value),
         "41 rows; The clock went back 0:59:49 at line 22: the rows after it are placed after "
         "the ones before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir.path() / "20260305 090000.csv").string();
        test::WriteFile(path, test::LogHeader() + rows(0, 20) + c.damage + rows(20, 20));
        const auto shown = Shown({path});
        ASSERT_TRUE(shown);
        while (shown->Review().Reading()) shown->TimerFired();
        EXPECT_EQ(shown->StatusText(), c.status);
    }
    // The last file: a line not finished, then shrunk, then gone.
    const std::string path = (dir.path() / "20260305 100000.csv").string();
    test::WriteFile(path, test::LogHeader() + rows(0, 20) + "03/05,10:");
    const auto shown = Shown({path});
    ASSERT_TRUE(shown);
    while (shown->Review().Reading()) shown->TimerFired();
    EXPECT_EQ(shown->StatusText(),
              "20 rows; the last line of 20260305 100000.csv is not finished: not shown");
    std::filesystem::resize_file(path, 300);
    clock.tick += ReviewDisplay::LookMs;
    shown->TimerFired();
    EXPECT_EQ(shown->StatusText(),
              "20 rows; the last line of 20260305 100000.csv is not finished: not shown; "
              "20260305 100000.csv has shrunk since it was read: what was read of it is still "
              "shown");
}

}  // namespace
}  // namespace quenlo
