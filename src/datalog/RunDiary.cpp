#include "datalog/RunDiary.h"

#include <utility>

namespace quenlo {
namespace {

// As the logs': far more names than a run makes; past it something else is wrong.
constexpr int MaxNameSuffix = 9999;

}  // namespace

RunDiary::RunDiary(std::string folder, const RegionalSettings& regional, MessageLog& messages,
                   Clock& clock, size_t heldLimit, FileCalls& files)
    : folder_(std::move(folder)),
      regional_(regional),
      messages_(messages),
      clock_(clock),
      heldLimit_(heldLimit),
      files_(files) {}

void RunDiary::Begin() {
    if (begun_) return;
    begun_ = true;
    begunAt_ = clock_.GetLocalTime();
    name_ = DiaryFileNameFor(begunAt_);
    WriteHeld(false);
}

void RunDiary::Add(const DiaryEvent& event) {
    Hold(FormatDiaryRow(event, regional_.DecimalSeparator));
    WriteHeld(true);
}

void RunDiary::FlushChancesEvery(uint32_t milliseconds) {
    // A chance a second or more apart makes every row due at once, as no chance at all does.
    chanceMs_ = milliseconds == 0 ? DurableWithinMs : milliseconds;
    if (milliseconds == 0) FlushNow();  // nothing else would flush what waits for a tick
}

void RunDiary::FlushIfDue() {
    if (HeldRows() > 0) WriteHeld(true);
    if (unflushed_ > 0 && FlushDue()) FlushCurrent();
}

void RunDiary::FlushNow() {
    flushAll_ = true;
    if (HeldRows() > 0) WriteHeld(false);
    FlushCurrent();
    flushAll_ = false;
}

bool RunDiary::FlushDue() const {
    return flushAll_ ||
           (!rows_.empty() && FlushDueAt(clock_.GetTickCount(), rows_.front().Made, chanceMs_));
}

void RunDiary::Hold(std::string row) {
    if (HeldRows() >= heldLimit_ && HeldRows() > 0) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(unflushed_));
        ++dropped_;
    }
    rows_.push_back({std::move(row), clock_.GetTickCount()});
}

// A few passes at the most: a file that fails its flush leaves its rows to a new one at once,
// and the line that says the diary is written again goes in after what was held.
void RunDiary::WriteHeld(bool retry) {
    if (!begun_) return;
    const uint32_t now = clock_.GetTickCount();
    if (retry && faultSaid_ && static_cast<uint32_t>(now - triedAt_) < RetryMs) return;
    triedAt_ = now;
    for (int pass = 0; pass < 4; ++pass) {
        try {
            WriteHeldOnce();
        } catch (const FileCreateError&) {
            FaultBegun(CannotCreate);
            return;
        } catch (const FilePartlyWrittenError& e) {
            // Its end is a partial row that could not be cut off: it takes no more.
            LeaveFile(true);
            FaultBegun(e.FlushFailed ? FlushFailed : WriteFailed);
            continue;
        } catch (const FileFlushError&) {
            LeaveFile(true);
            FaultBegun(FlushFailed);
            continue;
        } catch (const FileOpenError&) {
            // Gone, or locked by another program: made again, under its own name when free.
            LeaveFile(false);
            FaultBegun(CannotOpen);
            continue;
        } catch (const Failure&) {
            // The file is there but takes nothing now (a full disk): the same file next time.
            FaultBegun(WriteFailed);
            return;
        }
        if (!faultSaid_) return;
        WrittenAgainSaid();
    }
}

void RunDiary::WriteHeldOnce() {
    if (!hasFile_) CreateFile();
    if (HeldRows() == 0) return;
    std::string batch;
    for (size_t i = unflushed_; i < rows_.size(); ++i) batch += rows_[i].Text;
    const bool flush = FlushDue();
    AppendToFile(folder_, name_, batch, files_, flush ? Flush::Yes : Flush::No);
    if (flush) {
        rows_.clear();
        unflushed_ = 0;
    } else {
        unflushed_ = rows_.size();
    }
}

void RunDiary::CreateFile() {
    for (; suffix_ <= MaxNameSuffix; ++suffix_) {
        name_ = DiaryFileNameFor(begunAt_, suffix_);
        if (CreateNewFile(folder_, name_, DiaryHeaderLine(), files_)) {
            hasFile_ = true;
            return;
        }
    }
    throw FileCreateError(name_);
}

void RunDiary::FlushCurrent() {
    if (unflushed_ == 0 || !hasFile_) return;
    try {
        FlushFile(folder_, name_, files_);
    } catch (const FileFlushError&) {
        LeaveFile(true);
        FaultBegun(FlushFailed);
        WriteHeld(false);
        return;
    } catch (const Failure&) {
        // Gone or locked before its flush: what it holds may not last, so it goes again.
        LeaveFile(false);
        FaultBegun(CannotOpen);
        WriteHeld(false);
        return;
    }
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(unflushed_));
    unflushed_ = 0;
}

void RunDiary::LeaveFile(bool nextName) {
    unflushed_ = 0;
    hasFile_ = false;
    if (nextName) ++suffix_;
}

void RunDiary::FaultBegun(std::string_view reason) {
    if (faultSaid_) return;
    faultSaid_ = true;
    std::string line(FaultBegins);
    line += name_;
    line += ": ";
    line += reason;
    line += FaultKeeps;
    messages_.Append(line);
    Hold(FormatDiaryRow({clock_.GetLocalTime(), DiaryKind::Message, {}, {}, line},
                        regional_.DecimalSeparator));
}

void RunDiary::WrittenAgainSaid() {
    faultSaid_ = false;
    std::string line(WrittenAgain);
    line += name_;
    if (dropped_ > 0) {
        line += ", ";
        line += std::to_string(dropped_);
        line += OlderDropped;
    }
    dropped_ = 0;
    messages_.Append(line);
    Hold(FormatDiaryRow({clock_.GetLocalTime(), DiaryKind::Message, {}, {}, line},
                        regional_.DecimalSeparator));
}

}  // namespace quenlo
