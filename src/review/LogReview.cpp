#include "review/LogReview.h"

#include <algorithm>
#include <variant>

#include "datalog/DiaryFormat.h"
#include "datalog/LogFormat.h"
#include "platform/Files.h"
#include "review/DiaryFile.h"
#include "trend/Pyramid.h"

namespace quenlo {
namespace {

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first row's place in the first 64 KiB of a file, for the order of several: by its stamp
// in the file's year; by the time in its name where none is there.
int64_t FirstRowKey(const LogFile& file, std::string_view start) {
    std::optional<int64_t> key;
    for (size_t at = file.DataStart; at < start.size();) {
        const size_t next = start.find('\n', at);
        if (next == std::string_view::npos) break;
        const auto line = ClassifyLine(start.substr(at, next - at));
        if (const LogRow* row = std::get_if<LogRow>(&line)) {
            RowPlacer placer(file.Year, file.Begun);
            return placer.Place(*row);
        }
        at = next + 1;
    }
    return file.Begun ? MsOfLocalTime(*file.Begun) : INT64_MAX;
}

}  // namespace

// The envelope of the rows of a shown range, each column's minimum and maximum of its own rows,
// read back in slices: for every channel at once, so that ticking another one reads nothing more.
struct LogReview::Envelope {
    uint64_t From = 0, To = 0;
    int Width = 0;
    std::array<TrendColumns, ChannelCount> Columns;
    std::optional<RowReader> Reader;
    bool Done = false;
    bool Failed = false;  // the files have changed: the summary's stands

    Envelope(const LogReview& review, uint64_t from, uint64_t to, int width)
        : From(from), To(to), Width(width) {
        for (TrendColumns& columns : Columns) {
            columns.From = from;
            columns.To = to;
            columns.Ranges.assign(static_cast<size_t>(width), std::nullopt);
        }
        const auto [first, end] = review.summary_.Covering(from, to);
        Reader.emplace(review.files_, review.summary_, *review.originMs_, first, end);
        Version = review.summaryVersion_;
    }
    uint64_t Version = 0;  // of the summary it reads by
    bool Matches(uint64_t from, uint64_t to, int width, uint64_t version) const {
        return From == from && To == to && Width == width && Version == version;
    }
};

std::string CountText(uint64_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

LogReview::LogReview(const std::vector<std::string>& paths, int year, Limits limits)
    : limits_(limits), splitter_(MostRowBytes + 1), summary_(limits.Buckets) {
    std::vector<std::pair<int64_t, LogFile>> opened;
    for (const std::string& path : paths) {
        const std::string name = NameOf(path);
        if (opened.size() == MostFiles) {
            refused_.push_back(name + " is one file too many: a review shows " +
                               CountText(MostFiles) + " at the most");
            continue;
        }
        // The run's diary sits beside the logs, is a CSV too, and is easily picked with them.
        if (PartsOfDiaryName(name)) {
            refused_.push_back(DiaryNotALog(name));
            continue;
        }
        auto file = SharedFile::Open(path);
        const auto size = file ? file->Size() : std::nullopt;
        if (!size) {
            refused_.push_back(name + " cannot be opened");
            continue;
        }
        if (*size == 0) {
            refused_.push_back(name + " is not a Quenlo log: it is empty");
            continue;
        }
        // The header, and the rows of the file's first 64 KiB for its place in time.
        std::string start(static_cast<size_t>(std::min<uint64_t>(*size, 65536)), '\0');
        const auto got = file->ReadAt(0, start.data(), start.size());
        start.resize(got ? *got : 0);
        const size_t end = start.find('\n');
        if (end == std::string::npos) {
            refused_.push_back(name + " is not a Quenlo log: its first line " +
                               (start.size() < 4096 ? "does not end" : "is far too long"));
            continue;
        }
        if (IsDiaryHeader(std::string_view(start).substr(0, end))) {
            refused_.push_back(DiaryNotALog(name));
            continue;
        }
        if (const auto problem = HeaderProblem(std::string_view(start).substr(0, end))) {
            refused_.push_back(name + " is not a Quenlo log: " + *problem);
            continue;
        }
        LogFile shown;
        shown.Path = path;
        shown.Name = name;
        shown.Year = year;
        if (const auto parts = PartsOfLogName(name)) {
            shown.Year = parts->Time.Year;
            shown.Begun = parts->Time;
        }
        shown.DataStart = shown.Next = shown.LinesEnd = end + 1;
        bytesTotal_ += *size - shown.DataStart;
        shown.Counted = *size;
        const int64_t key = FirstRowKey(shown, start);
        opened.emplace_back(key, std::move(shown));
    }
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, file] : opened) files_.push_back(std::move(file));
}

