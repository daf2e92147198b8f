// Appending one row through the file layer (open, both locks, move to the end, one write,
// close) against the bare floor of open(O_APPEND), write, close, in the same directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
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

}  // namespace
