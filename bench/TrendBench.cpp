// The Live View's costs: adding a record to the trend store; drawing the plot of 13 lanes across
// 800 pixel columns at a span of one minute at the latest record, at ten minutes a week back, and
// over the whole week (all within a small factor of each other, wherever the window is and
// whatever the run's length); and the store's size after a week at 0.1 s (the counter "bytes").
#include <benchmark/benchmark.h>

#include <array>

#include "forms/PlotRenderer.h"
#include "trend/LiveViewData.h"

namespace {

using namespace quenlo;

constexpr uint32_t IntervalMs = 100;
constexpr uint64_t WeekRecords = 7ull * 24 * 3600 * 1000 / IntervalMs;

std::array<double, ChannelCount> Values(uint64_t i) {
    std::array<double, ChannelCount> values{};
    for (int c = 0; c < ChannelCount; ++c)
        values[c] = 1.0 + 0.001 * static_cast<double>((i * 7919 + c * 104729) % 1000);
    return values;
}

// A week at 0.1 s, made once: six million records.
const LiveViewData& Week() {
    static const LiveViewData* week = [] {
        auto* view = new LiveViewData;
        view->AcquisitionStarted(0, {2026, 3, 5, 9, 7, 0});
        for (uint64_t i = 1; i <= WeekRecords; ++i)
            view->TakeRecord(static_cast<uint32_t>(i * IntervalMs), {2026, 3, 5, 9, 7, 0},
                             Values(i));
        return view;
    }();
    return *week;
}

void BM_Trend_AddRecord(benchmark::State& state) {
    TrendStore store;
    uint64_t i = 0;
    for (auto _ : state) {
        ++i;
        store.Add(i * IntervalMs, Values(i));
    }
    benchmark::DoNotOptimize(store.Count());
}
BENCHMARK(BM_Trend_AddRecord);

// The floor: copying the record's 13 values into a ring, what any store must do at least.
void BM_Trend_CopyFloor(benchmark::State& state) {
    std::vector<std::array<double, ChannelCount>> ring(TrendStore::RawCapacity);
    uint64_t i = 0;
    for (auto _ : state) {
        ++i;
        ring[i % ring.size()] = Values(i);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Trend_CopyFloor);

// The plot of 13 lanes across 800 pixel columns (an 864-pixel control), drawn with the window
// at `span` and, with `back`, moved to the start of the week first: one week back.
void DrawWeek(benchmark::State& state, int span, bool back) {
    const LiveViewData& view = Week();
    const ChannelTable channels = DefaultChannels;
    PlotChoices choices;
    choices.Ticked.fill(true);
    choices.ChooseSpan(span);
    choices.Cursor = 400;
    if (back) choices.Navigation.GoToStart(ExtentOf(view.Store()));
    size_t lines = 0;
    for (auto _ : state) {
        // A fit and a paint: what a tick with new records costs the window.
        const PlotFrame frame = FitPlot(view.Store(), choices, 864, 232, '.');
        const PlotPicture picture =
            PaintPlot(view.Store(), view.Started(), channels, choices, frame, '.');
        for (const PlotLane& lane : picture.Lanes)
            for (const PlotTrace& trace : lane.Traces) lines += trace.Lines.size();
    }
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(view.Store().MemoryBytes());
}

void BM_Trend_Draw13Lanes_1Min(benchmark::State& state) {
    DrawWeek(state, 0, false);
}
BENCHMARK(BM_Trend_Draw13Lanes_1Min);

void BM_Trend_Draw13Lanes_10Min_AWeekBack(benchmark::State& state) {
    DrawWeek(state, 1, true);
}
BENCHMARK(BM_Trend_Draw13Lanes_10Min_AWeekBack);

void BM_Trend_Draw13Lanes_Week(benchmark::State& state) {
    DrawWeek(state, static_cast<int>(PlotSpans.size()) - 1, false);  // since Acquire: all of it
}
BENCHMARK(BM_Trend_Draw13Lanes_Week);

}  // namespace
