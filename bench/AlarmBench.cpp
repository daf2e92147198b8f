// The alarm check of one record with a low and a high limit set on all 13 channels, the values
// inside them: what every record costs once limits are set.
#include <benchmark/benchmark.h>

#include "alarms/Alarms.h"

namespace {

void BM_Alarms_CheckARecord(benchmark::State& state) {
    using namespace quenlo;
    std::array<std::string, ChannelCount> names;
    for (int c = 0; c < ChannelCount; ++c) names[c] = "Channel " + std::to_string(c);
    Alarms alarms(names);
    ChannelLimits limits;
    limits.Low = {-4000, 5, 1000};
    limits.High = {4000, 5, 1000};
    for (int c = 0; c < ChannelCount; ++c) alarms.SetLimits(c, limits, '.');
    std::array<double, ChannelCount> values;
    for (int c = 0; c < ChannelCount; ++c) values[c] = 1234.5678 * (c + 1) / ChannelCount;
    uint32_t tick = 0;
    const LocalTime stamp{2026, 3, 5, 14, 3, 0};
    for (auto _ : state) {
        tick += 100;
        benchmark::DoNotOptimize(alarms.Check(tick, stamp, values, '.'));
    }
}
BENCHMARK(BM_Alarms_CheckARecord);

}  // namespace