LogReview::~LogReview() = default;

LocalTime LogReview::TimeAt(uint64_t ms) const {
    if (!originMs_) return started_;
    return LocalTimeOfMs(*originMs_ + static_cast<int64_t>(ms));
}

std::vector<std::string> LogReview::Names() const {
    std::vector<std::string> names;
    for (const LogFile& file : files_) names.push_back(file.Name);
    return names;
}

double LogReview::Fraction() const {
    return bytesTotal_ == 0
               ? 1.0
               : std::min(1.0, static_cast<double>(bytesDone_) / static_cast<double>(bytesTotal_));
}

bool LogReview::ReadOn(Clock& clock, uint32_t budgetMs) {
    if (!workersChosen_) {
        workersChosen_ = true;
        // Worth the threads where there are chunks enough to share.
        const size_t workers = limits_.Workers.value_or(ReadWorkers::ForThisMachine());
        if (workers > 0 && bytesTotal_ > 4 * limits_.JobBytes) {
            workers_ = std::make_unique<ReadWorkers>(workers);
            inFlight_ = 2 * (workers + 1);
            resume_ = files_.front().Next;
        }
    }
    return workers_ ? ReadAlongside(clock, budgetMs) : ReadAlone(clock, budgetMs);
}

bool LogReview::ReadAlone(Clock& clock, uint32_t budgetMs) {
    const uint32_t began = clock.GetTickCount();
    std::string chunk(limits_.ChunkBytes, '\0');
    while (current_ < files_.size()) {
        LogFile& file = files_[current_];
        const auto shared = SharedFile::Open(file.Path);
        const auto size = shared ? shared->Size() : std::nullopt;
        while (size && file.Next < *size) {
            const auto want =
                static_cast<size_t>(std::min<uint64_t>(limits_.ChunkBytes, *size - file.Next));
            const auto got = shared->ReadAt(file.Next, chunk.data(), want);
            if (!got || *got == 0) break;
            splitter_.Feed(std::string_view(chunk.data(), *got), file.Next,
                           [this](const SplitLine& line) { TakeLine(line); });
            file.Next += *got;
            bytesDone_ += *got;
            ++summaryVersion_;
            if (clock.GetTickCount() - began >= budgetMs) {
                ++version_;
                return false;
            }
        }
        if (current_ + 1 == files_.size()) {
            // The last file may be the current log: a line not yet ended waits for its end.
            current_ = files_.size();
            break;
        }
        // An earlier file is what it is: a last line without its end is a row cut short, or one
        // too long.
        std::optional<RowDamage> lastLine;
        if (splitter_.InLine())
            lastLine = splitter_.InTooLongLine() ? RowDamage::TooLong : RowDamage::FieldCount;
        splitter_.Drop();
        NextFile(lastLine);
    }
    producing_ = current_;
    ++version_;
    return true;
}

