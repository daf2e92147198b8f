// The file operations the log needs, with the sharing rules of the log files: a file being
// created is locked against everyone and appears with its contents at once; an append lets other
// programs read and write the file at the same time but is refused while another program holds
// it locked against writing. No handle is kept between calls.
//
// Files are named by the folder they go to and their name in it. The folder is a path, looked up
// afresh at every call, so a folder that is removed and made again is written again. The
// failures name the file alone, as the operator's messages do.
//
// Linux has two lock families that do not see each other, so both are taken: an open file
// description lock (F_OFD_SETLK, which also meets classic POSIX fcntl locks such as an office
// suite's) and flock. Neither call waits for a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenlo {

// The folder the program was started in, as an absolute path; empty when it cannot be read.
std::string CurrentFolder();

// Creates the file `name` in `folder` (empty: the working directory), never opening or emptying
// an existing one, and writes `contents` in one write. The file appears under its name only with
// its contents whole (where the file system can make a file without a name first; elsewhere it
// is created and then filled). Returns false, touching nothing, when a file (or a link) of that
// name exists. Throws FileCreateError when it cannot be created or the contents cannot be written
// whole; nothing of it is left then.
bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents);

// Opens the existing file `name` in `folder`, moves to its end and writes `data` in one write.
// Throws FileOpenError when the file is missing or locked against writing, FileWriteError when the
// write fails or is cut short; the file is then cut back to its size before the write, so no
// partial data is left in it.
void AppendToFile(const std::string& folder, const std::string& name, std::string_view data);

// The bytes that the disk holding `folder` still takes for this user (statvfs's f_bavail;
// GetDiskFreeSpaceExW); nothing when it cannot be read (the folder is gone, say).
std::optional<uint64_t> FreeDiskSpace(const std::string& folder);

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ, which would end the
// program; ignored, the write fails like any other and the log recovers from it. Once, at start.
void IgnoreFileSizeSignal();

}  // namespace quenlo
