// One or several log files opened for review, as a source for the trend plot and the figures of
// the review window. It puts the parts of review/ together:
// - the files are opened, checked to be logs and put in time order by their first rows;
// - they are read once, in slices the window's timer takes between its other work, their bytes
//   cut into lines (LineSplitter), each line judged (ClassifyLine), each row placed in time
//   (RowPlacer, one a file, each going on from the file before) and summarised (Summary);
// - the plot's columns come from the rows themselves where they are few, read back from the
//   files (ReadBack); from the summary where its buckets are finer than a column; and where they
//   are coarser, from an envelope of the rows of the shown range read back in the timer's slices
//   (Refine), the summary's coarse one standing in until it is there;
// - the last file is looked at again for new rows when the window asks (FileWatcher).
// No file is mapped or held whole, and the files are read as others may be writing them (the
// current log): shared, opened afresh for every read.
//
// What is wrong in the files is kept as counts and first places (Troubles, ClockBacks, Changes);
// the window's status line says them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "review/FileWatcher.h"
#include "review/LineSplitter.h"
#include "review/LogFile.h"
#include "review/LogRows.h"
#include "review/ReadBack.h"
#include "review/ReadWorkers.h"
#include "review/RowPlacer.h"
#include "review/Summary.h"
#include "trend/Statistics.h"
#include "trend/TrendSource.h"

namespace quenlo {

// How a review reads, and how much it holds: the program's own, or a test's.
struct ReviewLimits {
    size_t ChunkBytes = 256 * 1024;  // what one read of a file takes
    // What a worker reads and judges at a time: small, as every worker's lines wait whole for
    // the window's thread.
    size_t JobBytes = 64 * 1024;
    Summary::Limits Buckets;
    // The envelope of a shown range is read back at most this much a slice of the timer.
    size_t EnvelopeBytesPerSlice = 4u << 20;
    // Threads that judge lines and add up the figures beside the window's (two at least where
    // any): one a core but its own by default, none on a single core
    // (ReadWorkers::ForThisMachine).
    std::optional<size_t> Workers;
};

class LogReview final : public TrendSource {
  public:
    using Limits = ReviewLimits;
    // Rows are read back from the files where the plot's columns hold at most this many each.
    static constexpr int RowsPerColumn = 16;
    // Files of one review at the most: a bucket says its file in 16 bits.
    static constexpr size_t MostFiles = 65535;

    // Opens the files at `paths` (whole paths, in any order) and checks that each is a log;
    // `year` stands for the year of a file whose name does not say it. Nothing is read yet.
    LogReview(const std::vector<std::string>& paths, int year, Limits limits = {});
    ~LogReview() override;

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
    // that has shrunk or gone is kept in Changes, and what was read of it stays.
    void LookAgain();
    // Reads on at the envelope the plot asked for last, for at most `budgetMs`: true when there
    // is nothing (more) to read for it.
    bool Refine(Clock& clock, uint32_t budgetMs);
    bool Refining() const;
    // Goes up whenever what is shown has changed.
    uint64_t Version() const { return version_; }

    // What went wrong in the files, for the status line.
    struct Trouble {
        uint64_t Count = 0;
        uint64_t Line = 0;  // of the first
        size_t File = 0;
    };
    static constexpr size_t DamageKinds = 5;
    const std::array<Trouble, DamageKinds>& Troubles() const { return troubles_; }
    // The rows whose stamps went back: how many times, and the first's line and how far.
    struct ClockBack {
        uint64_t Count = 0;
        uint64_t Line = 0;
        size_t File = 0;
        uint64_t ByMs = 0;
    };
    const ClockBack& ClockBacks() const { return clockBack_; }
    // The last file, since it was read.
    struct Change {
        std::string Name;
        FileChange What;
    };
    const std::vector<Change>& Changes() const { return changes_; }
    // Whether the last file ends in a line not yet finished (the current log between two rows).
    bool Unfinished() const {
        return !Reading() && (splitter_.InLine() || unended_.has_value() || longStart_.has_value());
    }

    const Statistics& Figures() const { return figures_; }
    // The local time of the first row: the plot's time 0. Zero before the first row.
    const LocalTime& Started() const { return started_; }
    // The local time `ms` after the first row.
    LocalTime TimeAt(uint64_t ms) const;
    // The milliseconds since 1970 of the first row's local time; nothing before the first row.
    std::optional<int64_t> OriginMs() const { return originMs_; }