bool LogReview::Produce() {
    while (producing_ < files_.size()) {
        LogFile& file = files_[producing_];
        // The file's size once a pass: what is there then is read, and what comes after it only
        // at a look (LookAgain), which reads a line left unended again from its start. A size
        // taken anew at every slice would let a job begin inside a line the one before it left
        // unended, which neither of them would then take.
        if (sizedFile_ != producing_) {
            const auto shared = SharedFile::Open(file.Path);
            producedSize_ = shared ? shared->Size().value_or(0) : 0;
            sizedFile_ = producing_;
        }
        const uint64_t size = producedSize_;
        // A job of those done before: its lines are not made anew for every range.
        std::unique_ptr<ReadJob> job;
        if (spareJobs_.empty()) {
            job = std::make_unique<ReadJob>();
        } else {
            job = std::move(spareJobs_.back());
            spareJobs_.pop_back();
            job->Lines.clear();
            job->FirstStart = job->LongStart = job->Unended = std::nullopt;
            job->Failed = job->EndsFile = false;
            job->Figured = false;
        }
        job->File = producing_;
        // Its reader places and summarises its rows ahead where it can: from the run's origin,
        // its first row's place, known once that is summarised, in buckets as long as now.
        job->Placing.reset();
        if (originMs_)
            job->Placing = {file.Year, file.Begun, *originMs_, summary_.BucketMs(),
                            summary_.MostRows()};
        if (resume_ < size) {
            job->Path = file.Path;
            job->DataStart = file.DataStart;
            job->Begin = resume_;
            job->End = std::min<uint64_t>(resume_ + limits_.JobBytes, size);
            job->Limit = size;
            resume_ = file.Next = job->End;
            workers_->Submit(*job);
            jobs_.push_back(std::move(job));
            return true;
        }
        if (producing_ + 1 == files_.size()) {
            spareJobs_.push_back(std::move(job));
            return false;  // the last file: more may come
        }
        // An earlier file ends: the consumer says what its last line was, in order.
        job->EndsFile = true;
        job->Now = ReadJob::State::Done;
        jobs_.push_back(std::move(job));
        ++producing_;
        resume_ = files_[producing_].Next;
        return true;
    }
    return false;
}

bool LogReview::ReadAlongside(Clock& clock, uint32_t budgetMs) {
    const uint32_t began = clock.GetTickCount();
    for (;;) {
        // The jobs whose rows are in the figures are done with.
        while (applied_ > 0 && ReadWorkers::Figured(*jobs_.front())) {
            spareJobs_.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
            --applied_;
        }
        while (jobs_.size() < inFlight_ && Produce()) {
        }
        if (jobs_.empty()) {
            current_ = files_.size();  // everything read: the last file waits for more
            spareJobs_.clear();        // nor are their lines held meanwhile
            buffer_ = {};
            workers_->FiguresSince(figuresSeen_, figures_);
            ++version_;
            return true;
        }
        // The summary is this thread's to make, and it is what the reading waits on: the lines
        // are the workers' to read and judge, and the figures theirs to add. Where the next are
        // not yet, the slice ends, and the window's other work goes on before the next.
        if (applied_ == jobs_.size() || !workers_->Done(*jobs_[applied_])) {
            // Rather than only look again, this thread reads a job no worker has begun, while
            // the slice lasts: one more reader, and none of them waited for.
            if (clock.GetTickCount() - began < budgetMs && workers_->DoAQueuedJob(buffer_))
                continue;
            workers_->FiguresSince(figuresSeen_, figures_);
            ++version_;
            return false;
        }
        ReadJob& next = *jobs_[applied_++];
        if (Apply(next))
            workers_->AddToFigures(next);
        else
            next.Figured = true;
        ++summaryVersion_;
        if (clock.GetTickCount() - began >= budgetMs) {
            workers_->FiguresSince(figuresSeen_, figures_);
            ++version_;
            return false;
        }
    }
}

