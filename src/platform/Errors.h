// The failures Quenlo reports to the operator. Each carries the text the operator sees; the
// handler boundary in the windows catches every Failure and shows it in the error report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quenlo {

class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A log file that cannot be created, or whose header cannot be written whole.
class FileCreateError : public Failure {
  public:
    explicit FileCreateError(const std::string& name) : Failure("Cannot create file " + name) {}
};

// An existing log file that cannot be opened for an append (missing, or locked against writing).
class FileOpenError : public Failure {
  public:
    explicit FileOpenError(const std::string& name) : Failure("Cannot open file " + name) {}
};

// An append that failed or was cut short after the file was opened (a full disk).
class FileWriteError : public Failure {
  public:
    explicit FileWriteError(const std::string& name) : Failure("Cannot write to file " + name) {}
};

// A flush that failed: what was written since the last good one may never reach the disk, and a
// second flush cannot be trusted to say so (after an EIO from fsync, Linux marks the failed pages
// clean), so it counts as a failed write of all of it.
class FileFlushError : public FileWriteError {
  public:
    using FileWriteError::FileWriteError;
};

// Where a write that stopped part way left a file: its size before the write, and after it.
struct PartialWrite {
    uint64_t SizeBefore = 0;
    uint64_t SizeAfter = 0;
};

// A write that stopped part way, or was whole but could not be flushed, whose data could not be
// cut off again: the file ends in what that write left (a partial row, or rows not durable) until
// it is cut back, and takes no row before that.
class FilePartlyWrittenError : public FileWriteError {
  public:
    FilePartlyWrittenError(const std::string& name, PartialWrite partial, bool flushFailed = false)
        : FileWriteError(name), Partial(partial), FlushFailed(flushFailed) {}
    PartialWrite Partial;
    bool FlushFailed;  // the write was whole: the flush after it failed
};

// Text that is not a number in the one syntax numbers are entered in.
class ConvertError : public Failure {
  public:
    explicit ConvertError(const std::string& text)
        : Failure("'" + text + "' is not a valid floating point value") {}
};

// A floating-point result that has no value of the wanted type (overflow, division by zero).
class InvalidOperationError : public Failure {
  public:
    InvalidOperationError() : Failure("Invalid floating point operation") {}
};

}  // namespace quenlo
