// The reading of a review's files on worker threads beside the window's: the window's thread cuts
// each file into ranges of bytes (jobs); a reader reads its range (and the end of the line it ends
// in) and judges every line that begins in it (ReadRow), and places and summarises its rows ahead
// in the buckets they would go into (SummariseAhead); the window's thread takes the results in
// the files' order, the runs of rows whose placing it finds as the reader found it whole, and
// the rest line by line, placed and summarised as it does alone; and one more thread
// adds the rows the window's thread took to the figures (Statistics), job after job in the same
// order. So the summary and the figures are the same whoever read and judged the lines, and the
// window's thread never waits for a worker: where the next result is still in a worker's hands
// it reads a job that none has begun itself (DoAQueuedJob), or, with none left or its slice
// over, leaves the rest for its next slice.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "review/LogRows.h"
#include "review/RowPlacer.h"
#include "review/Summary.h"
#include "trend/Statistics.h"

namespace quenlo {

// A line of a range, judged: a row, or its damage.
struct JudgedLine {
    uint64_t Offset = 0, End = 0;  // its first byte, and just after its line feed
    std::optional<RowDamage> Damage;
    LogRow Row;  // where it is one
};

// The lines that begin in [Begin, End) of one file, and what became of them.
struct ReadJob {
    std::string Path;
    size_t File = 0;
    uint64_t DataStart = 0;  // the file's first line after its header: a line begins there
    uint64_t Begin = 0, End = 0;
    uint64_t Limit = 0;  // the file's size when the job was made: nothing after it is read

    std::vector<JudgedLine> Lines;
    // Where the first line that begins in it begins, or where the line that began before it
    // ends (then perhaps after End).
    std::optional<uint64_t> FirstStart;
    // A line that begins in it and ends further on than a row can reach: too long, its end the
    // next line's start.
    std::optional<uint64_t> LongStart;
    // A line that begins in it and has no end before Limit.
    std::optional<uint64_t> Unended;
    bool Failed = false;  // the file could not be read as it was

    // Not a range: the end of a file (an earlier one of several).
    bool EndsFile = false;

    // How the summary stood when the job was made, for its reader to place and summarise its
    // rows ahead of the window's thread (SummariseAhead); none before the run's first row.
    struct Ahead {
        int Year = 0;  // the file's, as its name says it
        std::optional<LocalTime> Begun;
        int64_t OriginMs = 0;
        uint64_t BucketMs = 0;
        uint32_t MostRows = 0;
    };
    std::optional<Ahead> Placing;
    // Its rows cut into the buckets they would go into, each summarised: placed as if the job's
    // first row were its file's first, which it seldom is, so the first run's places are a
    // guess. The rows of a second, and the step between two rows, catch up with the file's own
    // within a few rows; a run after which the window's thread finds its own placing where the
    // reader's stood is the window's thread's own, and is taken whole. None where a line is
    // damage or a stamp went back: those jobs the window's thread takes line by line.
    struct Run {
        size_t First = 0;  // of Lines
        // Its first row's first byte and its last row's end: the window's thread reads the run
        // alone, not its lines, which another core wrote.
        uint64_t Offset = 0, End = 0;
        uint64_t FirstMs = 0;          // the place of its first row, from the origin
        RowPlacer::State After, Last;  // the placing after its first row and after its last
        Summary::Partial Rows;
    };
    std::vector<Run> Runs;

    enum class State { Queued, Done };
    std::atomic<State> Now{State::Queued};  // done: set by whoever did it, last
    // Its rows are in the figures (or it had none that were taken): set last.
    std::atomic<bool> Figured{false};
};

// Reads `job`'s range (with `buffer` to read into) and judges every line that begins in it.
void DoReadJob(ReadJob& job, std::vector<char>& buffer);
// Places and summarises the rows of a job read into runs (Runs), where it has a Placing.
void SummariseAhead(ReadJob& job);

class ReadWorkers {
  public:
    // `count` threads, at least two: one for the figures, the rest reading.
    explicit ReadWorkers(size_t count);
    ~ReadWorkers();
    ReadWorkers(const ReadWorkers&) = delete;
    ReadWorkers& operator=(const ReadWorkers&) = delete;

    // Hands a job on to the workers; it is the caller's, and must stay until it is Done.
    void Submit(ReadJob& job);
    // Whether the workers have done `job` (one that needed nothing is done at once).
    bool Done(const ReadJob& job) const;
    // Does the first job handed on that no worker has begun, on the caller's thread (with
    // `buffer` to read into), as a worker would: false where there is none. So the window's
    // thread reads beside the workers where it would otherwise only look whether they are done.
    bool DoAQueuedJob(std::vector<char>& buffer);

    // Hands a done job on to have the rows of its lines (those without damage) added to the
    // figures, after those of every job handed on before it; it must stay until it is Figured.
    void AddToFigures(ReadJob& job);
    static bool Figured(const ReadJob& job) { return job.Figured.load(std::memory_order_acquire); }
    // The figures of the jobs figured so far into `figures`, where more were figured since
    // `seen` (which it moves on): a slice that finds nothing new copies nothing.
    void FiguresSince(uint64_t& seen, Statistics& figures) const;

    // How many workers a machine gets: one a core but the window's, none on a single core.
    static size_t ForThisMachine();

  private:
    void Work();
    void Figure();

    std::mutex lock_;
    std::condition_variable wake_, wakeFigures_;
    std::deque<ReadJob*> queued_, toFigure_;
    bool stopping_ = false;
    size_t readersAsleep_ = 0;  // waiting for a job: each Submit wakes one
    bool figuresAsleep_ = false;
    Statistics figures_;  // the figures thread's own
    mutable std::mutex publishing_;
    Statistics published_;                    // a copy of them after each job
    std::atomic<uint64_t> publishedJobs_{0};  // how many: set with the copy
    std::vector<std::thread> threads_;
};

}  // namespace quenlo
