// The Live View's figures: the mean against an exact sum over a run long enough to lose a plain
// sum's seventh decimal, Reset, and the values that are not numbers or are infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "trend/Statistics.h"

namespace quenlo {
namespace {

TEST(StatisticsTest, TheMeanOfAWeekAtATenthOfASecondIsTheExactMean) {
    // Values near ten million on a grid of 2^-16, so that their exact sum is an integer count of
    // grid steps; the sum needs 63 bits, ten more than a double has.
    constexpr double Grid = 1.0 / (1 << 16);
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int64_t> steps(600'000'000'000, 700'000'000'000);
    Statistics figures;
    int64_t exactSteps = 0;  // fits: 6e6 records of 7e11 steps
    double plainSum = 0;
    const uint64_t records = 6'048'000;
    std::array<double, ChannelCount> values{};
    for (uint64_t i = 0; i < records; ++i) {
        const int64_t s = steps(random);
        values[0] = static_cast<double>(s) * Grid;
        exactSteps += s;
        plainSum += values[0];
        figures.Add(values);
    }
    const long double exactMean = static_cast<long double>(exactSteps) * Grid / records;
    // As exact as the double nearest to the mean, at the seventh decimal the view shows and far
    // beyond; a plain sum, which the compensation is for, is off in the seventh.
    EXPECT_NEAR(figures[0].Mean(), static_cast<double>(exactMean), 1e-8);
    EXPECT_GT(std::fabs(plainSum / records - static_cast<double>(exactMean)), 1e-7);
}

TEST(StatisticsTest, ResetStartsTheFiguresAfreshAndKeepsTheLatest) {
    Statistics figures;
    std::array<double, ChannelCount> values{};
    for (double v : {5.0, -2.0, 9.0}) {
        values[4] = v;
        figures.Add(values);
    }
    EXPECT_EQ(figures[4].Min, -2.0);
    EXPECT_EQ(figures[4].Max, 9.0);
    EXPECT_DOUBLE_EQ(figures[4].Mean(), 4.0);
    figures.Reset();
    EXPECT_EQ(figures[4].Count, 0u);
    EXPECT_EQ(figures[4].Latest, 9.0);
    values[4] = 1.0;
    figures.Add(values);
    EXPECT_EQ(figures[4].Min, 1.0);
    EXPECT_EQ(figures[4].Max, 1.0);
    EXPECT_EQ(figures[4].Mean(), 1.0);
}

// A NaN makes the minimum, maximum and mean NaN whichever record holds it and whichever channel
// (the last, whose lane is paired with the unused one, too), until Reset; an infinity is the
// minimum or maximum it is, and the mean of a sum that is infinite is infinite (NaN where both
// infinities came).
TEST(StatisticsTest, NotANumberAndTheInfinitiesInTheFigures) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Big = std::numeric_limits<double>::max();
    struct Figures {
        double Min, Max, Mean;
    };
    struct Case {
        const char* what;
        int channel;
        std::vector<double> values;  // a record each, in that channel
        bool resetAfterFirst;
        Figures expected;  // NaN: NaN
    } cases[] = {
        {"a NaN first", 3, {nan, 1, 2}, false, {nan, nan, nan}},
        {"a NaN between", 3, {1, nan, 2}, false, {nan, nan, nan}},
        {"a NaN last, in the last channel", 12, {1, 2, nan}, false, {nan, nan, nan}},
        {"a NaN before Reset is gone after it", 3, {nan, 1, 3}, true, {1, 3, 2}},
        {"an infinity among numbers", 5, {1, Inf, 2}, false, {1, Inf, Inf}},
        {"a negative infinity", 5, {-Inf, 1}, false, {-Inf, 1, -Inf}},
        {"both infinities", 5, {Inf, -Inf, 1}, false, {-Inf, Inf, nan}},
        {"a sum beyond the doubles", 5, {Big, Big}, false, {Big, Big, Inf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Statistics figures;
        std::array<double, ChannelCount> record{};
        for (size_t i = 0; i < c.values.size(); ++i) {
            record[static_cast<size_t>(c.channel)] = c.values[i];
            figures.Add(record);
            if (i == 0 && c.resetAfterFirst) figures.Reset();
        }
        const ChannelFigures got = figures[c.channel];
        auto same = [](double got, double expected) {
            return std::isnan(expected) ? std::isnan(got) : got == expected;
        };
        EXPECT_PRED2(same, got.Min, c.expected.Min);
        EXPECT_PRED2(same, got.Max, c.expected.Max);
        EXPECT_PRED2(same, got.Mean(), c.expected.Mean);
        // The channel beside it saw only zeros.
        const ChannelFigures other = figures[c.channel == 12 ? 11 : c.channel + 1];
        EXPECT_EQ(other.Min, 0.0);
        EXPECT_EQ(other.Max, 0.0);
        EXPECT_EQ(other.Mean(), 0.0);
    }
}

}  // namespace
}  // namespace quenlo