bool LogReview::Apply(const ReadJob& job) {
    if (job.EndsFile) {
        // An earlier file is what it is: a last line without its end is a row cut short, or one
        // too long.
        std::optional<RowDamage> lastLine;
        if (longStart_ || unended_)
            lastLine = longStart_ || files_[current_].Next - *unended_ > MostRowBytes + 1
                           ? RowDamage::TooLong
                           : RowDamage::FieldCount;
        longStart_ = unended_ = failedAt_ = std::nullopt;
        NextFile(lastLine);
        return false;
    }
    if (failedAt_) return false;  // the rest of a file whose reading failed
    if (job.Failed) {
        // It shrank or went while being read, or a read failed: what is after is not read this
        // pass, as when reading alone. No more ranges of it are made; an earlier file ends here,
        // and the last is read on from here at the next look that finds it longer.
        failedAt_ = job.Begin;
        files_[current_].Next = job.Begin;
        if (producing_ == current_) resume_ = producedSize_;
        return false;
    }
    LogFile& file = files_[current_];
    if (longStart_ && job.FirstStart) {
        // The line too long for a row that began before ends where this range's first begins.
        ++file.Line;
        file.LinesEnd = *job.FirstStart;
        Say(RowDamage::TooLong);
        longStart_ = std::nullopt;
    }
    TakeLines(job);
    if (job.LongStart) longStart_ = job.LongStart;
    if (job.Unended) unended_ = job.Unended;
    bytesDone_ += job.End - job.Begin;
    return true;
}

void LogReview::TakeLines(const ReadJob& job) {
    const auto& runs = job.Runs;
    if (runs.empty()) {
        for (const JudgedLine& line : job.Lines)
            TakeLine(line.Offset, line.End, line.Damage, line.Row);
        return;
    }
    // The first run's rows were placed as if they began the file: by this thread's placing.
    // Each run after it, where the placing stands as its reader's did before it, is placed and
    // summarised as this thread would have done it, and is taken whole.
    for (size_t r = 0; r < runs.size(); ++r) {
        const size_t end = r + 1 < runs.size() ? runs[r + 1].First : job.Lines.size();
        if (r > 0 && Fits(runs[r], runs[r - 1])) {
            TakeRun(runs[r]);
            continue;
        }
        for (size_t i = runs[r].First; i < end; ++i) {
            const JudgedLine& line = job.Lines[i];
            TakeLine(line.Offset, line.End, line.Damage, line.Row);
        }
    }
}

// Whether this thread would place and summarise `run`'s rows as its reader did: the placing
// where the reader's stood after `before`, so the same places; its first row beginning a bucket
// here too, so the same rows in it. The buckets may have grown longer since the job was made
// (twice as long each time, from the same origin): a bucket's end then is an end of the reader's
// too, so none ends inside the run; where a longer bucket takes the next run as well, that run
// begins none and is taken line by line.
bool LogReview::Fits(const ReadJob::Run& run, const ReadJob::Run& before) const {
    return placer_ && !fileStarts_ && placer_->Now() == before.Last &&
           summary_.Begins(run.FirstMs, false);
}

void LogReview::TakeRun(const ReadJob::Run& run) {
    LogFile& file = files_[current_];
    const uint32_t rows = run.Rows.Rows;
    file.Line += rows;
    file.LinesEnd = run.End;
    summary_.Begin(run.FirstMs, {run.Offset, run.After, static_cast<uint16_t>(current_)}, false);
    summary_.Take(run.Rows);
    const auto lastMs = static_cast<uint64_t>(run.Last.PlacedMs - *originMs_);
    file.Rows += rows;
    file.LastMs = lastMs;
    count_ += rows;
    rowsTakenWhole_ += rows;
    lastMs_ = lastMs;
    placer_.emplace(run.Last);
}

void LogReview::NextFile(std::optional<RowDamage> lastLine) {
    if (lastLine) {
        ++files_[current_].Line;
        Say(*lastLine);
    }
    lastPlacing_ = placer_ ? placer_->Now() : lastPlacing_;
    placer_.reset();
    ++current_;
    fileStarts_ = true;
}

void LogReview::TakeLine(const SplitLine& line) {
    const auto damage = line.TooLong ? RowDamage::TooLong : ReadRow(line.Bytes, row_);
    TakeLine(line.Offset, line.End, damage, row_);
}

void LogReview::TakeLine(uint64_t offset, uint64_t end, std::optional<RowDamage> damage,
                         const LogRow& row) {
    LogFile& file = files_[current_];
    ++file.Line;
    file.LinesEnd = end;
    if (damage)
        Say(*damage);
    else
        AddRow(row, offset);
}

