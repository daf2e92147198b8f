// The run's diary as it is written: one file a run of the program, begun at its start, taking
// every event appended by the file rules of the log. Each write opens, appends and closes; the
// rows are made durable within a second by the chances the acquisition's ticks give
// (FlushDueAt), or each as it is appended when no ticks are coming.
//
// The diary is never a reason to stop logging or to report a box: nothing it does throws. Events
// that no file takes (the file cannot be created, written or flushed) are held in memory, oldest
// first and bounded, and tried again at the next event or chance, at most once a second while the
// fault lasts, so that a dead disk is not asked at every tick. A file that vanished or is locked
// is made again, under its own name when that is free; a file whose write stopped part way and
// could not be cut back, or whose flush failed, takes no more: the rows since its last good flush
// go again, ahead of the held ones, into a new file under the next suffix (the failed file may
// keep them, so a reader may see such a row twice, never in none).
//
// A fault is said once in the message log when it begins and once when the diary is written
// again, and both lines go into the diary itself as messages, so the file tells of its own gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "datalog/DiaryFormat.h"
#include "datalog/FlushRule.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/MessageLog.h"
#include "platform/Regional.h"

namespace quenlo {

class RunDiary {
  public:
    // Days of events at one a second.
    static constexpr size_t DefaultHeldLimit = 10000;
    // While a fault lasts, the file is tried again at most this often.
    static constexpr uint32_t RetryMs = 1000;

    // "Cannot write the run's diary NAME: REASON; its lines are kept until it can".
    static constexpr std::string_view FaultBegins = "Cannot write the run's diary ";
    static constexpr std::string_view FaultKeeps = "; its lines are kept until it can";
    // The reasons.
    static constexpr std::string_view CannotCreate = "it cannot be created";
    static constexpr std::string_view CannotOpen = "it cannot be opened";
    static constexpr std::string_view WriteFailed = "a write failed";
    static constexpr std::string_view FlushFailed = "its flush failed";
    // "The run's diary is written again: NAME", and ", N older lines dropped" when some were.
    static constexpr std::string_view WrittenAgain = "The run's diary is written again: ";
    static constexpr std::string_view OlderDropped = " older lines dropped";

    // `folder`: the logs' folder (empty: the working folder at each write). `messages`: where the
    // diary's own faults are said, the operator's message log, which must not itself write into
    // this diary (the diary records those lines on its own). `heldLimit`: rows held at the most,
    // past it the oldest dropped and counted.
    RunDiary(std::string folder, const RegionalSettings& regional, MessageLog& messages,
             Clock& clock, size_t heldLimit = DefaultHeldLimit,
             FileCalls& files = SystemFileCalls());

    // The run's start: the file is created under the name of the local time now (the first free
    // suffix), with its header; events added before are held until then.
    void Begin();
    // The event appended, behind any held ones, or held.
    void Add(const DiaryEvent& event);
    // The acquisition's ticks give a chance to flush every `milliseconds`; 0, or never told: no
    // ticks are coming, and every row is flushed as it is appended (what is not yet durable is
    // flushed now).
    void FlushChancesEvery(uint32_t milliseconds);
    // A tick's chance: what is not yet durable is flushed when it could not wait for the next,
    // and held rows are tried again.
    void FlushIfDue();
    // Everything made durable now and held rows tried once more (closing the program).
    void FlushNow();

    // The name of the file in use, or tried last; empty before Begin.
    const std::string& FileName() const { return name_; }
    size_t HeldRows() const { return rows_.size() - unflushed_; }
    // Rows dropped past the bound since the diary was last written.
    size_t DroppedRows() const { return dropped_; }
    bool Faulty() const { return faultSaid_; }

  private:
    struct Row {
        std::string Text;
        uint32_t Made = 0;  // the tick count it was added at
    };

    void Hold(std::string row);
    // The held rows written, as far as a file takes them; a fault begun or ended is said.
    void WriteHeld(bool retry);
    void WriteHeldOnce();
    void CreateFile();
    void Append(std::string_view data, bool flush);
    void FlushCurrent();
    // The current file is left: its rows not yet durable are held again, to go into the file
    // made next (under the next suffix, or its own name again when `nextName` is false).
    void LeaveFile(bool nextName);
    void FaultBegun(std::string_view reason);
    void WrittenAgainSaid();
    bool FlushDue() const;

    const std::string folder_;
    const RegionalSettings& regional_;
    MessageLog& messages_;
    Clock& clock_;
    const size_t heldLimit_;
    FileCalls& files_;

    bool begun_ = false;
    LocalTime begunAt_;
    int suffix_ = 1;
    std::string name_;
    bool hasFile_ = false;  // name_ is a file of ours that takes rows
    // The rows in the file not yet durable (the first `unflushed_`), then the rows held.
    std::deque<Row> rows_;
    size_t unflushed_ = 0;
    size_t dropped_ = 0;
    uint32_t chanceMs_ = DurableWithinMs;
    bool faultSaid_ = false;
    bool flushAll_ = false;  // FlushNow: every write flushed
    uint32_t triedAt_ = 0;   // the tick count of the last try during a fault
};

}  // namespace quenlo