    // TrendSource
    uint64_t Count() const override { return count_; }
    uint64_t FirstMs() const override { return 0; }
    uint64_t LastMs() const override { return lastMs_; }
    // The time between rows within the files, the gaps between files left out.
    uint64_t RecordMs() const override;
    TrendColumns Query(int channel, uint64_t from, uint64_t to, int width) const override;
    std::optional<TrendRecord> Nearest(uint64_t ms) const override;

    const std::vector<LogFile>& Files() const { return files_; }
    const Summary& Summarised() const { return summary_; }
    // The rows taken whole as a reader placed and summarised them ahead, not line by line: how
    // much the readers' work ahead was of use.
    uint64_t RowsTakenWhole() const { return rowsTakenWhole_; }

  private:
    struct Envelope;

    // Reading alone, a chunk at a time, and alongside the workers.
    bool ReadAlone(Clock& clock, uint32_t budgetMs);
    bool ReadAlongside(Clock& clock, uint32_t budgetMs);
    // The next chunk of the files into a job, or the end of a file: false when there is nothing
    // more to read now.
    bool Produce();
    // Whether its lines were taken (their rows then go to the figures).
    bool Apply(const ReadJob& job);
    // The lines of a job read, by the runs its reader summarised where they fit.
    void TakeLines(const ReadJob& job);
    bool Fits(const ReadJob::Run& run, const ReadJob::Run& before) const;
    void TakeRun(const ReadJob::Run& run);
    void TakeLine(const SplitLine& line);
    // A line of the current file, its damage or its row.
    void TakeLine(uint64_t offset, uint64_t end, std::optional<RowDamage> damage,
                  const LogRow& row);
    void AddRow(const LogRow& row, uint64_t offset);
    void Say(RowDamage damage);
    // The current file ends (`lastLine`: the damage of a last line without its end).
    void NextFile(std::optional<RowDamage> lastLine);
    // The rows of buckets [first, end) read back, the last two ranges kept.
    const std::vector<TrendRecord>* RowsOf(size_t first, size_t end,
                                           const std::vector<bool>** resumes) const;

    Limits limits_;
    std::vector<LogFile> files_;
    std::vector<std::string> refused_;
    size_t current_ = 0;
    LineSplitter splitter_;
    LogRow row_;  // the line being read, as a row
    std::optional<RowPlacer> placer_;
    RowPlacer::State lastPlacing_;  // where the file before left the placing
    bool fileStarts_ = true;        // the next row is its file's first
    std::optional<int64_t> originMs_;
    uint64_t bytesTotal_ = 0, bytesDone_ = 0;

    Summary summary_;
    std::array<Trouble, DamageKinds> troubles_{};
    ClockBack clockBack_;
    std::vector<Change> changes_;
    Statistics figures_;
    LocalTime started_;
    uint64_t count_ = 0, lastMs_ = 0, version_ = 0;
    uint64_t rowsTakenWhole_ = 0;
    uint64_t summaryVersion_ = 0;  // goes up whenever rows may have gone into the summary

    // What the queries read back: the last ranges of rows, and the envelope last asked for.
    struct Rows {
        size_t First = SIZE_MAX, End = 0;
        uint64_t Version = 0;
        std::optional<std::vector<TrendRecord>> Records;
        std::vector<bool> Resumes;
    };
    mutable std::array<Rows, 2> rows_;
    mutable size_t rowsNext_ = 0;
    mutable std::unique_ptr<Envelope> envelope_;

    // Reading alongside workers: the file whose bytes are cut into jobs next, and the jobs in
    // flight in the files' order (before the workers, which go first when the review does).
    size_t producing_ = 0;
    uint64_t resume_ = 0;          // where the next range begins
    size_t sizedFile_ = SIZE_MAX;  // the file whose size producedSize_ is, taken once a pass
    uint64_t producedSize_ = 0;
    // A line too long for a row that has begun and not ended yet, and one without its end at the
    // end of what was read.
    std::optional<uint64_t> longStart_, unended_;
    std::optional<uint64_t> failedAt_;  // where a read of the current file failed
    std::deque<std::unique_ptr<ReadJob>> jobs_;
    size_t applied_ = 0;  // of jobs_, those at its front that were summarised
    std::vector<std::unique_ptr<ReadJob>> spareJobs_;  // done, to be used again
    std::unique_ptr<ReadWorkers> workers_;
    std::vector<char> buffer_;  // this thread's to read a job into, beside the workers
    uint64_t figuresSeen_ = 0;  // the workers' figures of so many jobs are in figures_
    size_t inFlight_ = 0;       // jobs at once: enough to keep every worker busy, and no more held
    bool workersChosen_ = false;
};

// A count as the status line says it: "1,204".
std::string CountText(uint64_t count);

}  // namespace quenlo