void LogReview::Say(RowDamage damage) {
    Trouble& t = troubles_[static_cast<size_t>(damage)];
    if (t.Count++ == 0) {
        t.Line = files_[current_].Line;
        t.File = current_;
    }
}

void LogReview::AddRow(const LogRow& row, uint64_t offset) {
    if (!placer_) {
        // A file's first row: placed on from where the run's rows so far left off.
        std::optional<RowPlacer::State> after;
        if (count_ > 0) after = lastPlacing_;
        placer_.emplace(files_[current_].Year, files_[current_].Begun, after);
    }
    const int64_t placed = placer_->Place(row);
    if (const uint64_t back = placer_->WentBackMs(); back > 0 && clockBack_.Count++ == 0) {
        clockBack_.Line = files_[current_].Line;
        clockBack_.File = current_;
        clockBack_.ByMs = back;
    }
    if (!originMs_) {
        originMs_ = placed;
        started_ = LocalTimeOfMs(placed);
    }
    const auto ms = static_cast<uint64_t>(placed - *originMs_);
    if (summary_.Begins(ms, fileStarts_))
        summary_.Begin(ms, {offset, placer_->Now(), static_cast<uint16_t>(current_)},
                       fileStarts_ && count_ > 0);
    summary_.Take(row.Values);
    LogFile& file = files_[current_];
    if (file.Rows++ == 0) file.FirstMs = ms;
    file.LastMs = ms;
    if (!workers_) figures_.Add(row.Values);  // alongside, the workers add them
    ++count_;
    lastMs_ = ms;
    fileStarts_ = false;
}

uint64_t LogReview::RecordMs() const {
    uint64_t span = 0, gaps = 0;
    for (const LogFile& file : files_) {
        if (file.Rows < 2) continue;
        span += file.LastMs - file.FirstMs;
        gaps += file.Rows - 1;
    }
    return gaps == 0 ? 100 : std::max<uint64_t>(span / gaps, 1);
}

const std::vector<TrendRecord>* LogReview::RowsOf(size_t first, size_t end,
                                                  const std::vector<bool>** resumes) const {
    for (Rows& cached : rows_) {
        if (cached.First == first && cached.End == end && cached.Version == summaryVersion_) {
            if (resumes) *resumes = &cached.Resumes;
            return cached.Records ? &*cached.Records : nullptr;
        }
    }
    Rows& into = rows_[rowsNext_];
    rowsNext_ = (rowsNext_ + 1) % rows_.size();
    into.First = first;
    into.End = end;
    into.Version = summaryVersion_;
    into.Records = ReadRows(files_, summary_, *originMs_, first, end, &into.Resumes);
    if (resumes) *resumes = &into.Resumes;
    return into.Records ? &*into.Records : nullptr;
}

TrendColumns LogReview::Query(int channel, uint64_t from, uint64_t to, int width) const {
    to = std::max(to, from + 1);
    width = std::max(width, 1);
    TrendColumns columns;
    columns.From = from;
    columns.To = to;
    columns.Ranges.assign(static_cast<size_t>(width), std::nullopt);
    const auto& buckets = summary_.Buckets();
    if (buckets.empty()) return columns;
    const auto [first, end] = summary_.Covering(from, to);
    if (first >= end) return columns;
    // Few rows: each of them, read back, in the column of its own time.
    const uint64_t most = static_cast<uint64_t>(RowsPerColumn) * static_cast<uint64_t>(width);
    uint64_t rows = 0;
    for (size_t b = first; b < end && rows <= most; ++b) rows += buckets[b].Rows;
    const bool few = rows <= most;
    if (few) {
        const std::vector<bool>* resumes = nullptr;
        if (const auto* records = RowsOf(first, end, &resumes)) {
            for (size_t i = 0; i < records->size(); ++i) {
                const TrendRecord& row = (*records)[i];
                if (row.Ms < from || row.Ms >= to) continue;
                pyramid::PutValue(columns, row.Ms, row.Values[channel], (*resumes)[i]);
            }
            return columns;
        }
        // Too many bytes to read at once (a wide plot of long rows, or damage among them):
        // the same rows, read back in the timer's slices.
    }
    // Buckets finer than a column: the summary's, each bucket in the column of its start.
    if (!few && summary_.BucketMs() * static_cast<uint64_t>(width) <= to - from)
        return summary_.Query(channel, from, to, width);
    // Coarser: the envelope of the rows themselves once it is read back, the summary's until then.
    if (!envelope_ || !envelope_->Matches(from, to, width, summaryVersion_)) {
        envelope_ = std::make_unique<Envelope>(*this, from, to, width);
    } else if (envelope_->Done && !envelope_->Failed) {
        return envelope_->Columns[static_cast<size_t>(channel)];
    }
    return summary_.Query(channel, from, to, width);
}

