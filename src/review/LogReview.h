// One or several log files opened for review, as a source for the trend plot and the figures of
// the review window. The files are read once, in slices the window thread takes between its other
// work, into a summary of each channel's minimum and maximum per time bucket and, for every
// bucket, where its rows begin in the file; the rows themselves stay in the files and are read
// back where the plot zooms in below a bucket. The summary never holds more than MostBuckets
// buckets (they grow twice as long when it would), so a week of logs takes some 33 MB and no file
// is ever mapped or held whole.
//
// The files are read as others may be writing them (the current log): shared, opened afresh for
// every read, and the last of them looked at again for new rows when the window asks.
//
// Each file's rows are placed in time by the year of its name and each row's month, day and time,
// rolling into the next year where the month goes from 12 to 1. A row stamp has whole seconds, so
// the rows of one second are placed a tenth of a second apart (the shortest interval). A row
// earlier than the one before it (a clock set back) is shown at the time of that one. Several files
// are one run in time order, with nothing drawn across the gap between them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "review/LogRows.h"
#include "trend/Statistics.h"
#include "trend/TrendSource.h"

namespace quenlo {

// The kinds of trouble a review says, each once with its count and where it was first.
enum class ReviewTrouble {
    Nul,
    FieldCount,
    Stamp,
    Value,
    TooLong,    // a line too long to be a row
    Backwards,  // a row earlier than the one before it
    Count_
};

class LogReview final : public TrendSource {
  public:
    static constexpr size_t MostBuckets = 131072;
    static constexpr uint64_t FinestBucketMs = 1000;
    // A bucket takes at most this many rows before the next begins, so that reading one back
    // stays short whatever its rows' time stamps say.
    static constexpr uint32_t MostRowsPerBucket = 4096;
    // A line longer than this is no row (one is under 300 bytes).
    static constexpr size_t MostLineBytes = 4096;
    // Rows are read back from the files where the plot's columns hold at most this many each.
    static constexpr int RowsPerColumn = 16;
    static constexpr int ItemsPerColumn = 4;
    static constexpr size_t ChunkBytes = 256 * 1024;

    // Opens the files at `paths` (whole paths, in any order) and checks that each is a log;
    // `year` stands for the year of a file whose name does not say it. Nothing is read yet.
    LogReview(const std::vector<std::string>& paths, int year);

    // Why each file that is not shown is not: "x.csv is not a Quenlo log: ...".
    const std::vector<std::string>& Refused() const { return refused_; }
    // The names of the files shown, in time order.
    std::vector<std::string> Names() const;
    bool Shown() const { return !files_.empty(); }

    // Reads on until everything is read or `budgetMs` have passed on `clock`: true when
    // everything is read.
    bool ReadOn(Clock& clock, uint32_t budgetMs);
    bool Reading() const { return current_ < files_.size(); }
    // How much of the bytes to read are read, 0 to 1.
    double Fraction() const;
    // Whether the last file has changed since it was read: new rows are read on by ReadOn; a file
    // that has shrunk or gone is said, and what was read of it stays.
    void LookAgain();
    // What the window's status line says: each kind of trouble once, with its count and its
    // first line, and what has become of a file since it was read.
    std::vector<std::string> Notes() const;
    // Goes up whenever what is shown has changed.
    uint64_t Version() const { return version_; }

    const Statistics& Figures() const { return figures_; }
    // The local time of the first row: the plot's time 0. Zero before the first row.
    const LocalTime& Started() const { return started_; }
    // The local time `ms` after the first row.
    LocalTime TimeAt(uint64_t ms) const;

    // TrendSource
    uint64_t Count() const override { return count_; }
    uint64_t FirstMs() const override { return 0; }
    uint64_t LastMs() const override { return lastMs_; }
    // The time between rows within the files, the gaps between files left out.
    uint64_t RecordMs() const override;
    TrendColumns Query(int channel, uint64_t from, uint64_t to, int width) const override;
    std::optional<TrendRecord> Nearest(uint64_t ms) const override;

