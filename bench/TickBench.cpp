// One Tick that completes a record: a scan of the simulated board through the real library, 13
// results, their values, and the row appended to a real log file.
#include <benchmark/benchmark.h>

#include "app/AcquisitionCycle.h"
#include "support/FakeClock.h"
#include "support/FakeStayAwake.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/WindowRecorder.h"

namespace {

void BM_TickCompletingARecord(benchmark::State& state) {
    using namespace quenlo;
    ProgramState program;
    test::TempDir dir;
    test::FakeClock clock;
    test::MessageRecorder messages;
    test::WindowRecorder window;
    test::FakeStayAwake awake;
    Board board(TrivDrv(), clock, program);
    AcquisitionCycle cycle(program, board, clock, window, messages, awake);
    if (!board.Discover()) {
        state.SkipWithError("no simulated board");
        return;
    }
    cycle.Start(1, "0.1");
    for (auto _ : state) {
        clock.tick = cycle.NextTrigger();
        if (!cycle.Tick()) state.SkipWithError("the tick completed no record");
    }
    state.counters["records"] = program.ReadingCount;
}
BENCHMARK(BM_TickCompletingARecord);

}  // namespace
