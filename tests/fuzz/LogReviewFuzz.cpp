// The log reader under libFuzzer, asserting what must hold of any bytes as a log file:
//   - the rows it takes are exactly the lines ParseRow accepts, counted here on their own;
//   - rows and damaged lines together are every ended line after the header;
//   - read in small chunks, in two parts across a look for new rows and its lines judged on worker
//     threads, or in one chunk at once by one thread, the summaries are the same, bucket for
//     bucket, and the figures to the bit;
//   - in every column of every query the minimum is no more than the maximum, and the record
//     nearest any time lies within the run.
// The input's first bytes choose how it is read: the chunk's size, the summary's limits, where the
// file is cut for the look, and the log name, whose date places the rows. Then the bytes of the
// file. Nothing may crash, hang or read out of bounds either (the sanitizers).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Clock.h"
#include "review/LogReview.h"

namespace {

class StillClock : public quenlo::Clock {
  public:
    uint32_t GetTickCount() override { return 0; }
    quenlo::LocalTime GetLocalTime() override { return {2026, 12, 17, 9, 0, 0}; }
};

// A folder of this process's own, gone when it ends.
std::string FolderOf(int pid) {
    return "/tmp/quenlo-fuzz-" + std::to_string(pid);
}
const std::string& Folder() {
    static const std::string folder = [] {
        ::mkdir(FolderOf(::getpid()).c_str(), 0700);
        std::atexit([] { std::system(("rm -rf '" + FolderOf(::getpid()) + "'").c_str()); });
        return FolderOf(::getpid());
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes, const char* mode) {
    if (FILE* file = std::fopen(path.c_str(), mode)) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void ReadAll(quenlo::LogReview& review) {
    StillClock clock;
    while (!review.ReadOn(clock, 1)) {
    }
}

// The rows and the damaged lines of a log, counted here: every line after the header that ends
// is a row when ParseRow takes it and it is no longer than a row may be.
struct Lines {
    uint64_t Rows = 0, Ended = 0;
};
Lines CountLines(std::string_view bytes) {
    Lines lines;
    const size_t header = bytes.find('\n');
    for (size_t at = header + 1, end; (end = bytes.find('\n', at)) != std::string_view::npos;
         at = end + 1) {
        ++lines.Ended;
        std::string_view line = bytes.substr(at, end - at);
        const size_t length = line.size() - (line.ends_with('\r') ? 1 : 0);
        if (length <= quenlo::MostRowBytes &&
            std::holds_alternative<quenlo::LogRow>(quenlo::ParseRow(line)))
            ++lines.Rows;
    }
    return lines;
}

bool SameBucket(const quenlo::Summary::Bucket& a, const quenlo::Summary::Bucket& b) {
    if (a.FirstMs != b.FirstMs || a.Offset != b.Offset || a.Rows != b.Rows || a.File != b.File ||
        a.Break != b.Break || a.Specials.Bits != b.Specials.Bits || a.StampMs != b.StampMs)
        return false;
    for (int c = 0; c < quenlo::ChannelCount; ++c)
        if (a.Ranges[c].Min != b.Ranges[c].Min || a.Ranges[c].Max != b.Ranges[c].Max) return false;
    return true;
}

void Look(const quenlo::LogReview& review) {
    const uint64_t last = review.LastMs();
    for (int width : {1, 7, 640}) {
        for (int channel : {0, 12}) {
            for (auto [from, to] :
                 {std::pair<uint64_t, uint64_t>{0, last + 1}, {last / 3, last / 3 + 2000}}) {
                const quenlo::TrendColumns columns = review.Query(channel, from, to, width);
                for (const auto& range : columns.Ranges)
                    Check(!range || range->Empty() || range->Min <= range->Max,
                          "a column's minimum is above its maximum");
            }
        }
    }
    for (uint64_t ms : {uint64_t{0}, last / 2, last + 5000}) {
        const auto nearest = review.Nearest(ms);
        Check(!nearest || nearest->Ms <= last, "the nearest record lies beyond the run");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    quenlo::ReviewLimits small;
    small.ChunkBytes = small.JobBytes = 1 + (data[0] | data[1] << 8) % 8192;
    small.Buckets.MostBuckets = 2 + data[2] % 64;
    small.Buckets.MostRowsPerBucket = 1 + data[3] % 64;
    small.EnvelopeBytesPerSlice = 1 + data[3] * 64;
    small.Workers = 2;  // read in parts on workers; at once alone
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 6, size - 6);
    const size_t cut = bytes.size() * data[4] / 255;
    // A log's name, of a day near the year's end, so that the placing of rows by it is fuzzed.
    char name[32];
    std::snprintf(name, sizeof name, "2025123%d %02d%02d%02d.csv", data[5] % 2, 22 + data[5] % 2,
                  data[5] % 60, (data[5] * 7) % 60);
    const std::string path = Folder() + "/" + name;

    // In small chunks, in two parts across a look for new rows.
    WriteFile(path, bytes.substr(0, cut), "wb");
    quenlo::LogReview parts({path}, 2026, small);
    ReadAll(parts);
    WriteFile(path, bytes.substr(cut), "ab");
    parts.LookAgain();
    ReadAll(parts);
    // At once.
    quenlo::ReviewLimits whole = small;
    whole.ChunkBytes = bytes.size() + 1;
    whole.Workers = 0;
    quenlo::LogReview once({path}, 2026, whole);
    ReadAll(once);

    // Read in parts, the file was opened cut: its header may not have ended there yet.
    const size_t headerEnd = bytes.find('\n');
    Check(parts.Shown() == once.Shown() || (once.Shown() && headerEnd >= cut),
          "one read shows the file, the other not");
    if (!once.Shown()) return 0;
    Look(once);
    (void)once.RecordMs();
    const Lines lines = CountLines(bytes);
    Check(once.Count() == lines.Rows, "the rows are not the lines ParseRow takes");
    uint64_t troubles = 0;
    for (const auto& t : once.Troubles()) troubles += t.Count;
    Check(once.Count() + troubles == lines.Ended, "rows and troubles are not the lines");
    if (!parts.Shown()) return 0;  // its header was cut in two: not a log when it was opened
    Look(parts);
    Check(parts.Count() == once.Count(), "read in parts, another count of rows");
    const auto& a = parts.Summarised().Buckets();
    const auto& b = once.Summarised().Buckets();
    Check(a.size() == b.size() && parts.Summarised().BucketMs() == once.Summarised().BucketMs(),
          "read in parts, another summary");
    for (size_t i = 0; i < a.size(); ++i) Check(SameBucket(a[i], b[i]), "a bucket differs");
    // The figures, added on a thread of their own in parts: the same to the bit.
    const auto same = [](double x, double y) { return x == y || (x != x && y != y); };
    for (int c = 0; c < quenlo::ChannelCount; ++c) {
        const auto p = parts.Figures()[c], o = once.Figures()[c];
        Check(p.Count == o.Count && same(p.Latest, o.Latest) && same(p.Min, o.Min) &&
                  same(p.Max, o.Max) && same(p.Mean(), o.Mean()),
              "read in parts, other figures");
    }
    return 0;
}
