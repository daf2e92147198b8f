// The current log file and the count of records in it: beginning new files, appending rows, and
// beginning a new file when the current one cannot take a row, so that no record is dropped
// while a file can still be made. Every file is opened and closed for each write.
#pragma once

#include <cstdint>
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
    // The current log file, relative to the working directory; empty when no log is current.
    std::string LogFileName;
    // Records written to the current log. Reset when a new file has been created; counted by
    // the acquisition cycle after each record is written.
    int32_t ReadingCount = 0;
};

class DataLog {
  public:
    // `header` is the first line of every new file, CR LF included.
    DataLog(LogState& state, const RegionalSettings& regional, std::string header,
            MessageLog& messages, Clock& clock)
        : state_(state),
          regional_(regional),
          header_(std::move(header)),
          messages_(messages),
          clock_(clock) {}

    // Ends the current log (if any) with its end message and begins a new file named after the
    // local time. A name already taken, by an earlier log or by any other file, is never emptied:
    // the first free "_2", "_3", ... name is used instead. Throws FileCreateError when no file can
    // be created; the failed name is then current and has been announced.
    void NewLog();

    // Appends the row of one record to the current log. When that file cannot take it (missing,
    // locked against writing, or the write failed), reports it, begins a new log and writes the
    // row there; a failure of that second write is thrown.
    void WriteRecord(const LocalTime& stamp, std::span<const double> values);

    // "Current log ended with N readings".
    void EndMessage();

    // No log is current any more.
    void Forget() { state_.LogFileName.clear(); }

  private:
    LogState& state_;
    const RegionalSettings& regional_;
    const std::string header_;
    MessageLog& messages_;
    Clock& clock_;
};

}  // namespace quenlo
