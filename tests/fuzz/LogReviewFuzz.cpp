// The log reader under libFuzzer: any bytes as a log file, read whole and looked at as the review
// window looks at it (the plot's columns at a few zooms, the record nearest a few times, the
// status line's notes). Nothing may crash, hang or read out of bounds; what is found goes to the
// sanitizers. The input is a file on disk, as an operator's file is.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/Clock.h"
#include "review/LogReview.h"

namespace {

class StillClock : public quenlo::Clock {
  public:
    uint32_t GetTickCount() override { return 0; }
    quenlo::LocalTime GetLocalTime() override { return {2026, 12, 17, 9, 0, 0}; }
};

// A file of this process's own, gone when it ends.
const std::string& FilePath() {
    static const std::string path = [] {
        std::atexit([] { std::remove(FilePath().c_str()); });
        return "/tmp/quenlo-fuzz-" + std::to_string(::getpid()) + ".csv";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = FilePath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // The name says a year, so that the stamps' placing in time is what a log's is.
    quenlo::LogReview review({path}, 2026);
    StillClock clock;
    review.ReadOn(clock, 1);
    review.LookAgain();
    const uint64_t last = review.LastMs();
    for (int width : {1, 7, 640}) {
        review.Query(0, 0, last + 1, width);
        review.Query(12, last / 3, last / 3 + 2000, width);
    }
    review.Nearest(0);
    review.Nearest(last / 2);
    review.Nearest(last + 5000);
    (void)review.Notes();
    (void)review.RecordMs();
    return 0;
}
