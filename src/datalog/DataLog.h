// The current log file and the count of records in it: beginning new files, appending rows, and
// beginning a new file when the current one cannot take a row. Every file is opened and closed
// for each write.
//
// No record is lost to an outage: a row that no log can take (the new file cannot be made, or it
// cannot take the row either) is held in memory, and the held rows are written, oldest first and
// each with its own time stamp, ahead of the next row into the next log that takes one. What is
// held is bounded; past the bound the oldest rows are dropped. A lasting fault is said once, when
// it begins, and once when logging works again, not once per record.
//
// No partial row is left: a write that stops part way is cut back by the file layer, and should
// even the cut fail, that file takes no row until the cut has been made, which is tried again
// with every record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "datalog/FlushRule.h"
#include "datalog/LogFormat.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/MessageLog.h"
#include "platform/Regional.h"

namespace quenlo {

// What the data log keeps for the whole run; one part of the program's state object.
struct LogState {
    // The folder the logs go to, by its path, taken once at start; empty: the working directory
    // as it is at each write.
    std::string LogFolder;
    // The current log file, a name in LogFolder; empty when no log is current.
    std::string LogFileName;
    // Records written to the current log: reset when a new file has been created, counted by the
    // data log as its rows reach the file.
    int32_t ReadingCount = 0;
};

class DataLog {
  public:
    // A few hours at 0.1 s, months at 180 s; about 20 MB.
    static constexpr size_t DefaultHeldLimit = 100000;
    // Data rows of one log file at the most: spreadsheets open 1,048,576 rows. A day at 0.1 s is
    // 864,000.
    static constexpr int32_t RowsPerLog = 1000000;
    // A power cut costs at most the rows of the last second. The log has a chance to flush at
    // every append and at every tick of the acquisition's timer, record or not (FlushIfDue); at
    // each it makes the file durable when its oldest row not yet flushed would otherwise be this
    // old by the next chance, one tick on and a timer's jitter more: at 0.1 s once a second, at a
    // second and more every row, and through a stall of the board or a busy computer at the first
    // tick that could not wait. New Log Now, the end of a log, Stop and closing flush what is
    // left.
    static constexpr uint32_t FlushMs = DurableWithinMs;
    static constexpr uint32_t FlushJitterMs = TimerJitterMs;

    // `header` is the first line of every new file, CR LF included. `files` is the operating
    // system's unless a test makes its faults.
    DataLog(LogState& state, const RegionalSettings& regional, std::string header,
            MessageLog& messages, Clock& clock, size_t heldLimit = DefaultHeldLimit,
            int32_t rowsPerLog = RowsPerLog, FileCalls& files = SystemFileCalls())
        : state_(state),
          regional_(regional),
          header_(std::move(header)),
          messages_(messages),
          clock_(clock),
          heldLimit_(heldLimit),
          rowsPerLog_(rowsPerLog),
          files_(files),
          startStamp_(LogFileNameFor(clock.GetLocalTime()).substr(0, 15)) {}

    // Ends the current log (if any) with its end message and begins a new file named after the
    // local time. A name already taken, by an earlier log or by any other file, is never emptied:
    // the first free "_2", "_3", ... name is used instead. Throws FileCreateError when no file can
    // be created; the failed name is then current and has been announced, but no row is ever
    // written to it.
    void NewLog();

    // Appends the row of one record to the current log, behind any held rows; a log that holds
    // RowsPerLog rows is ended first and a new one begun, as NewLog does. When that file
    // cannot take them (missing, locked against writing, the write or its flush failed), reports
    // it and begins a new log for them. Returns how many rows reached the current log (0 when the
    // row is held, more than 1 when held rows went ahead of it). The first failure of a fault is
    // thrown, with the row held; while the fault lasts, rows are held without a word.
    //
    // A flush that fails is a failed write of every row since the last good one, wherever it
    // happens (an append, a tick, New Log Now, Stop): those rows go again, ahead of the held ones,
    // into the next log that takes rows, and "Error writing to log: N readings written again to
    // the new log" says so. The file that failed may still hold some of them, so a reviewer may
    // see such a row twice, in two files, and never in none; its end message counts only the rows
    // it holds for sure.
    int32_t WriteRecord(const LocalTime& stamp, std::span<const double> values);

    // The acquisition's timer gives the log a chance to flush every `milliseconds`. Until it is
    // told, every row is flushed as it is appended.
    void FlushChancesEvery(uint32_t milliseconds) { chanceMs_ = milliseconds; }
    // A tick's chance: the rows not yet durable are flushed when they could not wait for the
    // next one. A failed flush is handled as a failed write (WriteRecord); should the new log fail
    // too, that failure is thrown, with the rows held.
    void FlushIfDue();
    // Everything written made durable now (Stop, closing the program), failures as FlushIfDue's;
    // what a new log cannot make durable either is held.
    void FlushNow();

