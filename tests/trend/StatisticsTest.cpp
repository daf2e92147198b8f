// The Live View's figures: the mean against an exact sum over a run long enough to lose a plain
// sum's seventh decimal, and Reset.
#include <gtest/gtest.h>

#include <random>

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

}  // namespace
}  // namespace quenlo
