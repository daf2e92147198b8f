// Appending one row through the file layer (open, both locks, move to the end, one write,
// close) against the bare floor of open(O_APPEND), write, close, in the same directory; and the
// append with and without its flush (fdatasync), in a folder of the working directory, on the
// disk the program is built on (a temporary directory may be memory, which has no flush to pay).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/AcquisitionCycle.h"
#include "datalog/LogFormat.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace {

std::string SampleRow() {
    std::array<double, quenlo::ChannelCount> values{};
    for (int c = 0; c < quenlo::ChannelCount; ++c) values[c] = 1.4628571 + c * 100;
    return quenlo::FormatRow({2026, 12, 16, 9, 30, 15}, values, '.');
}

void BM_Append_Quenlo(benchmark::State& state) {
    quenlo::test::TempDir dir;
    const std::string row = SampleRow();
    quenlo::CreateNewFile("", "bench.csv", quenlo::LogHeader(quenlo::DefaultChannels));
    for (auto _ : state) quenlo::AppendToFile("", "bench.csv", row);
}
BENCHMARK(BM_Append_Quenlo);

void BM_Append_BareFloor(benchmark::State& state) {
    quenlo::test::TempDir dir;
    const std::string row = SampleRow();
    quenlo::CreateNewFile("", "bench.csv", quenlo::LogHeader(quenlo::DefaultChannels));
    for (auto _ : state) {
        const int fd = ::open("bench.csv", O_WRONLY | O_APPEND);
        benchmark::DoNotOptimize(::write(fd, row.data(), row.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_Append_BareFloor);

// A folder in the working directory, removed afterwards.
class FolderHere {
  public:
    FolderHere() { std::filesystem::create_directory(Path); }
    ~FolderHere() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    static constexpr const char* Path = "append-bench.tmp";
};

void AppendOnThisDisk(benchmark::State& state, quenlo::Flush flush) {
    FolderHere folder;
    const std::string row = SampleRow();
    quenlo::CreateNewFile(FolderHere::Path, "bench.csv",
                          quenlo::LogHeader(quenlo::DefaultChannels));
    for (auto _ : state)
        quenlo::AppendToFile(FolderHere::Path, "bench.csv", row, quenlo::SystemFileCalls(), flush);
}

void BM_Append_OnThisDisk_NoFlush(benchmark::State& state) {
    AppendOnThisDisk(state, quenlo::Flush::No);
}
BENCHMARK(BM_Append_OnThisDisk_NoFlush);

void BM_Append_OnThisDisk_Flushed(benchmark::State& state) {
    AppendOnThisDisk(state, quenlo::Flush::Yes);
}
BENCHMARK(BM_Append_OnThisDisk_Flushed);

}  // namespace
