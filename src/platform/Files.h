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
// suite's) and flock. Neither call waits for a lock; the append tries again a few times instead.
//
// The create, the append and the cut make their calls to the operating system through a FileCalls
// table (platform/posix/FileCalls.h, platform/win32/FileCalls.h), the system's own unless a test
// hands in one that fails on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace quenlo {

class FileCalls;

// Between a folder and a name in a path.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif
// The operating system's own calls; what the program always uses.
FileCalls& SystemFileCalls();

// Another program that holds the log for an instant (a virus scanner or a search indexer looking
// at the file just closed) is waited out: the open is tried again after each of these waits, 50 ms
// in all, before the file counts as locked. Scanners hold a file for a few milliseconds, and 50 ms
// is half of the shortest interval, so even then a tick keeps time.
inline constexpr unsigned BriefHoldWaitsMs[] = {5, 10, 15, 20};

// The folder the program was started in, as an absolute path; empty when it cannot be read.
std::string CurrentFolder();

// Creates the file `name` in `folder` (empty: the working directory), never opening or emptying
// an existing one, and writes `contents` in one write, made durable before the call returns: on
// Linux before the file gets its name, and the folder's names after it. The file appears under
// its name only with its contents whole (where the file system can make a file without a name
// first; elsewhere it is created and then filled). Returns false, touching nothing, when a file (or
// a link) of that name exists. Throws FileCreateError when it cannot be created or the contents
// cannot be written whole; nothing of it is left then.
bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents,
                   FileCalls& calls = SystemFileCalls());

// Whether an append also makes the file's data durable (on the disk, not only in the system's
// cache) before it closes the file.
enum class Flush { No, Yes };

// Opens the existing file `name` in `folder`, moves to its end and writes `data` in one write;
// with Flush::Yes the file's data are then made durable.
// Throws FileOpenError when the file is missing or locked against writing (after waiting out a
// brief hold), FileWriteError when the write fails or is cut short, FileFlushError when it was
// written whole but the flush failed; the file is then cut back to its size before the write, so
// no partial data is left in it. Should the cut itself fail, the error is a
// FilePartlyWrittenError, which says where to cut later (CutBackFile).
void AppendToFile(const std::string& folder, const std::string& name, std::string_view data,
                  FileCalls& calls = SystemFileCalls(), Flush flush = Flush::No);

// Makes what the file `name` in `folder` holds durable. Throws FileOpenError when it cannot be
// opened, FileFlushError when the flush fails.
void FlushFile(const std::string& folder, const std::string& name,
               FileCalls& calls = SystemFileCalls());

// Cuts the file `name` in `folder` back to the size it had before a write that stopped part way.
// True when no part of that write is left in it any more: cut now, or the file is gone, or it has
// grown or shrunk since (another program wrote to it), so that cutting would take their bytes.
// False when the file is there as the write left it but cannot be cut yet.
bool CutBackFile(const std::string& folder, const std::string& name, const PartialWrite& partial,
                 FileCalls& calls = SystemFileCalls());

// Whether the file system of the file `name` in `folder` keeps locks. One without any (a network
// file system mounted without a lock manager) is written all the same, but other programs are not
// kept from the log there.
bool FileLocksWork(const std::string& folder, const std::string& name,
                   FileCalls& calls = SystemFileCalls());

// The names of the files in `folder` (not its folders), in no particular order; none when it
// cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);

// A file another program may be writing (the current log, while Quenlo appends to it), open for
// reading only and sharing everything: on Windows reading, writing and deleting stay allowed to
// all; on Linux no lock is taken. Its size and contents are read afresh at every call, so a file
// that grows or shrinks meanwhile is seen as it is.
class SharedFile {
  public:
    // The file at `path` (a whole path, UTF-8); nothing when it cannot be opened.
    static std::optional<SharedFile> Open(const std::string& path);
    SharedFile(SharedFile&& other) noexcept : handle_(other.handle_) { other.handle_ = Closed; }
    SharedFile& operator=(SharedFile&&) = delete;
    ~SharedFile();

    // Its size now; nothing when it cannot be read.
    std::optional<uint64_t> Size() const;
    // Reads up to `size` bytes from `offset` into `into`: how many it read (fewer at the end of
    // the file), nothing when the read failed.
    std::optional<size_t> ReadAt(uint64_t offset, char* into, size_t size) const;

  private:
    static constexpr intptr_t Closed = -1;
    explicit SharedFile(intptr_t handle) : handle_(handle) {}
    intptr_t handle_;  // a file descriptor, or a HANDLE
};

// The end of a file another program may be writing: read only, sharing everything, the last
// `most` bytes of it at the most.
struct FileEnd {
    std::string Bytes;
    bool Whole = false;  // the bytes are the whole file
};
// The end of the file `name` in `folder`; nothing when it cannot be read.
std::optional<FileEnd> ReadFileEnd(const std::string& folder, const std::string& name, size_t most);

// The bytes that the disk holding `folder` still takes for this user (statvfs's f_bavail;
// GetDiskFreeSpaceExW); nothing when it cannot be read (the folder is gone, say).
std::optional<uint64_t> FreeDiskSpace(const std::string& folder);

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ, which would end the
// program; ignored, the write fails like any other and the log recovers from it. Once, at start.
void IgnoreFileSizeSignal();

}  // namespace quenlo
