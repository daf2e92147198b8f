#include "review/SpanRows.h"

#include "platform/Files.h"

namespace quenlo {
namespace {

// The header line of a log, its line end and all; nothing when it cannot be read.
std::optional<std::string> HeaderOf(const LogFile& file) {
    const auto shared = SharedFile::Open(file.Path);
    if (!shared || file.DataStart == 0) return std::nullopt;
    std::string header(static_cast<size_t>(file.DataStart), '\0');
    const auto got = shared->ReadAt(0, header.data(), header.size());
    if (!got || *got != header.size()) return std::nullopt;
    return header;
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::variant<SpanRows, std::string> SpanRows::Of(const LogReview& review, uint64_t fromMs,
                                                 uint64_t toMs) {
    if (review.Reading()) return std::string("The logs are still being read");
    const auto& files = review.Files();
    if (files.empty()) return std::string("No log is shown");
    SpanRows span;
    span.fromMs_ = fromMs;
    span.toMs_ = toMs;
    span.originMs_ = review.OriginMs().value_or(0);
    for (const LogFile& file : files) span.files_.push_back({file.Path, file.Name});

    const Summary& summary = review.Summarised();
    const auto& buckets = summary.Buckets();
    const auto [first, end] = summary.Covering(fromMs, toMs == UINT64_MAX ? toMs : toMs + 1);
    for (size_t b = first; b < end; ++b) {
        const Summary::Bucket& bucket = buckets[b];
        Part part;
        part.Offset = bucket.Offset;
        part.End = b + 1 < buckets.size() && buckets[b + 1].File == bucket.File
                       ? buckets[b + 1].Offset
                       : files[bucket.File].LinesEnd;
        part.FirstMs = bucket.FirstMs;
        part.After = bucket.After(span.originMs_);
        part.Rows = bucket.Rows;
        part.File = bucket.File;
        // Rows are placed in time order, so a bucket's last row is no later than the next one's
        // first.
        const uint64_t lastMs = b + 1 < buckets.size() ? buckets[b + 1].FirstMs : review.LastMs();
        part.Inside = bucket.FirstMs >= fromMs && lastMs <= toMs;
        if (part.End <= part.Offset) continue;
        span.total_ += part.End - part.Offset;
        span.parts_.push_back(part);
    }

    // The header of the span's first file, which every other file of it must have too.
    const size_t headerFile = span.parts_.empty() ? 0 : span.parts_.front().File;
    const auto header = HeaderOf(files[headerFile]);
    if (!header) return files[headerFile].Name + " can no longer be read";
    span.header_ = *header;
    size_t looked = headerFile;
    for (const Part& part : span.parts_) {
        if (part.File == looked) continue;
        looked = part.File;
        const auto other = HeaderOf(files[looked]);
        if (!other) return files[looked].Name + " can no longer be read";
        if (WithoutLineEnd(*other) != WithoutLineEnd(span.header_))
            return "The rows of " + files[headerFile].Name + " and " + files[looked].Name +
                   " are under other headings: save a span of one of them";
    }
    return span;
}

bool SpanRows::ReadRun(size_t mostBytes, size_t& runEnd) {
    const Part& start = parts_[next_];
    const uint64_t from = partOffset_ != 0 ? partOffset_ : start.Offset;
    // The parts that follow it without a gap in its file, while they fit; one at least, and a
    // part longer than `mostBytes` a piece of it at a time.
    size_t end = next_ + 1;
    while (end < parts_.size() && parts_[end].File == start.File &&
           parts_[end].Offset == parts_[end - 1].End && parts_[end].End - from <= mostBytes)
        ++end;
    const uint64_t to =
        std::min<uint64_t>(parts_[end - 1].End, from + std::max<size_t>(mostBytes, 1));
    const auto shared = SharedFile::Open(files_[start.File].Path);
    if (!shared) return false;
    buffer_.resize(static_cast<size_t>(to - from));
    const auto got = shared->ReadAt(from, buffer_.data(), buffer_.size());
    if (!got || *got != buffer_.size()) return false;
    bytesRead_ += buffer_.size();
    runEnd = end;
    return true;
}

SpanRows::Step SpanRows::Change(size_t part) {
    changed_ = files_[parts_[part].File].Name;
    return Step::Changed;
}

}  // namespace quenlo
