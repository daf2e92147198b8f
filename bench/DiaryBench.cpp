// The run's diary at 0.1 s with an event a second, on the disk the program is built on: one
// iteration is one tick (its flush chance, and every tenth an event added), the clock a fake one
// stepped 100 ms a tick, so the figure is the diary's own cost and not the timer's. Counters: the
// cost per event (a tick's time times ten), and the flushes per simulated second, counted at the
// file calls (one a second is the rule).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "datalog/RunDiary.h"
#include "platform/posix/FileCalls.h"
#include "support/FakeClock.h"
#include "support/MessageRecorder.h"

namespace {

class CountedFlushes : public quenlo::FileCalls {
  public:
    long flushes = 0;
    int DataSync(int fd) override {
        ++flushes;
        return quenlo::FileCalls::DataSync(fd);
    }
};

void BM_Diary_TickAt100msEventASecond(benchmark::State& state) {
    const std::string folder = "diary-bench.tmp";
    std::filesystem::create_directory(folder);
    {
        quenlo::test::FakeClock clock;
        quenlo::test::MessageRecorder messages;
        quenlo::RegionalSettings regional;
        CountedFlushes calls;
        quenlo::RunDiary diary(folder, regional, messages, clock,
                               quenlo::RunDiary::DefaultHeldLimit, calls);
        diary.FlushChancesEvery(100);
        diary.Begin();
        const long atBegin = calls.flushes;
        const quenlo::DiaryEvent event{clock.local, quenlo::DiaryKind::Alarm, "AIM3", 12.5,
                                       "AIM3 above its high limit of 10"};
        long ticks = 0;
        for (auto _ : state) {
            clock.tick += 100;
            if (++ticks % 10 == 0) diary.Add(event);
            diary.FlushIfDue();
        }
        const double seconds = static_cast<double>(ticks) / 10;
        state.counters["flushes_per_s"] =
            seconds > 0 ? static_cast<double>(calls.flushes - atBegin) / seconds : 0;
        state.counters["per_event"] =
            benchmark::Counter(static_cast<double>(ticks) / 10,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["held"] = static_cast<double>(diary.HeldRows());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_Diary_TickAt100msEventASecond);

}  // namespace