    // "Current log ended with N readings".
    void EndMessage();

    // No log is current any more. Rows still held are said, and kept for the next log.
    void Forget();

    // Once a run, at its first Acquire: the newest log in the folder begun before the run started
    // (by its name) is read, never written, its last 64 KiB at the most; when it ends in anything
    // but a whole row (a power cut or a crash while it was written), the message log says so.
    void SayIfEarlierLogCutShort();
    static constexpr size_t CutShortReadBytes = 65536;

    size_t HeldRows() const { return rows_.size() - unflushed_; }
    // How many log files have been begun so far: goes up with every new one.
    uint64_t LogsBegun() const { return logsBegun_; }
    // The length of the latest row, CR LF included; 0 before the first.
    size_t LastRowBytes() const { return lastRowBytes_; }

    // Where the log stands. Every fault of the files is a move between these, made by Enter with
    // the lines it says: a row that cannot be written moves Logging (or NoLog) to one of the Held
    // conditions, saying so once, and the rows that reach a log move it back, saying so once
    // more and counting every held row that went out.
    enum class Condition {
        // No file of ours is current: none begun yet, after Stop, or a name whose creation
        // failed (it may belong to someone else's file, and is never appended to).
        NoLog,
        // The current file is ours and takes rows.
        Logging,
        // A fault: rows are held, and no file of ours is current to take them.
        HeldNoFile,
        // A fault: rows are held; the current file is ours and announced, but refused them (a
        // full disk): it is tried again with the next record rather than a new file begun.
        HeldFile,
        // A fault: rows are held; the current file was begun during the fault without a word,
        // and is announced when it takes its first rows.
        HeldQuietFile,
        // A fault: rows are held; the current file is ours and announced, and took part of them
        // before it refused the rest. It is tried again with the next record; when another file
        // has to take the rest, its end is said as New Log Now says it.
        HeldPartFile,
    };
    Condition CurrentCondition() const { return condition_; }

  private:
    // A row on its way to the disk: its text, and the tick count of its record.
    struct Row {
        std::string Text;
        uint32_t Made = 0;
    };

    // Moves to `next`, saying what the move means to the operator. `endSaid`: the current log's
    // end has been said already (New Log Now, Stop).
    void Enter(Condition next, bool endSaid = false);
    // Where a fault leaves the log after `failure`: a file of ours that may take rows again later
    // (a full disk) is kept, one whose flush failed never is.
    Condition HeldAfter(const Failure& failure) const;
    void Hold(std::string row);
    int32_t WriteHeld();
    void Append(std::string_view data, bool flush);
    // Whether rows not yet durable, the oldest of them made at tick `oldest`, must be flushed now.
    bool FlushDue(uint32_t now, uint32_t oldest) const;
    // The current file's rows not yet durable made so; when the flush fails they are taken back
    // (TakeBack). A file that cannot be opened any more (deleted, or held by another program)
    // keeps what it holds, as a file that is deleted after its flush does.
    void FlushCurrent();
    void Flushed();
    // The rows of a failed flush, held again ahead of the rest and no longer counted in the file.
    void TakeBack();
    // "Error writing to log", with the rows taken back if any; a new log is begun and takes what
    // is held. Throws when it cannot, the rows held.
    int32_t Recover();
    std::string WriteErrorLine();
    void CutBackPartialRow();
    void CreateUnderFreeName(const LocalTime& now, std::string& name);
    bool NewLogDuringFault();
    bool Held() const;
    bool HasFile() const;
    std::string DroppedSummary() const;

    LogState& state_;
    const RegionalSettings& regional_;
    const std::string header_;
    MessageLog& messages_;
    Clock& clock_;
    const size_t heldLimit_;
    const int32_t rowsPerLog_;
    FileCalls& files_;

    Condition condition_ = Condition::NoLog;
    // A file that a write stopped part way in and whose partial row could not be cut off: it
    // takes no row until the cut, tried again with every record, has been made.
    struct PartialRow {
        std::string Name;
        PartialWrite Where;
    };
    std::optional<PartialRow> partial_;
    // The rows of the current file not yet durable (the first `unflushed_`), then the rows held,
    // oldest first.
    std::deque<Row> rows_;
    size_t unflushed_ = 0;
    // Rows taken back from a failed flush and not yet said.
    size_t takenBack_ = 0;
    size_t dropped_ = 0;
    size_t heldWritten_ = 0;  // rows that went out during the fault, before the last write
    uint64_t logsBegun_ = 0;
    size_t lastRowBytes_ = 0;
    uint32_t chanceMs_ = FlushMs;
    bool noLocksSaid_ = false;
    // "YYYYMMDD HHMMSS" of the run's start: logs named before it are an earlier run's.
    const std::string startStamp_;
    bool earlierChecked_ = false;
};

}  // namespace quenlo
