// The rows of a span of a review, as one log of Quenlo's own: the first file's header, then every
// row whose place is in the span, its bytes exactly as they stand in its file, in time order
// across the files. Lines that are no rows (damage) are left out, and those between the first row
// and the last are counted.
//
// The rows are found through the review's summary and read a run of its buckets at a time, never
// a file whole. What it needs of the summary is taken when it begins, so the review may read on
// (or coarsen its buckets) meanwhile. A bucket wholly inside the span whose lines are as many as
// its rows holds no damage, and is copied as it stands without a look at its rows: the copy then
// goes at the speed of the disk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "review/LineSplitter.h"
#include "review/LogReview.h"

namespace quenlo {

class SpanRows {
  public:
    // The rows of `review` placed from `fromMs` to `toMs`, both included; or, when they cannot be
    // saved as one log, why not: the review still reading, or files of the span whose headers
    // differ (their columns would be another's).
    static std::variant<SpanRows, std::string> Of(const LogReview& review, uint64_t fromMs,
                                                  uint64_t toMs);

    // The header line, its line end and all.
    const std::string& Header() const { return header_; }

    enum class Step { More, Done, Changed };
    // Reads on, `mostBytes` at the most this time (a run of buckets, one at least), handing the
    // rows' bytes to `out(std::string_view)`. Changed: a file no longer holds what the review read
    // in it (ChangedFile names it); nothing more is read then.
    template <typename Out>
    Step CopyOn(size_t mostBytes, Out&& out);

    uint64_t Rows() const { return rows_; }
    uint64_t Damaged() const { return damaged_; }
    // How far the copy is, 0 to 1, by the bytes of the span's buckets.
    double Fraction() const {
        return total_ == 0 ? 1.0 : static_cast<double>(done_) / static_cast<double>(total_);
    }
    uint64_t BytesRead() const { return bytesRead_; }
    const std::string& ChangedFile() const { return changed_; }

  private:
    // A bucket of the span, as the summary held it.
    struct Part {
        uint64_t Offset = 0, End = 0;  // its lines in its file
        uint64_t FirstMs = 0;
        RowPlacer::State After;
        uint32_t Rows = 0;
        uint16_t File = 0;
        bool Inside = false;  // every row of it is in the span
    };
    struct File {
        std::string Path, Name;
    };
    SpanRows() : splitter_(MostRowBytes + 1) {}

    // The bytes of parts [next_, runEnd) into buffer_, from one file: false when they cannot be.
    bool ReadRun(size_t mostBytes, size_t& runEnd);
    // The lines of part `p`, `bytes` of them from `offset`, judged and placed one by one: false
    // when a row comes after the span (the copy is done).
    template <typename Out>
    bool TakeLines(const Part& p, std::string_view bytes, uint64_t offset, Out& out);
    template <typename Out>
    void Keep(std::string_view line, Out& out);
    // A file no longer as it was read: the one of part `part`.
    Step Change(size_t part);

    std::vector<File> files_;
    std::vector<Part> parts_;
    std::string header_;
    uint64_t fromMs_ = 0, toMs_ = 0;
    int64_t originMs_ = 0;
    size_t next_ = 0;
    uint64_t partOffset_ = 0;  // where the next read of a part longer than a read goes on
    // The lines of the part being read: its rows, and where the next row is placed.
    uint32_t partRows_ = 0;
    RowPlacer placer_{RowPlacer::State{}};
    LineSplitter splitter_;
    LogRow row_;
    std::string buffer_;
    uint64_t rows_ = 0, damaged_ = 0, pending_ = 0;  // pending: damage since the last row kept
    uint64_t total_ = 0, done_ = 0, bytesRead_ = 0;
    bool finished_ = false;
    std::string changed_;
};

template <typename Out>
void SpanRows::Keep(std::string_view line, Out& out) {
    damaged_ += pending_;
    pending_ = 0;
    ++rows_;
    out(line);
}

template <typename Out>
bool SpanRows::TakeLines(const Part& p, std::string_view bytes, uint64_t offset, Out& out) {
    bool going = true;
    splitter_.Feed(bytes, offset, [&](const SplitLine& line) {
        if (!going) return;
        if (line.TooLong || ReadRow(line.Bytes, row_)) {
            if (rows_ > 0) ++pending_;
            return;
        }
        // The part's first row is where its bucket begins; the placing goes on after it.
        const uint64_t ms =
            partRows_++ == 0 ? p.FirstMs : static_cast<uint64_t>(placer_.Place(row_) - originMs_);
        if (ms > toMs_) {
            going = false;
            return;
        }
        if (ms < fromMs_) return;
        // The line as it stands, its line feed with it: the splitter hands it on without.
        const char* start = line.Bytes.data();
        if (start >= bytes.data() && start + line.Bytes.size() < bytes.data() + bytes.size()) {
            Keep(std::string_view(start, line.Bytes.size() + 1), out);
        } else {
            // A line begun in the read before, held by the splitter.
            std::string whole(line.Bytes);
            whole += '\n';
            Keep(whole, out);
        }
    });
    return going;
}

template <typename Out>
SpanRows::Step SpanRows::CopyOn(size_t mostBytes, Out&& out) {
    if (!changed_.empty()) return Step::Changed;
    if (finished_ || next_ >= parts_.size()) return Step::Done;
    size_t runEnd = next_;
    if (!ReadRun(mostBytes, runEnd)) return Change(next_);
    const uint64_t runStart = partOffset_ != 0 ? partOffset_ : parts_[next_].Offset;
    for (size_t i = next_; i < runEnd; ++i) {
        const Part& p = parts_[i];
        // Of this part, the bytes read this time.
        const uint64_t from = std::max(p.Offset, runStart);
        const uint64_t to = std::min(p.End, runStart + buffer_.size());
        const std::string_view bytes(buffer_.data() + (from - runStart), to - from);
        const bool whole = from == p.Offset && to == p.End;
        if (from == p.Offset) {
            partRows_ = 0;
            placer_ = RowPlacer(p.After);
        }
        if (whole && p.Inside &&
            static_cast<uint64_t>(std::count(bytes.begin(), bytes.end(), '\n')) == p.Rows) {
            damaged_ += pending_;
            pending_ = 0;
            rows_ += p.Rows;
            out(bytes);
            partRows_ = p.Rows;
        } else if (!TakeLines(p, bytes, from, out)) {
            finished_ = true;
            done_ = total_;
            return Step::Done;
        }
        done_ += to - from;
        if (to < p.End) {
            partOffset_ = to;  // the rest of a long part next time
            return Step::More;
        }
        partOffset_ = 0;
        // A part ends with the end of a line, and holds the rows it held when it was read.
        if (splitter_.InLine() || partRows_ != p.Rows) return Change(i);
    }
    next_ = runEnd;
    if (next_ >= parts_.size()) {
        finished_ = true;
        return Step::Done;
    }
    return Step::More;
}

}  // namespace quenlo
