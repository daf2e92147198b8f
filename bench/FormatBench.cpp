// Formatting a logged value (seven decimals) and a whole row, against std::to_chars and snprintf.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "datalog/LogFormat.h"

namespace {

// Values as they are logged: LVDT positions, temperatures, further inputs, some negative.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> lvdt(-1.5, 2.9), other(-50, 4095);
        std::vector<double> v;
        for (int i = 0; i < 4096; ++i) v.push_back(i % 3 == 0 ? other(rng) : lvdt(rng));
        return v;
    }();
    return values;
}

void BM_Value_Quenlo(benchmark::State& state) {
    const auto& values = Values();
    std::string out;
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        quenlo::AppendLogValue(out, values[i++ & 4095], '.');
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Value_Quenlo);

void BM_Value_ToCharsFixed7(benchmark::State& state) {
    const auto& values = Values();
    char buf[64];
    size_t i = 0;
    for (auto _ : state) {
        auto r =
            std::to_chars(buf, buf + sizeof buf, values[i++ & 4095], std::chars_format::fixed, 7);
        benchmark::DoNotOptimize(r.ptr);
    }
}
BENCHMARK(BM_Value_ToCharsFixed7);

void BM_Value_Snprintf(benchmark::State& state) {
    const auto& values = Values();
    char buf[64];
    size_t i = 0;
    for (auto _ : state) {
        int n = std::snprintf(buf, sizeof buf, "%.7f", values[i++ & 4095]);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Value_Snprintf);

void BM_Row_Quenlo(benchmark::State& state) {
    const auto& values = Values();
    std::array<double, 13> row_values{};
    size_t i = 0;
    for (auto _ : state) {
        for (double& v : row_values) v = values[i++ & 4095];
        std::string row = quenlo::FormatRow({2026, 12, 16, 9, 30, 15}, row_values, '.');
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_Row_Quenlo);

}  // namespace
