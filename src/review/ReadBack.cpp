#include "review/ReadBack.h"

#include "platform/Files.h"

namespace quenlo {
namespace {

// A run of buckets read whole is never longer than this: damaged lines among the rows could make
// it so, the rows themselves (a bucket's at the most) never do.
constexpr uint64_t MostRunBytes = 64u << 20;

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
    auto offsetOf = [&](size_t b) {
        return b < buckets.size() && buckets[b].File == start.File ? buckets[b].Offset
                                                                   : file.LinesEnd;
    };
    while (end < end_ && buckets[end].File == start.File &&
           offsetOf(end + 1) - start.Offset <= mostBytes)
        ++end;
    const uint64_t to = offsetOf(end);
    if (to <= start.Offset || to - start.Offset > MostRunBytes) return false;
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
    std::vector<TrendRecord> rows;
    if (resumes) resumes->clear();
    RowReader reader(files, summary, originMs, first, end);
    for (;;) {
        const auto step = reader.ReadOn(MostRunBytes, [&](const ReadBackRow& row) {
            rows.push_back({row.Ms, *row.Values});
            if (resumes) resumes->push_back(row.Resumes);
        });
        if (step == RowReader::Step::Changed) return std::nullopt;
        if (step == RowReader::Step::Done) return rows;
    }
}

}  // namespace quenlo
