// What x87 arithmetic costs against SSE2: the log's value formatter and one record's values
// ((raw - tare) x scale for 13 channels, then the Live View's figures). On Windows this file is
// built twice, once as the program is (x87 at 53-bit precision) and once with -msse2 over a copy
// of the core built the same way; scripts/bench --windows runs both and sets them side by side.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "acquisition/Channels.h"
#include "datalog/LogFormat.h"
#include "platform/FloatingPoint.h"
#include "trend/Statistics.h"

namespace {

std::array<double, quenlo::ChannelCount> SampleValues() {
    std::array<double, quenlo::ChannelCount> values{};
    for (int c = 0; c < quenlo::ChannelCount; ++c) values[c] = 1.4628571 + c * 100.3;
    return values;
}

void BM_Arith_FormatRowValues(benchmark::State& state) {
    quenlo::UseDoublePrecision();
    const auto values = SampleValues();
    std::string text;
    for (auto _ : state) {
        text.clear();
        for (double value : values) quenlo::AppendLogValue(text, value, '.');
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_Arith_FormatRowValues);

void BM_Arith_RecordValuesAndFigures(benchmark::State& state) {
    quenlo::UseDoublePrecision();
    quenlo::ChannelTable channels = quenlo::DefaultChannels;
    for (int c = 0; c < quenlo::ChannelCount; ++c) channels[c].Tare = static_cast<uint16_t>(c * 7);
    quenlo::Statistics figures;
    std::array<double, quenlo::ChannelCount> record{};
    uint16_t raw = 1000;
    for (auto _ : state) {
        for (int c = 0; c < quenlo::ChannelCount; ++c)
            record[c] = quenlo::ChannelValue(channels[c], static_cast<uint16_t>(raw + c * 211));
        figures.Add(record);
        raw = static_cast<uint16_t>((raw + 37) & 0xFFF);
        benchmark::DoNotOptimize(figures[0].Sum);
    }
}
BENCHMARK(BM_Arith_RecordValuesAndFigures);

void BM_Arith_Means(benchmark::State& state) {
    quenlo::UseDoublePrecision();
    quenlo::Statistics figures;
    const auto values = SampleValues();
    for (int i = 0; i < 100; ++i) figures.Add(values);
    for (auto _ : state)
        for (int c = 0; c < quenlo::ChannelCount; ++c) benchmark::DoNotOptimize(figures[c].Mean());
}
BENCHMARK(BM_Arith_Means);

}  // namespace
