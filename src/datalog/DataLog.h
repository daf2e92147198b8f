// The current log file and the count of records in it: beginning new files, appending rows, and
// beginning a new file when the current one cannot take a row, so that no record is dropped
// while a file can still be made. Every file is opened and closed for each write.
#pragma once

#include <cstdint>
#include <string>

#include "datalog/LogFormat.h"
#include "platform/Clock.h"
#include "platform/MessageLog.h"

namespace quenlo {

class DataLog {
  public:
    DataLog(MessageLog& messages, Clock& clock) : messages_(messages), clock_(clock) {}

    // The current log file, relative to the working directory; empty when no log is current.
    std::string LogFileName;
    // Records written to the current log. Reset when a new file has been created; counted by
    // the acquisition cycle after each record is written.
    int32_t ReadingCount = 0;

    // Ends the current log (if any) with its end message and begins a new file named after the
    // local time. A name already taken, by an earlier log or by any other file, is never emptied:
    // the first free "_2", "_3", ... name is used instead. Throws FileCreateError when no file can
    // be created; the failed name is then current and has been announced.
    void NewLog();

    // Appends the record's row to the current log. When that file cannot take it (missing,
    // locked against writing, or the write failed), reports it, begins a new log and writes the
    // row there; a failure of that second write is thrown.
    void WriteRecord(const Record& record);

    // "Current log ended with N readings".
    void EndMessage();

    // No log is current any more.
    void Forget() { LogFileName.clear(); }

  private:
    MessageLog& messages_;
    Clock& clock_;
};

}  // namespace quenlo
