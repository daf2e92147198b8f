#include "datalog/DataLog.h"

#include "platform/Errors.h"
#include "platform/Files.h"

namespace quenlo {
namespace {

// Enough for a log begun every second of a minute and far more; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

// Held rows go out in writes of at most this many, each whole or not at all, so that a disk with
// a little room takes what fits and a full one refuses cheaply.
constexpr size_t RowsPerWrite = 1000;

}  // namespace

// Creates a new log file under the first free name for `now`; `name` is left naming the last
// name tried. Throws FileCreateError when no file can be made: a name that cannot be created, or
// every name taken by someone else's file.
void DataLog::CreateUnderFreeName(const LocalTime& now, std::string& name) {
    for (int suffix = 1; suffix <= MaxNameSuffix; ++suffix) {
        name = LogFileNameFor(now, suffix);
        if (CreateNewFile(state_.LogFolder, name, header_)) return;  // false: taken, the next one
    }
    throw FileCreateError(name);
}

void DataLog::NewLog() {
    const LocalTime now = clock_.GetLocalTime();
    if (!state_.LogFileName.empty()) EndMessage();
    auto announce = [this](const std::string& name, bool created) {
        state_.LogFileName = name;
        created_ = created;
        unannounced_ = false;
        messages_.Append("New log started: " + name);
    };
    std::string name;
    try {
        CreateUnderFreeName(now, name);
    } catch (const FileCreateError&) {
        announce(name, false);
        throw;
    }
    announce(name, true);
    state_.ReadingCount = 0;
    ++logsBegun_;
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
    created_ = true;
    unannounced_ = true;
    ++logsBegun_;
    return true;
}

int32_t DataLog::WriteRecord(const LocalTime& stamp, std::span<const double> values) {
    Hold(FormatRow(stamp, values, regional_.DecimalSeparator));
    // A log no longer than a spreadsheet opens: the next record begins a new one first, as New
    // Log Now does. Should that fail, the name tried is current but not made, and the recovery
    // below takes the record on.
    if (created_ && !faulted_ && state_.ReadingCount >= rowsPerLog_) {
        try {
            NewLog();
        } catch (const FileCreateError&) {
        }
    }
    bool fileMissing = !created_;
    if (created_) {
        try {
            return WriteHeld();
        } catch (const FileOpenError&) {
            fileMissing = true;
        } catch (const FileWriteError&) {
            // The file is there but cannot take the rows (a full disk): during a fault it is
            // tried again with the next record rather than a new file begun for every record.
            if (faulted_) return 0;
        }
    }
    if (faulted_) {
        if (fileMissing && NewLogDuringFault()) {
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
        faulted_ = true;
        messages_.Append("Readings are held in memory until the log can be written");
        throw;
    }
}

int32_t DataLog::WriteHeld() {
    int32_t written = 0;
    try {
        while (!held_.empty()) {
            const size_t count = std::min(held_.size(), RowsPerWrite);
            if (count == 1) {
                AppendToFile(state_.LogFolder, state_.LogFileName, held_.front());
            } else {
                std::string batch;
                for (size_t i = 0; i < count; ++i) batch += held_[i];
                AppendToFile(state_.LogFolder, state_.LogFileName, batch);
            }
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
            written += static_cast<int32_t>(count);
        }
    } catch (const Failure&) {
        if (written == 0) throw;
        return written;  // part went out; the rest stays held for the next record
    }
    if (faulted_) {
        faulted_ = false;
        if (unannounced_) {
            unannounced_ = false;
            messages_.Append("New log started: " + state_.LogFileName);
        }
        messages_.Append("Logging again: " + std::to_string(written - 1) +
                         " held readings written to " + state_.LogFileName + DroppedSummary());
        dropped_ = 0;
    }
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

void DataLog::Forget() {
    state_.LogFileName.clear();
    created_ = false;
    if (!held_.empty())
        messages_.Append(std::to_string(held_.size()) + " readings held for the next log" +
                         DroppedSummary());
}

}  // namespace quenlo
