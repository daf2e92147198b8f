#include "datalog/DataLog.h"

#include <algorithm>
#include <utility>

namespace quenlo {
namespace {

// Enough for a log begun every second of a minute and far more; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

// Held rows go out in writes of at most this many, each whole or not at all, so that a disk with
// a little room takes what fits and a full one refuses cheaply.
constexpr size_t RowsPerWrite = 1000;

// A flush that failed, alone or after a whole write: what the file holds may never reach the
// disk.
bool FlushFailed(const Failure& failure) {
    if (dynamic_cast<const FileFlushError*>(&failure)) return true;
    const auto* partial = dynamic_cast<const FilePartlyWrittenError*>(&failure);
    return partial && partial->FlushFailed;
}

}  // namespace

bool DataLog::Held() const {
    return condition_ == Condition::HeldNoFile || condition_ == Condition::HeldFile ||
           condition_ == Condition::HeldQuietFile || condition_ == Condition::HeldPartFile;
}

bool DataLog::HasFile() const {
    return condition_ != Condition::NoLog && condition_ != Condition::HeldNoFile;
}

void DataLog::Enter(Condition next, bool endSaid) {
    const Condition was = condition_;
    const bool wasHeld = Held();
    condition_ = next;
    const bool held = Held();
    if (!wasHeld && held) {
        heldWritten_ = 0;
        messages_.Append("Readings are held in memory until the log can be written");
        return;
    }
    // A file begun quietly is announced once it holds rows.
    if (was == Condition::HeldQuietFile &&
        (next == Condition::HeldPartFile || next == Condition::Logging))
        messages_.Append("New log started: " + state_.LogFileName);
    // A file that took part of the held rows is left for another.
    if (was == Condition::HeldPartFile && next == Condition::HeldNoFile && !endSaid) EndMessage();
    if (wasHeld && !held && next == Condition::Logging) {
        // The row written last is the record that ended the fault, not one held.
        messages_.Append("Logging again: " + std::to_string(heldWritten_ - 1) +
                         " held readings written to " + state_.LogFileName + DroppedSummary());
        dropped_ = 0;
        heldWritten_ = 0;
    }
}

// Creates a new log file under the first free name for `now`; `name` is left naming the last
// name tried. Throws FileCreateError when no file can be made: a name that cannot be created, or
// every name taken by someone else's file.
void DataLog::CreateUnderFreeName(const LocalTime& now, std::string& name) {
    for (int suffix = 1; suffix <= MaxNameSuffix; ++suffix) {
        name = LogFileNameFor(now, suffix);
        if (CreateNewFile(state_.LogFolder, name, header_, files_)) return;  // false: taken
    }
    throw FileCreateError(name);
}

DataLog::Condition DataLog::HeldAfter(const Failure& failure) const {
    return condition_ == Condition::Logging && !FlushFailed(failure) ? Condition::HeldFile
                                                                     : Condition::HeldNoFile;
}

bool DataLog::FlushDue(uint32_t now, uint32_t oldest) const {
    return FlushDueAt(now, oldest, chanceMs_);
}

void DataLog::FlushCurrent() {
    if (unflushed_ == 0) return;
    try {
        FlushFile(state_.LogFolder, state_.LogFileName, files_);
    } catch (const FileFlushError&) {
        TakeBack();
        return;
    } catch (const Failure&) {
    }
    Flushed();
}

void DataLog::Flushed() {
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(unflushed_));
    unflushed_ = 0;
}

void DataLog::TakeBack() {
    state_.ReadingCount -= static_cast<int32_t>(unflushed_);
    if (Held()) heldWritten_ -= std::min(heldWritten_, unflushed_);
    takenBack_ += unflushed_;
    unflushed_ = 0;
}

void DataLog::FlushIfDue() {
    if (unflushed_ > 0 && FlushDue(clock_.GetTickCount(), rows_.front().Made)) FlushNow();
}

void DataLog::FlushNow() {
    FlushCurrent();
    if (takenBack_ == 0) return;
    if (Held()) {
        // During a fault the rows go with the held ones, without a word, and the next record
        // tries another file.
        takenBack_ = 0;
        Enter(Condition::HeldNoFile);
        return;
    }
    Recover();
    // On the disk now, whatever the next chance would say: none may come (Stop, closing).
    FlushCurrent();
    if (takenBack_ == 0) return;
    takenBack_ = 0;  // that log's flush failed too: its rows are held
    Enter(Condition::HeldNoFile);
}

