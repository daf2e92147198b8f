// Reviewing logs: one pass over a log of a million rows at 0.1 s (a day and four hours, as
// Quenlo writes it), from a warm cache, to the summary the review window shows; and a week of
// logs at 0.1 s (six million rows in seven files) opened at once, with what the review then
// holds in memory and the most it held on the way, as the allocator counts them (the counters
// "bytes" and "peak_bytes"), and the process's peak (the counter "peak_rss").
//
//   quenlo_review_bench write DIR   writes the logs to DIR (the log format's own writer)
//   quenlo_review_bench DIR [...]   runs the benchmarks over them (Google Benchmark's flags after)
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datalog/LogFormat.h"
#include "forms/Saving.h"
#include "review/LogReview.h"
#include "review/ReadWorkers.h"
#include "support/CountingAllocator.h"
#include "support/LogText.h"

namespace {

using namespace quenlo;

std::string folder;

class StillClock : public Clock {
  public:
    uint32_t GetTickCount() override { return 0; }
    LocalTime GetLocalTime() override { return {2026, 12, 17, 9, 0, 0}; }
};

double Value(size_t row, int channel) {
    return static_cast<double>((row * 7919 + static_cast<size_t>(channel) * 104729) % 200003) /
               1e4 -
           10;
}

// Values as the board gives them: a count anywhere in the 12-bit range, under the default
// scales, the temperature channel converted: the longest rows the log writes of real counts.
double SpreadValue(size_t row, int channel) {
    const uint64_t hash = (row * 13 + static_cast<uint64_t>(channel)) * 0x9E3779B97F4A7C15ull;
    const double raw = static_cast<double>((hash >> 20) % 4096);
    const double value = raw * DefaultChannels[static_cast<size_t>(channel)].Scale;
    return DefaultChannels[static_cast<size_t>(channel)].Fahrenheit ? ToFahrenheit(value) : value;
}

// `rows` rows at 0.1 s from `start`, written in pieces.
void WriteLog(const std::filesystem::path& path, const LocalTime& start, size_t rows,
              const test::ValueOf& value = Value) {
    std::ofstream out(path, std::ios::binary);
    out << test::LogHeader();
    for (size_t first = 0; first < rows; first += 100'000)
        out << test::LogRows(start, first, std::min<size_t>(100'000, rows - first), 10, value);
}

std::filesystem::path MillionRows() {
    return std::filesystem::path(folder) / "20261201 000000.csv";
}
std::filesystem::path MillionSpreadRows() {
    return std::filesystem::path(folder) / "20261202 000000.csv";
}

std::vector<std::string> Week() {
    std::vector<std::string> paths;
    for (int day = 0; day < 7; ++day)
        paths.push_back((std::filesystem::path(folder) / "week" /
                         ("2026121" + std::to_string(day) + " 000000.csv"))
                            .string());
    return paths;
}

// The peak of the process's resident memory so far, in bytes (Linux; 0 elsewhere).
double PeakRss() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    return 0;
}

void Read(LogReview& review) {
    StillClock clock;
    while (!review.ReadOn(clock, 1)) {
    }
}

// The review's threads: the window's alone (1), or with a worker a core beside it.
ReviewLimits WithThreads(int64_t threads) {
    ReviewLimits limits;
    limits.Workers = static_cast<size_t>(threads - 1);
    return limits;
}
void AllThreadCounts(benchmark::internal::Benchmark* bench) {
    bench->ArgName("threads")->Arg(1);
    if (const size_t workers = ReadWorkers::ForThisMachine(); workers > 0)
        bench->Arg(static_cast<int64_t>(workers + 1));
}

void ReadAMillion(benchmark::State& state, const std::filesystem::path& file) {
    const std::string path = file.string();
    uint64_t rows = 0;
    for (auto _ : state) {
        LogReview review({path}, 2026, WithThreads(state.range(0)));
        Read(review);
        rows = review.Count();
        benchmark::DoNotOptimize(review.Query(0, 0, review.LastMs() + 1, 800));
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
void BM_Review_Read1MRows(benchmark::State& state) {
    ReadAMillion(state, MillionRows());
}
BENCHMARK(BM_Review_Read1MRows)
    ->Apply(AllThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same of counts spread over the 12-bit range (some 160 MB): the file the engines are timed
// on beside it (scripts/bench).
void BM_Review_Read1MSpreadRows(benchmark::State& state) {
    ReadAMillion(state, MillionSpreadRows());
}
BENCHMARK(BM_Review_Read1MSpreadRows)
    ->Apply(AllThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a week's review holds, as the allocator counts it: after the read and a look zoomed in
// somewhere (rows read back, an envelope read), and the most it held at once on the way.
void BM_Review_OpenAWeek(benchmark::State& state) {
    size_t memory = 0, peak = 0;
    uint64_t rows = 0;
    for (auto _ : state) {
        const size_t before = quenlo::test::HeldBytes();
        quenlo::test::ResetPeak();
        {
            LogReview review(Week(), 2026, WithThreads(state.range(0)));
            Read(review);
            review.Query(3, 300'000'000, 300'400'000, 800);
            review.Query(3, 300'000'000, 303'600'000, 800);
            StillClock still;
            while (review.Refining()) review.Refine(still, 1);
            review.Nearest(300'200'000);
            memory = quenlo::test::HeldBytes() - before;
            rows = review.Count();
        }
        peak = quenlo::test::PeakHeldBytes() - before;
    }
    state.counters["bytes"] = static_cast<double>(memory);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss"] = PeakRss();
}
BENCHMARK(BM_Review_OpenAWeek)
    ->Apply(AllThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The bytes this process has read from files so far, as the system counts them (Linux; 0
// elsewhere).
double BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string line;
    while (std::getline(io, line))
        if (line.rfind("rchar:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

// Panning across a week where the buckets are coarser than a column (an hour 800 columns wide,
// a row every 0.1 s): each step a quarter of the view on, until its every column is its own
// rows' envelope, read back in the timer's slices. The time of a step, and the bytes it read.
void BM_Review_PanAWeekAt1Hour(benchmark::State& state) {
    LogReview review(Week(), 2026);
    Read(review);
    constexpr uint64_t Hour = 3'600'000, Step = Hour / 4;
    uint64_t from = 3 * 24 * Hour;  // the middle of the week
    StillClock still;
    double bytes = 0;
    for (auto _ : state) {
        const double before = BytesReadSoFar();
        benchmark::DoNotOptimize(review.Query(0, from, from + Hour, 800));
        while (review.Refining()) review.Refine(still, 1);
        for (int c = 0; c < ChannelCount; ++c)
            benchmark::DoNotOptimize(review.Query(c, from, from + Hour, 800));
        bytes += BytesReadSoFar() - before;
        from += Step;
    }
    state.counters["bytes_per_step"] = bytes / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Review_PanAWeekAt1Hour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(48);

// Save Rows: an hour of a week of logs at 0.1 s (36,000 rows) saved as one log, with the bytes
// read against those written; and a whole log of a million rows saved, beside `cp` of the same
// file (the save also makes its file durable before it takes its name; cp does not).
void SaveRows(LogReview& review, uint64_t from, uint64_t to, const std::string& path) {
    StillClock still;
    const auto saving = RowsSaving::FromReview(review, from, to, path, {});
    while (!saving->SaveOn(still, 1000)) {
    }
    if (!saving->Outcome().starts_with("Saved "))
        std::fprintf(stderr, "%s\n", saving->Outcome().c_str());
}

void BM_Save_AnHourOfAWeek(benchmark::State& state) {
    LogReview review(Week(), 2026);
    Read(review);
    constexpr uint64_t Hour = 3'600'000;
    const std::string path = (std::filesystem::path(folder) / "saved-hour.csv").string();
    double read = 0;
    for (auto _ : state) {
        const double before = BytesReadSoFar();
        SaveRows(review, 3 * 24 * Hour, 3 * 24 * Hour + Hour - 1, path);
        read += BytesReadSoFar() - before;
    }
    state.counters["bytes_read"] = read / static_cast<double>(state.iterations());
    state.counters["bytes_written"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Save_AnHourOfAWeek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save_AMillionRows(benchmark::State& state) {
    LogReview review({MillionSpreadRows().string()}, 2026);
    Read(review);
    const std::string path = (std::filesystem::path(folder) / "saved-million.csv").string();
    uint64_t bytes = 0;
    for (auto _ : state) {
        SaveRows(review, 0, UINT64_MAX, path);
        // A new file each time, as cp's below: not the cost of freeing the one before.
        state.PauseTiming();
        bytes = std::filesystem::file_size(path);
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Save_AMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// cp of the same file, and cp with the copy then made durable (coreutils' sync of that file),
// as the save makes its own.
void CopyAMillionRows(benchmark::State& state, bool durable) {
    const std::string path = (std::filesystem::path(folder) / "copied-million.csv").string();
    std::string command = "cp '" + MillionSpreadRows().string() + "' '" + path + "'";
    if (durable) command += " && sync '" + path + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(MillionSpreadRows())));
}
void BM_Save_CpAMillionRows(benchmark::State& state) {
    CopyAMillionRows(state, false);
}
void BM_Save_CpAndSyncAMillionRows(benchmark::State& state) {
    CopyAMillionRows(state, true);
}
BENCHMARK(BM_Save_CpAndSyncAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save_CpAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        folder = argv[2];
        std::filesystem::create_directories(std::filesystem::path(folder) / "week");
        WriteLog(MillionRows(), {2026, 12, 1, 0, 0, 0}, 1'000'000);
        WriteLog(MillionSpreadRows(), {2026, 12, 2, 0, 0, 0}, 1'000'000, SpreadValue);
        for (int day = 0; day < 7; ++day)
            WriteLog(Week()[static_cast<size_t>(day)], {2026, 12, 10 + day, 0, 0, 0}, 864'000);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s write DIR | %s DIR [benchmark flags]\n", argv[0], argv[0]);
        return 2;
    }
    folder = argv[1];
    argv[1] = argv[0];
    ++argv;
    --argc;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
