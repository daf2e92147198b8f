#include "datalog/DataLog.h"

namespace quenlo {
namespace {

// Enough for a log begun every second of a minute and far more; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

// Held rows go out in writes of at most this many, each whole or not at all, so that a disk with
// a little room takes what fits and a full one refuses cheaply.
constexpr size_t RowsPerWrite = 1000;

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
        if (CreateNewFile(state_.LogFolder, name, header_, files_)) {  // false: taken
            unflushedSince_.reset();                                   // the header is durable
            return;
        }
    }
    throw FileCreateError(name);
}

void DataLog::FlushCurrent() {
    if (!unflushedSince_ || !HasFile()) return;
    unflushedSince_.reset();
    try {
        FlushFile(state_.LogFolder, state_.LogFileName, files_);
    } catch (const Failure&) {
        // The rows were written; only their way to the disk is the system's now.
    }
}

void DataLog::NewLog() {
    const LocalTime now = clock_.GetLocalTime();
    FlushCurrent();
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
    Hold(FormatRow(stamp, values, regional_.DecimalSeparator));
    CutBackPartialRow();
    // A log no longer than a spreadsheet opens: the next record begins a new one first, as New
    // Log Now does. Should that fail, the name tried is current but not made, and the recovery
    // below takes the record on.
    if (condition_ == Condition::Logging && state_.ReadingCount >= rowsPerLog_) {
        try {
            NewLog();
        } catch (const FileCreateError&) {
        }
    }
    // A file of ours to try: one is current, and it does not end in a partial row not yet cut.
    if (HasFile() && !(partial_ && partial_->Name == state_.LogFileName)) {
        try {
            return WriteHeld();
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
        Enter(Condition::HeldNoFile);  // whatever was current cannot be written to now
        if (NewLogDuringFault()) {
            try {
                return WriteHeld();
            } catch (const Failure&) {
            }
        }
        return 0;
    }
    messages_.Append("Error writing to log");
    try {
        NewLog();
        return WriteHeld();
    } catch (const Failure&) {
        Enter(condition_ == Condition::Logging ? Condition::HeldFile : Condition::HeldNoFile);
        throw;
    }
}

// Every append of the log: a write that stops part way and cannot be cut back leaves the file
// out of use until the cut has been made.
void DataLog::Append(std::string_view data) {
    const uint32_t now = clock_.GetTickCount();
    const uint32_t oldest = unflushedSince_.value_or(now);
    const bool flush =
        !lastAppend_ || now - oldest + (now - *lastAppend_) + FlushJitterMs >= FlushMs;
    lastAppend_ = now;
    try {
        AppendToFile(state_.LogFolder, state_.LogFileName, data, files_,
                     flush ? Flush::Yes : Flush::No);
        if (flush)
            unflushedSince_.reset();
        else if (!unflushedSince_)
            unflushedSince_ = now;
    } catch (const FilePartlyWrittenError& e) {
        partial_ = PartialRow{state_.LogFileName, e.Partial};
        throw;
    }
}

void DataLog::CutBackPartialRow() {
    if (partial_ && CutBackFile(state_.LogFolder, partial_->Name, partial_->Where, files_))
        partial_.reset();
}

int32_t DataLog::WriteHeld() {
    int32_t written = 0;
    try {
        while (!held_.empty()) {
            const size_t count = std::min(held_.size(), RowsPerWrite);
            if (count == 1) {
                Append(held_.front());
            } else {
                std::string batch;
                for (size_t i = 0; i < count; ++i) batch += held_[i];
                Append(batch);
            }
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
            written += static_cast<int32_t>(count);
            state_.ReadingCount += static_cast<int32_t>(count);
            if (Held()) heldWritten_ += count;
        }
    } catch (const Failure&) {
        if (written == 0) throw;
        // Part went out, to a file that is ours and now said; the rest stays held for the next
        // record.
        Enter(Condition::HeldPartFile);
        return written;
    }
    Enter(Condition::Logging);
    return written;
}

void DataLog::Hold(std::string row) {
    if (held_.size() >= heldLimit_) {
        if (dropped_ == 0)
            messages_.Append(std::to_string(heldLimit_) +
                             " readings held: from now on the oldest are dropped");
        held_.pop_front();
        ++dropped_;
    }
    lastRowBytes_ = row.size();
    held_.push_back(std::move(row));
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
    Enter(Held() ? Condition::HeldNoFile : Condition::NoLog, true);  // Stop has said the end
    state_.LogFileName.clear();
    if (!held_.empty())
        messages_.Append(std::to_string(held_.size()) + " readings held for the next log" +
                         DroppedSummary());
}

}  // namespace quenlo