std::string DataLog::WriteErrorLine() {
    const size_t again = std::exchange(takenBack_, 0);
    if (again == 0) return "Error writing to log";
    return "Error writing to log: " + std::to_string(again) +
           " readings written again to the new log";
}

int32_t DataLog::Recover() {
    FlushCurrent();  // what the failed file holds stays there only once it is durable
    messages_.Append(WriteErrorLine());
    try {
        NewLog();
        return WriteHeld();
    } catch (const Failure& failure) {
        Enter(HeldAfter(failure));
        throw;
    }
}

void DataLog::NewLog() {
    const LocalTime now = clock_.GetLocalTime();
    FlushCurrent();
    // Rows whose flush failed go again into the new log, at once: no record may be waited for.
    const bool again = takenBack_ > 0 && !Held();
    if (again) messages_.Append(WriteErrorLine());
    takenBack_ = 0;
    if (!state_.LogFileName.empty()) EndMessage();
    const bool held = Held();
    auto announce = [this](const std::string& name, Condition condition) {
        state_.LogFileName = name;
        Enter(condition, true);
        messages_.Append("New log started: " + name);
    };
    std::string name;
    try {
        CreateUnderFreeName(now, name);
    } catch (const FileCreateError&) {
        announce(name, held ? Condition::HeldNoFile : Condition::NoLog);
        if (again) Enter(Condition::HeldNoFile);
        throw;
    }
    announce(name, held ? Condition::HeldFile : Condition::Logging);
    state_.ReadingCount = 0;
    ++logsBegun_;
    if (!noLocksSaid_ && !FileLocksWork(state_.LogFolder, name, files_)) {
        noLocksSaid_ = true;  // once a run: it is the folder's, not the file's
        messages_.Append(
            "The log folder's file system has no locks: other programs are not kept from the log");
    }
    if (!again) return;
    try {
        WriteHeld();
    } catch (const Failure& failure) {
        Enter(HeldAfter(failure));
        throw;
    }
}

// During a fault a new log is tried for every record, without the lines NewLog says: they were
// said when the fault began, and the log that finally takes rows is announced then.
bool DataLog::NewLogDuringFault() {
    std::string name;
    try {
        CreateUnderFreeName(clock_.GetLocalTime(), name);
    } catch (const FileCreateError&) {
        return false;
    }
    state_.LogFileName = name;
    state_.ReadingCount = 0;
    Enter(Condition::HeldQuietFile);
    ++logsBegun_;
    return true;
}

int32_t DataLog::WriteRecord(const LocalTime& stamp, std::span<const double> values) {
    CutBackPartialRow();
    // A log no longer than a spreadsheet opens: the next record begins a new one first, as New
    // Log Now does. Should that fail, the name tried is current but not made, and the recovery
    // below takes the record on.
    if (condition_ == Condition::Logging && state_.ReadingCount >= rowsPerLog_) {
        try {
            NewLog();
        } catch (const Failure&) {
        }
    }
    Hold(FormatRow(stamp, values, regional_.DecimalSeparator));
    // A file of ours to try: one is current, and it does not end in a partial row not yet cut.
    if (HasFile() && !(partial_ && partial_->Name == state_.LogFileName)) {
        try {
            return WriteHeld();
        } catch (const FileFlushError&) {
            // What it holds may never reach the disk: it takes no more rows.
        } catch (const FilePartlyWrittenError&) {
            // Out of use until cut back: as a file that cannot be opened.
        } catch (const FileOpenError&) {
        } catch (const FileWriteError&) {
            // The file is there but cannot take the rows (a full disk): during a fault it is
            // tried again with the next record rather than a new file begun for every record.
            if (Held()) return 0;
        }
    }
    if (Held()) {
        // Whatever was current cannot be written to now; rows of it whose flush fails are held
        // with the rest, without a word.
        FlushCurrent();
        takenBack_ = 0;
        Enter(Condition::HeldNoFile);
        if (NewLogDuringFault()) {
            try {
                return WriteHeld();
            } catch (const Failure& failure) {
                if (FlushFailed(failure)) Enter(Condition::HeldNoFile);
            }
        }
        return 0;
    }
    return Recover();
}

