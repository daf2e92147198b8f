// A summary's rows read back from their files where the plot needs them one by one: each placed
// in time as when it was first read, from the placing its bucket kept, and each line judged as it
// was. A file that no longer holds them as they were read (it has changed since) gives none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "review/LogFile.h"
#include "review/RowPlacer.h"
#include "review/Summary.h"

namespace quenlo {

struct ReadBackRow {
    uint64_t Ms = 0;
    const std::array<double, ChannelCount>* Values = nullptr;
    bool Resumes = false;  // the first row of a file after the first
};

// The rows of buckets [first, end) of a summary, read in slices of at most a given number of
// bytes, so that a long range never holds up the window.
class RowReader {
  public:
    RowReader(const std::vector<LogFile>& files, const Summary& summary, int64_t originMs,
              size_t first, size_t end);

    enum class Step { More, Done, Changed };
    // Reads on, `mostBytes` at the most this time (a bucket at a time, a whole one at least):
    // `take(const ReadBackRow&)` for each row.
    template <typename Take>
    Step ReadOn(size_t mostBytes, Take&& take);

    // The bytes read so far.
    uint64_t BytesRead() const { return bytesRead_; }

  private:
    // The bytes of the run of buckets from next_ in one file, `mostBytes` or just over.
    bool ReadRun(size_t mostBytes, size_t& runEnd);

    const std::vector<LogFile>& files_;
    const Summary& summary_;
    int64_t originMs_;
    size_t next_, end_;
    std::string bytes_;
    uint64_t bytesRead_ = 0;
};

template <typename Take>
RowReader::Step RowReader::ReadOn(size_t mostBytes, Take&& take) {
    if (next_ >= end_) return Step::Done;
    size_t runEnd = next_;
    if (!ReadRun(mostBytes, runEnd)) return Step::Changed;
    const auto& buckets = summary_.Buckets();
    const Summary::Bucket& start = buckets[next_];
    uint64_t expected = 0;
    for (size_t b = next_; b < runEnd; ++b) expected += buckets[b].Rows;
    RowPlacer placer(start.After(originMs_));
    uint64_t rows = 0;
    ReadBackRow row;
    LogRow read;
    const LogRow* r = &read;
    for (size_t at = 0; at < bytes_.size();) {
        size_t next = bytes_.find('\n', at);
        if (next == std::string::npos) next = bytes_.size();
        const auto damage = quenlo::ReadRow(std::string_view(bytes_).substr(at, next - at), read);
        at = next + 1;
        if (damage) continue;
        // The run's first row is where its bucket begins; the placing goes on after it.
        row.Ms = rows == 0 ? start.FirstMs : static_cast<uint64_t>(placer.Place(*r) - originMs_);
        row.Values = &r->Values;
        row.Resumes = rows++ == 0 && start.Break;
        take(row);
    }
    if (rows != expected) return Step::Changed;
    next_ = runEnd;
    return next_ >= end_ ? Step::Done : Step::More;
}

// The most bytes read back at once: a run of buckets in a slice of the window's timer, or the rows
// a repaint or the cursor reads. A bucket's rows (4,096 at the most) of the longest the log writes
// (406 bytes, 13 values of 18 whole digits in quotes) take 1.7 MB; only damaged lines among them
// take more, and where a bucket takes more than this it is not read back: the summary's envelope
// is shown, and the cursor finds no row there. The rows of a repaint (16 a column) may take more
// on a wide plot: they are read in the timer's slices instead.
inline constexpr uint64_t MostReadBackBytes = 8u << 20;

// The rows of buckets [first, end), read whole: none when a file has changed since, or when
// they take more than MostReadBackBytes.
std::optional<std::vector<TrendRecord>> ReadRows(const std::vector<LogFile>& files,
                                                 const Summary& summary, int64_t originMs,
                                                 size_t first, size_t end,
                                                 std::vector<bool>* resumes = nullptr);

}  // namespace quenlo