bool LogReview::Refining() const {
    return envelope_ && !envelope_->Done && envelope_->Version == summaryVersion_;
}

bool LogReview::Refine(Clock& clock, uint32_t budgetMs) {
    if (!Refining() || Reading()) return true;
    const uint32_t began = clock.GetTickCount();
    Envelope& e = *envelope_;
    const uint64_t start = e.Reader->BytesRead();
    // A run of buckets at least every slice, whatever the clock says, so that it ends.
    do {
        const auto step = e.Reader->ReadOn(
            static_cast<size_t>(limits_.EnvelopeBytesPerSlice - (e.Reader->BytesRead() - start)),
            [&](const ReadBackRow& row) {
                if (row.Ms < e.From || row.Ms >= e.To) return;
                for (int c = 0; c < ChannelCount; ++c)
                    pyramid::PutValue(e.Columns[c], row.Ms, (*row.Values)[c], row.Resumes);
            });
        if (step == RowReader::Step::Changed) e.Failed = true;
        if (step != RowReader::Step::More) e.Done = true;
    } while (!e.Done && e.Reader->BytesRead() - start < limits_.EnvelopeBytesPerSlice &&
             clock.GetTickCount() - began < budgetMs);
    if (e.Done) {
        e.Reader.reset();
        ++version_;
    }
    return e.Done;
}

std::optional<TrendRecord> LogReview::Nearest(uint64_t ms) const {
    const auto& buckets = summary_.Buckets();
    if (buckets.empty()) return std::nullopt;
    const auto after =
        std::upper_bound(buckets.begin(), buckets.end(), ms,
                         [](uint64_t at, const Summary::Bucket& b) { return at < b.FirstMs; });
    const size_t first =
        after == buckets.begin() ? 0 : static_cast<size_t>(after - buckets.begin()) - 1;
    const size_t end = std::min(first + 2, buckets.size());
    const auto* rows = RowsOf(first, end, nullptr);
    if (!rows || rows->empty()) return std::nullopt;
    const auto next = std::lower_bound(rows->begin(), rows->end(), ms,
                                       [](const TrendRecord& r, uint64_t at) { return r.Ms < at; });
    if (next == rows->begin()) return *next;
    if (next == rows->end()) return rows->back();
    return pyramid::Nearer(*std::prev(next), *next, ms);
}

void LogReview::LookAgain() {
    if (Reading() || files_.empty()) return;
    LogFile& file = files_.back();
    if (file.Ended) return;
    uint64_t size = 0;
    const FileChange change = LookAt(file, size);
    if (change == FileChange::Same) return;
    if (change == FileChange::Grown) {
        // What is new since it was counted: a read that failed goes back over bytes counted.
        bytesTotal_ += size - std::min(size, file.Counted);
        file.Counted = std::max(size, file.Counted);
        current_ = producing_ = files_.size() - 1;
        // Alongside workers, a last line not yet ended is read again whole from its start.
        resume_ = file.Next;
        for (auto& line : {&unended_, &longStart_})
            if (*line) resume_ = std::min(resume_, **line);
        bytesDone_ -= file.Next - resume_;
        unended_ = longStart_ = failedAt_ = std::nullopt;
        sizedFile_ = SIZE_MAX;  // sized afresh
        return;
    }
    changes_.push_back({file.Name, change});
    file.Ended = true;
    ++version_;
}

}  // namespace quenlo
