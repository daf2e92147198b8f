/*
 * Reads the rows of a range of summary buckets again from the bytes they came from. ReadRun loads
 * one run of neighbouring buckets of a single file into bytes_; ReadOn parses and places its
 * lines, and moves next_ on only once their count matches the summary's. ReadRows repeats this to
 * the range's end and gives all the rows or none. The reader keeps references, so the files and
 * the summary must outlive it.
 */
#include "review/ReadBack.h"

#include <algorithm>

#include "platform/Files.h"

namespace quenlo {
namespace {

// Where the lines of bucket `b` end: where the next bucket of its file begins, or where the
// file's lines end.
uint64_t BucketEnd(const std::vector<LogFile>& files, const std::deque<Summary::Bucket>& buckets,
                   size_t b) {
    const Summary::Bucket& bucket = buckets[b];
    return b + 1 < buckets.size() && buckets[b + 1].File == bucket.File
               ? buckets[b + 1].Offset
               : files[bucket.File].LinesEnd;
}

}  // namespace

RowReader::RowReader(const std::vector<LogFile>& files, const Summary& summary, int64_t originMs,
                     size_t first, size_t end)
    : files_(files), summary_(summary), originMs_(originMs), next_(first), end_(end) {}

bool RowReader::ReadRun(size_t mostBytes, size_t& runEnd) {
    const auto& buckets = summary_.Buckets();
    const Summary::Bucket& start = buckets[next_];
    const LogFile& file = files_[start.File];
    // The buckets of this file that follow, while they fit in `mostBytes`; one at least.
    size_t end = next_ + 1;
    // With buckets of 1 MB and `mostBytes` of 2.5 MB, the run is two buckets.
    while (end < end_ && buckets[end].File == start.File &&
           BucketEnd(files_, buckets, end) - start.Offset <= mostBytes)
        ++end;
    const uint64_t to = BucketEnd(files_, buckets, end - 1);
    // The order matters: the offsets are unsigned, so an end before the start would wrap round.
    // The cap is needed since the first bucket is taken whatever its size.
    if (to <= start.Offset || to - start.Offset > MostReadBackBytes) return false;
    const auto shared = SharedFile::Open(file.Path);
    if (!shared) return false;
    bytes_.resize(static_cast<size_t>(to - start.Offset));
    const auto got = shared->ReadAt(start.Offset, bytes_.data(), bytes_.size());
    if (!got || *got != bytes_.size()) return false;
    bytesRead_ += bytes_.size();
    runEnd = end;
    return true;
}

std::optional<std::vector<TrendRecord>> ReadRows(const std::vector<LogFile>& files,
                                                 const Summary& summary, int64_t originMs,
                                                 size_t first, size_t end,
                                                 std::vector<bool>* resumes) {
    if (resumes) resumes->clear();
    const auto& buckets = summary.Buckets();
    uint64_t bytes = 0;
    for (size_t b = first; b < end && bytes <= MostReadBackBytes; ++b) {
        const uint64_t to = BucketEnd(files, buckets, b);
        // An end before the bucket's offset adds 0 instead of wrapping.
        bytes += to - std::min(to, buckets[b].Offset);
    }
    if (bytes > MostReadBackBytes) return std::nullopt;
    std::vector<TrendRecord> rows;
    RowReader reader(files, summary, originMs, first, end);
    for (;;) {
        const auto step = reader.ReadOn(MostReadBackBytes, [&](const ReadBackRow& row) {
            // Copied now, as Values points at a row that ReadOn overwrites with the next line.
            rows.push_back({row.Ms, *row.Values});
            if (resumes) resumes->push_back(row.Resumes);
        });
        // `resumes` may by now hold flags of rows that are dropped here.
        if (step == RowReader::Step::Changed) return std::nullopt;
        if (step == RowReader::Step::Done) return rows;
    }
}

}  // namespace quenlo
