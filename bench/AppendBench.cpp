// Appending one row through the file layer (open, both locks, move to the end, one write,
// close) against the bare floor of open(O_APPEND), write, close, in the same directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "datalog/LogFormat.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace {

std::string SampleRow() {
    quenlo::Record record;
    record.Stamp = {2026, 12, 16, 9, 30, 15};
    for (int c = 0; c < quenlo::ChannelCount; ++c) record.Values[c] = 1.4628571 + c * 100;
    return quenlo::FormatRow(record, '.');
}

void BM_Append_Quenlo(benchmark::State& state) {
    quenlo::test::TempDir dir;
    const std::string row = SampleRow();
    quenlo::CreateNewFile("bench.csv", quenlo::HeaderLine());
    for (auto _ : state) quenlo::AppendToFile("bench.csv", row);
}
BENCHMARK(BM_Append_Quenlo);

void BM_Append_BareFloor(benchmark::State& state) {
    quenlo::test::TempDir dir;
    const std::string row = SampleRow();
    quenlo::CreateNewFile("bench.csv", quenlo::HeaderLine());
    for (auto _ : state) {
        const int fd = ::open("bench.csv", O_WRONLY | O_APPEND);
        benchmark::DoNotOptimize(::write(fd, row.data(), row.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_Append_BareFloor);

}  // namespace
