#include "review/ReadWorkers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/Files.h"
#include "platform/FloatingPoint.h"

namespace quenlo {

void DoReadJob(ReadJob& job, std::vector<char>& buffer) {
    // From the byte before the range (whether a line begins at its first byte), to as far as a
    // row that begins at its last byte could reach, or the file's end.
    const uint64_t from = job.Begin > job.DataStart ? job.Begin - 1 : job.Begin;
    const uint64_t to = std::min<uint64_t>(job.End + MostRowBytes + 2, job.Limit);
    const auto shared = SharedFile::Open(job.Path);
    buffer.resize(static_cast<size_t>(to - from));
    const auto got = shared ? shared->ReadAt(from, buffer.data(), buffer.size()) : std::nullopt;
    if (!got || *got != buffer.size()) {
        job.Failed = true;
        return;
    }
    const std::string_view bytes(buffer.data(), buffer.size());
    // The first line that begins in the range: at its first byte, or after the first line feed.
    size_t at = static_cast<size_t>(job.Begin - from);
    if (job.Begin > job.DataStart && bytes[at - 1] != '\n') {
        const size_t feed = bytes.find('\n', at);
        if (feed == std::string_view::npos) return;  // inside a line that began before
        at = feed + 1;
    }
    // Said even where no line begins in the range after it: the end of a line too long that
    // began before may be the file's end.
    job.FirstStart = from + at;
    const size_t rangeEnd = static_cast<size_t>(job.End - from);
    if (at >= rangeEnd) return;
    job.Lines.reserve(job.Lines.size() + (rangeEnd - at) / 140 + 1);  // a row is some 150 bytes
    while (at < rangeEnd) {
        const size_t feed = bytes.find('\n', at);
        if (feed == std::string_view::npos) {
            // No end in what was read: the file ends first, or the line is longer than a row.
            (to == job.Limit ? job.Unended : job.LongStart) = from + at;
            return;
        }
        JudgedLine& line = job.Lines.emplace_back();
        line.Offset = from + at;
        line.End = from + feed + 1;
        line.Damage = ReadRow(bytes.substr(at, feed - at), line.Row);
        at = feed + 1;
    }
}

void SummariseAhead(ReadJob& job) {
    job.Runs.clear();
    if (!job.Placing || job.Failed) return;
    const ReadJob::Ahead& ahead = *job.Placing;
    RowPlacer placer(ahead.Year, ahead.Begun);
    uint64_t nextBucketMs = 0;
    for (size_t i = 0; i < job.Lines.size(); ++i) {
        const JudgedLine& line = job.Lines[i];
        const int64_t placed = line.Damage ? 0 : placer.Place(line.Row);
        if (line.Damage || placer.WentBackMs() > 0 || placed < ahead.OriginMs) {
            job.Runs.clear();
            return;
        }
        // A bucket begins as the summary begins one (Summary::Begins): at another bucket's time,
        // or after a full one; never at a file's start, which is no job's to place.
        const auto ms = static_cast<uint64_t>(placed - ahead.OriginMs);
        if (job.Runs.empty() || ms >= nextBucketMs || job.Runs.back().Rows.Rows >= ahead.MostRows) {
            ReadJob::Run& run = job.Runs.emplace_back();
            run.First = i;
            run.Offset = line.Offset;
            run.FirstMs = ms;
            run.After = placer.Now();
            nextBucketMs = Summary::BucketEnd(ms, ahead.BucketMs);
        }
        ReadJob::Run& run = job.Runs.back();
        run.Rows.Take(line.Row.Values);
        run.Last = placer.Now();
        run.End = line.End;
    }
}

ReadWorkers::ReadWorkers(size_t count) {
    threads_.emplace_back([this] { Figure(); });
    for (size_t i = 1; i < std::max<size_t>(count, 2); ++i)
        threads_.emplace_back([this] { Work(); });
}

ReadWorkers::~ReadWorkers() {
    {
        std::lock_guard<std::mutex> held(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    wakeFigures_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

size_t ReadWorkers::ForThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min<size_t>(cores - 1, 15);
}

void ReadWorkers::Submit(ReadJob& job) {
    bool sleeping = false;
    {
        std::lock_guard<std::mutex> held(lock_);
        job.Now.store(ReadJob::State::Queued, std::memory_order_relaxed);
        queued_.push_back(&job);
        sleeping = readersAsleep_ > 0;
    }
    // A worker that is busy finds the job when it looks next: no call into the system for it.
    if (sleeping) wake_.notify_one();
}

// Done is stored last, with release, and read with acquire: whoever sees it sees the lines too.
bool ReadWorkers::Done(const ReadJob& job) const {
    return job.Now.load(std::memory_order_acquire) == ReadJob::State::Done;
}

bool ReadWorkers::DoAQueuedJob(std::vector<char>& buffer) {
    ReadJob* job = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (queued_.empty()) return false;
        job = queued_.front();
        queued_.pop_front();
    }
    DoReadJob(*job, buffer);
    SummariseAhead(*job);
    job->Now.store(ReadJob::State::Done, std::memory_order_release);
    return true;
}

void ReadWorkers::AddToFigures(ReadJob& job) {
    bool sleeping = false;
    {
        std::lock_guard<std::mutex> held(lock_);
        job.Figured.store(false, std::memory_order_relaxed);
        toFigure_.push_back(&job);
        sleeping = figuresAsleep_;
    }
    if (sleeping) wakeFigures_.notify_one();
}

void ReadWorkers::FiguresSince(uint64_t& seen, Statistics& figures) const {
    if (publishedJobs_.load(std::memory_order_relaxed) == seen) return;
    std::lock_guard<std::mutex> held(publishing_);
    figures = published_;
    seen = publishedJobs_.load(std::memory_order_relaxed);
}

void ReadWorkers::Figure() {
    UseDoublePrecision();  // the figures' sums as the window's thread would make them
    for (;;) {
        ReadJob* job = nullptr;
        {
            std::unique_lock<std::mutex> held(lock_);
            figuresAsleep_ = true;
            wakeFigures_.wait(held, [this] { return stopping_ || !toFigure_.empty(); });
            figuresAsleep_ = false;
            if (stopping_) return;
            job = toFigure_.front();
            toFigure_.pop_front();
        }
        for (const JudgedLine& line : job->Lines)
            if (!line.Damage) figures_.Add(line.Row.Values);
        {
            // A copy, so that whoever looks never waits on a job's worth of rows.
            std::lock_guard<std::mutex> held(publishing_);
            published_ = figures_;
            publishedJobs_.fetch_add(1, std::memory_order_relaxed);
        }
        job->Figured.store(true, std::memory_order_release);
    }
}

void ReadWorkers::Work() {
    // The values are computed as the window's thread computes them (the x87 unit's precision is
    // a thread's own).
    UseDoublePrecision();
    std::vector<char> buffer;
    for (;;) {
        ReadJob* job = nullptr;
        {
            std::unique_lock<std::mutex> held(lock_);
            ++readersAsleep_;
            wake_.wait(held, [this] { return stopping_ || !queued_.empty(); });
            --readersAsleep_;
            if (stopping_) return;
            job = queued_.front();
            queued_.pop_front();
        }
        DoReadJob(*job, buffer);
        SummariseAhead(*job);
        job->Now.store(ReadJob::State::Done, std::memory_order_release);
    }
}

}  // namespace quenlo