// Every append of the log: a write that stops part way and cannot be cut back leaves the file
// out of use until the cut has been made; a flush that fails takes back what was not durable.
void DataLog::Append(std::string_view data, bool flush) {
    try {
        AppendToFile(state_.LogFolder, state_.LogFileName, data, files_,
                     flush ? Flush::Yes : Flush::No);
    } catch (const FilePartlyWrittenError& e) {
        partial_ = PartialRow{state_.LogFileName, e.Partial};
        if (e.FlushFailed) TakeBack();
        throw;
    } catch (const FileFlushError&) {
        TakeBack();
        throw;
    }
}

void DataLog::CutBackPartialRow() {
    if (partial_ && CutBackFile(state_.LogFolder, partial_->Name, partial_->Where, files_))
        partial_.reset();
}

int32_t DataLog::WriteHeld() {
    int32_t written = 0;
    int32_t unflushedHere = 0;  // of those, written since this call's last flush
    try {
        while (rows_.size() > unflushed_) {
            const size_t count = std::min(rows_.size() - unflushed_, RowsPerWrite);
            const bool flush = FlushDue(clock_.GetTickCount(), rows_.front().Made);
            if (count == 1) {
                Append(rows_[unflushed_].Text, flush);
            } else {
                std::string batch;
                for (size_t i = unflushed_; i < unflushed_ + count; ++i) batch += rows_[i].Text;
                Append(batch, flush);
            }
            unflushed_ += count;
            written += static_cast<int32_t>(count);
            unflushedHere += static_cast<int32_t>(count);
            state_.ReadingCount += static_cast<int32_t>(count);
            if (Held()) heldWritten_ += count;
            if (flush) {
                Flushed();
                unflushedHere = 0;
            }
        }
    } catch (const Failure& failure) {
        // A flush that failed has taken back what this call wrote since its last good one.
        const bool flushFailed = FlushFailed(failure);
        if (flushFailed) written -= unflushedHere;
        if (written == 0) throw;
        // Part went out, to a file that is ours and now said; the rest stays held for the next
        // record. A file whose flush failed takes no more: it is left, and its end said.
        Enter(Condition::HeldPartFile);
        if (flushFailed) Enter(Condition::HeldNoFile);
        return written;
    }
    Enter(Condition::Logging);
    return written;
}

void DataLog::Hold(std::string row) {
    if (HeldRows() >= heldLimit_ && HeldRows() > 0) {
        if (dropped_ == 0)
            messages_.Append(std::to_string(heldLimit_) +
                             " readings held: from now on the oldest are dropped");
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(unflushed_));
        ++dropped_;
    }
    lastRowBytes_ = row.size();
    rows_.push_back({std::move(row), clock_.GetTickCount()});
}

std::string DataLog::DroppedSummary() const {
    return dropped_ == 0 ? "" : ", " + std::to_string(dropped_) + " older ones dropped";
}

void DataLog::EndMessage() {
    messages_.Append("Current log ended with " + std::to_string(state_.ReadingCount) + " readings");
}

void DataLog::SayIfEarlierLogCutShort() {
    if (earlierChecked_) return;
    earlierChecked_ = true;
    std::optional<std::pair<LogNameParts, std::string>> newest;
    for (std::string& name : FileNamesIn(state_.LogFolder)) {
        const auto parts = PartsOfLogName(name);
        if (!parts || parts->Stamp >= startStamp_) continue;
        if (!newest || std::pair(parts->Stamp, parts->Suffix) >
                           std::pair(newest->first.Stamp, newest->first.Suffix))
            newest = {*parts, std::move(name)};
    }
    if (!newest) return;
    const auto end = ReadFileEnd(state_.LogFolder, newest->second, CutShortReadBytes);
    if (!end) return;
    const auto after = CutShortAfter(end->Bytes, end->Whole);
    if (!after) return;
    messages_.Append("Log " + newest->second + " was cut short after " +
                     (after->empty() ? std::string("its header") : "its row of " + *after));
}

void DataLog::Forget() {
    FlushCurrent();
    takenBack_ = 0;  // a flush that failed at Stop a second time: its rows are held
    Enter(HeldRows() > 0 ? Condition::HeldNoFile : Condition::NoLog, true);  // Stop said the end
    state_.LogFileName.clear();
    if (HeldRows() > 0)
        messages_.Append(std::to_string(HeldRows()) + " readings held for the next log" +
                         DroppedSummary());
}

}  // namespace quenlo
