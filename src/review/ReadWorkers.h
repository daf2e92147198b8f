// The reading of a review's files on worker threads beside the window's: the window's thread cuts
// each file into ranges of bytes (jobs); a reader reads its range (and the end of the line it ends
// in) and judges every line that begins in it (ReadRow); the window's thread takes the results in
// the files' order, places the rows and summarises them, as it does alone; and one more thread
// adds the rows the window's thread took to the figures (Statistics), job after job in the same
// order. So the summary and the figures are the same whoever read and judged the lines, and the
// window's thread never waits for a worker: where the next result is still in a worker's hands
// it leaves the rest for its next slice.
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

#include "review/LogRows.h"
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

    enum class State { Queued, Done };
    std::atomic<State> Now{State::Queued};  // done: set by whoever did it, last
    // Its rows are in the figures (or it had none that were taken): set last.
    std::atomic<bool> Figured{false};
};

// Reads `job`'s range (with `buffer` to read into) and judges every line that begins in it.
void DoReadJob(ReadJob& job, std::vector<char>& buffer);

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

    // Hands a done job on to have the rows of its lines (those without damage) added to the
    // figures, after those of every job handed on before it; it must stay until it is Figured.
    void AddToFigures(ReadJob& job);
    static bool Figured(const ReadJob& job) { return job.Figured.load(std::memory_order_acquire); }
    // The figures of the jobs figured so far.
    Statistics FiguresSoFar() const;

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
    Statistics published_;  // a copy of them after each job
    std::vector<std::thread> threads_;
};

}  // namespace quenlo
