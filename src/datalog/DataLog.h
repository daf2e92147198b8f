// The current log file and the count of records in it: beginning new files, appending rows, and
// beginning a new file when the current one cannot take a row. Every file is opened and closed
// for each write.
//
// No record is lost to an outage: a row that no log can take (the new file cannot be made, or it
// cannot take the row either) is held in memory, and the held rows are written, oldest first and
// each with its own time stamp, ahead of the next row into the next log that takes one. What is
// held is bounded; past the bound the oldest rows are dropped. A lasting fault is said once, when
// it begins, and once when logging works again, not once per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>

#include "datalog/LogFormat.h"
#include "platform/Clock.h"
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
    // Records written to the current log. Reset when a new file has been created; counted by
    // the acquisition cycle after each record is written.
    int32_t ReadingCount = 0;
};

class DataLog {
  public:
    // A few hours at 0.1 s, months at 180 s; about 20 MB.
    static constexpr size_t DefaultHeldLimit = 100000;
    // Data rows of one log file at the most: spreadsheets open 1,048,576 rows. A day at 0.1 s is
    // 864,000.
    static constexpr int32_t RowsPerLog = 1000000;

    // `header` is the first line of every new file, CR LF included.
    DataLog(LogState& state, const RegionalSettings& regional, std::string header,
            MessageLog& messages, Clock& clock, size_t heldLimit = DefaultHeldLimit,
            int32_t rowsPerLog = RowsPerLog)
        : state_(state),
          regional_(regional),
          header_(std::move(header)),
          messages_(messages),
          clock_(clock),
          heldLimit_(heldLimit),
          rowsPerLog_(rowsPerLog) {}

    // Ends the current log (if any) with its end message and begins a new file named after the
    // local time. A name already taken, by an earlier log or by any other file, is never emptied:
    // the first free "_2", "_3", ... name is used instead. Throws FileCreateError when no file can
    // be created; the failed name is then current and has been announced, but no row is ever
    // written to it.
    void NewLog();

    // Appends the row of one record to the current log, behind any held rows; a log that holds
    // RowsPerLog rows is ended first and a new one begun, as NewLog does. When that file
    // cannot take them (missing, locked against writing, or the write failed), reports it and
    // begins a new log for them. Returns how many rows reached the current log (0 when the row is
    // held, more than 1 when held rows went ahead of it). The first failure of a fault is thrown,
    // with the row held; while the fault lasts, rows are held without a word.
    int32_t WriteRecord(const LocalTime& stamp, std::span<const double> values);

    // "Current log ended with N readings".
    void EndMessage();

    // No log is current any more. Rows still held are said, and kept for the next log.
    void Forget();

    size_t HeldRows() const { return held_.size(); }
    // How many log files have been begun so far: goes up with every new one.
    uint64_t LogsBegun() const { return logsBegun_; }
    // The length of the latest row, CR LF included; 0 before the first.
    size_t LastRowBytes() const { return lastRowBytes_; }

  private:
    void Hold(std::string row);
    int32_t WriteHeld();
    void CreateUnderFreeName(const LocalTime& now, std::string& name);
    bool NewLogDuringFault();
    std::string DroppedSummary() const;

    LogState& state_;
    const RegionalSettings& regional_;
    const std::string header_;
    MessageLog& messages_;
    Clock& clock_;
    const size_t heldLimit_;
    const int32_t rowsPerLog_;

    // Whether LogFileName names a file this log created; a name whose creation failed may belong
    // to someone else's file and is never appended to.
    bool created_ = false;
    // From the first failure until rows reach a log again.
    bool faulted_ = false;
    // A log begun during the fault, not yet announced: it is when it takes its first rows.
    bool unannounced_ = false;
    std::deque<std::string> held_;
    size_t dropped_ = 0;
    uint64_t logsBegun_ = 0;
    size_t lastRowBytes_ = 0;
};

}  // namespace quenlo