    // What the review holds in memory.
    size_t MemoryBytes() const;

  private:
    // Where a row goes in time, carried from row to row: what the next row needs of the last.
    struct Placing {
        int Year = 0;
        int Month = 0;
        int64_t Second = INT64_MIN;
        int InSecond = 0;  // how many rows of this second came before
    };
    struct File {
        std::string Path;
        std::string Name;
        int Year = 0;
        uint64_t DataStart = 0;  // after the header line
        uint64_t Next = 0;       // the next byte to read
        uint64_t Line = 1;       // lines read whole (the header is line 1)
        uint64_t LinesEnd = 0;   // the end of the last of them
        uint64_t FirstMs = 0, LastMs = 0, Rows = 0;
        bool Ended = false;  // shrunk or gone: not looked at again
    };
    // A bucket of the finest level, with where its rows begin.
    struct Bucket {
        uint64_t Index = 0;  // its time over the bucket length
        uint64_t FirstMs = 0;
        uint64_t Offset = 0;
        int64_t Second = 0;  // its first row's second, and what the rows after it need
        int32_t Year = 0;
        uint16_t File = 0;
        uint8_t Month = 0;
        uint8_t InSecond = 0;
        uint32_t Rows = 0;
        bool Break = false;  // the first of a file after the first
        std::array<TrendRange, ChannelCount> Ranges{};
    };
    struct Coarse {
        uint64_t Index = 0;
        bool Break = false;
        std::array<TrendRange, ChannelCount> Ranges{};
    };
    struct Trouble {
        uint64_t Count = 0;
        uint64_t Line = 0;
        size_t File = 0;
    };
    struct ReadBack {
        size_t First = SIZE_MAX, Last = 0;
        uint64_t Version = 0;
        bool Read = false;
        std::vector<TrendRecord> Rows;
        std::vector<bool> Starts;  // each row: the first of a file after the first
    };

    void Open(const std::string& path, int year);
    void TakeLine(std::string_view line, uint64_t offset);
    void Say(ReviewTrouble trouble, uint64_t line);
    void AddRow(const LogRow& row, uint64_t offset, uint64_t line);
    // Where `row` goes in time, in ms since 1970 of its local time, as `placing` has it.
    static int64_t Place(Placing& placing, const LogRow& row, bool* back);
    void Coarsen();
    void BuildLevels() const;
    // A bucket's length at `level`, the largest there is where it would be longer.
    uint64_t BucketMsOf(int level) const {
        return 2 * level < std::countl_zero(bucketMs_) ? bucketMs_ << (2 * level) : UINT64_MAX;
    }
    // The buckets [first, last] read back from their files; false when a file no longer holds
    // them as they were read.
    bool ReadRows(size_t first, size_t last, ReadBack& into) const;
    const ReadBack* RowsOf(size_t first, size_t last, ReadBack& cache) const;

    std::vector<File> files_;
    std::vector<std::string> refused_;
    size_t current_ = 0;
    std::string carry_;       // the start of a line not yet ended
    uint64_t carryAt_ = 0;    // its offset
    bool skipping_ = false;   // in a line too long to be a row, until its end
    bool fileStarts_ = true;  // the next row is its file's first
    Placing placing_;
    std::optional<int64_t> originMs_;
    uint64_t bytesTotal_ = 0, bytesDone_ = 0;

    std::vector<Bucket> buckets_;
    mutable std::vector<std::vector<Coarse>> levels_;  // level 1 up; level 0 is buckets_
    mutable bool levelsBuilt_ = true;
    uint64_t bucketMs_ = FinestBucketMs;
    std::array<Trouble, static_cast<size_t>(ReviewTrouble::Count_)> troubles_{};
    std::vector<std::string> changes_;  // files shrunk or gone
    Statistics figures_;
    LocalTime started_;
    uint64_t count_ = 0, lastMs_ = 0, version_ = 0;
    mutable ReadBack queried_, nearest_;
};

// A count as the status line says it: "1,204".
std::string CountText(uint64_t count);

}  // namespace quenlo
