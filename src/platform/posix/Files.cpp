#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/Errors.h"
#include "platform/posix/FileCalls.h"

namespace quenlo {

int FileCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::LockRegion(int fd, struct flock* region) {
    return ::fcntl(fd, F_OFD_SETLK, region);
}
int FileCalls::Flock(int fd, int operation) {
    return ::flock(fd, operation);
}
int FileCalls::Ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
off_t FileCalls::SizeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}
int FileCalls::Link(const char* from, const char* to) {
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}
int FileCalls::Access(const char* path) {
    return ::access(path, F_OK);
}
int FileCalls::Unlink(const char* path) {
    return ::unlink(path);
}
int FileCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileCalls::Close(int fd) {
    return ::close(fd);
}
int FileCalls::DataSync(int fd) {
    return ::fdatasync(fd);
}
int FileCalls::SyncFolder(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int synced = ::fsync(fd);
    ::close(fd);
    return synced;
}
void FileCalls::Sleep(unsigned milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

FileCalls& SystemFileCalls() {
    static FileCalls system;
    return system;
}

namespace {

// A call interrupted by a signal is made again at once; a few times, so that a table that
// interrupts every call cannot hang the program.
constexpr int InterruptedTries = 8;

template <typename Call>
auto Uninterrupted(Call call) {
    auto result = call();
    for (int i = 1; i < InterruptedTries && result < 0 && errno == EINTR; ++i) result = call();
    return result;
}

// Closes the descriptor on every way out.
class Descriptor {
  public:
    Descriptor(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) calls_.Close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    FileCalls& calls_;
    int fd_;
};

// A file system with no locks at all (a network one mounted without a lock manager) answers
// every lock with ENOLCK: the file is then written without them.
constexpr int NoLocksHere = ENOLCK;

struct flock WholeFile(bool exclusive) {
    struct flock region {};
    region.l_type = exclusive ? F_WRLCK : F_RDLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;
    return region;
}

// Takes both kinds of lock over the whole file without waiting. Refused: -1 with errno EAGAIN,
// EACCES or EWOULDBLOCK, as both calls say it.
int LockBoth(FileCalls& calls, int fd, bool exclusive) {
    struct flock region = WholeFile(exclusive);
    if (Uninterrupted([&] { return calls.LockRegion(fd, &region); }) != 0 && errno != NoLocksHere)
        return -1;
    if (Uninterrupted([&] { return calls.Flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); }) !=
            0 &&
        errno != NoLocksHere)
        return -1;
    return 0;
}

bool HeldByAnother(int error) {
    return error == EAGAIN || error == EACCES || error == EWOULDBLOCK;
}

// The append's shared locks, with a brief hold of another program's waited out.
bool LockForAppend(FileCalls& calls, int fd) {
    if (LockBoth(calls, fd, false) == 0) return true;
    for (unsigned wait : BriefHoldWaitsMs) {
        if (!HeldByAnother(errno)) return false;
        calls.Sleep(wait);
        if (LockBoth(calls, fd, false) == 0) return true;
    }
    return false;
}

// One write() of everything; returns what it wrote, or -1.
ssize_t WriteSome(FileCalls& calls, int fd, std::string_view data) {
    return Uninterrupted([&] { return calls.Write(fd, data.data(), data.size()); });
}

bool WriteWhole(FileCalls& calls, int fd, std::string_view data) {
    return WriteSome(calls, fd, data) == static_cast<ssize_t>(data.size());
}

bool Durable(FileCalls& calls, int fd) {
    return Uninterrupted([&] { return calls.DataSync(fd); }) == 0;
}

// The folder's names on the disk, where its file system can say so: some (network ones among
// them) refuse a folder's fsync, and the file is there all the same.
void SyncNames(FileCalls& calls, const std::string& folder) {
    const std::string where = folder.empty() ? "." : folder;
    Uninterrupted([&] { return calls.SyncFolder(where.c_str()); });
}

std::string PathIn(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

enum class Made { Created, NameTaken, NotSupported };

// Writes the contents into a file that has no name yet (O_TMPFILE), then gives it its name with
// linkat, which refuses a name that exists: a kill at any moment leaves either nothing or the
// whole file, never an empty one.
Made CreateUnnamedThenLink(FileCalls& calls, const std::string& folder, const std::string& name,
                           std::string_view contents) {
    const std::string where = folder.empty() ? "." : folder;
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
                  }));
    if (!fd.valid()) {
        // The file system cannot make such a file; anything else is a folder that cannot be
        // written, which the ordinary create reports the same way.
        return Made::NotSupported;
    }
    if (LockBoth(calls, fd.get(), true) != 0 || !WriteWhole(calls, fd.get(), contents) ||
        !Durable(calls, fd.get())) {
        // The unnamed file goes with its descriptor. A name taken already is passed over
        // first, as the ordinary create would, so that the failure names a file of ours.
        if (calls.Access(PathIn(folder, name).c_str()) == 0) return Made::NameTaken;
        throw FileCreateError(name);
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.get());
    if (Uninterrupted([&] { return calls.Link(self, PathIn(folder, name).c_str()); }) == 0) {
        SyncNames(calls, folder);
        return Made::Created;
    }
    if (errno == EEXIST) return Made::NameTaken;
    return Made::NotSupported;  // no /proc, say: the ordinary create decides
}

// Cuts the file back to `size`, trying again once at once: a failed cut leaves a partial row.
bool CutTo(FileCalls& calls, int fd, off_t size) {
    for (int attempt = 0; attempt < 2; ++attempt)
        if (Uninterrupted([&] { return calls.Ftruncate(fd, size); }) == 0) return true;
    return false;
}

}  // namespace

std::string CurrentFolder() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents,
                   FileCalls& calls) {
    switch (CreateUnnamedThenLink(calls, folder, name, contents)) {
        case Made::Created:
            return true;
        case Made::NameTaken:
            return false;
        case Made::NotSupported:
            break;
    }
    const std::string path = PathIn(folder, name);
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                  }));
    if (!fd.valid()) {
        if (errno == EEXIST) return false;
        throw FileCreateError(name);
    }
    if (LockBoth(calls, fd.get(), true) != 0 || !WriteWhole(calls, fd.get(), contents) ||
        !Durable(calls, fd.get())) {
        calls.Unlink(path.c_str());
        throw FileCreateError(name);
    }
    SyncNames(calls, folder);
    return true;
}

void AppendToFile(const std::string& folder, const std::string& name, std::string_view data,
                  FileCalls& calls, Flush flush) {
    // O_APPEND moves to the end as part of the write itself, without a call of its own.
    const std::string path = PathIn(folder, name);
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC, 0);
                  }));
    if (!fd.valid() || !LockForAppend(calls, fd.get())) throw FileOpenError(name);
    const ssize_t written = WriteSome(calls, fd.get(), data);
    const bool whole = written == static_cast<ssize_t>(data.size());
    if (whole && (flush == Flush::No || Durable(calls, fd.get()))) return;
    // Written but not durable is cut back as a failed write, and said as a failed flush.
    if (written > 0) {
        // Cut off the part that did get written.
        const off_t end = calls.SizeOf(fd.get());
        if (end >= written && !CutTo(calls, fd.get(), end - written))
            throw FilePartlyWrittenError(
                name, {static_cast<uint64_t>(end - written), static_cast<uint64_t>(end)}, whole);
    }
    if (whole) throw FileFlushError(name);
    throw FileWriteError(name);
}

void FlushFile(const std::string& folder, const std::string& name, FileCalls& calls) {
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(PathIn(folder, name).c_str(), O_WRONLY | O_CLOEXEC, 0);
                  }));
    if (!fd.valid()) throw FileOpenError(name);
    if (!Durable(calls, fd.get())) throw FileFlushError(name);
}

bool CutBackFile(const std::string& folder, const std::string& name, const PartialWrite& partial,
                 FileCalls& calls) {
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(PathIn(folder, name).c_str(), O_WRONLY | O_CLOEXEC, 0);
                  }));
    if (!fd.valid()) return errno == ENOENT;
    const off_t size = calls.SizeOf(fd.get());
    if (size < 0) return false;
    if (static_cast<uint64_t>(size) != partial.SizeAfter) return true;
    return CutTo(calls, fd.get(), static_cast<off_t>(partial.SizeBefore));
}

bool FileLocksWork(const std::string& folder, const std::string& name, FileCalls& calls) {
    Descriptor fd(calls, Uninterrupted([&] {
                      return calls.Open(PathIn(folder, name).c_str(), O_RDONLY | O_CLOEXEC, 0);
                  }));
    if (!fd.valid()) return true;  // nothing to say of a file that cannot be opened
    struct flock region = WholeFile(false);
    return Uninterrupted([&] { return calls.LockRegion(fd.get(), &region); }) == 0 ||
           errno != NoLocksHere;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat status {};
        const std::string path = PathIn(folder, entry->d_name);
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            names.push_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::optional<SharedFile> SharedFile::Open(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    return SharedFile(fd);
}

SharedFile::~SharedFile() {
    if (handle_ != Closed) ::close(static_cast<int>(handle_));
}

std::optional<uint64_t> SharedFile::Size() const {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
}

std::optional<size_t> SharedFile::ReadAt(uint64_t offset, char* into, size_t size) const {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(static_cast<int>(handle_), into + got, size - got,
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

std::optional<uint64_t> FreeDiskSpace(const std::string& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0) return std::nullopt;
    return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
}

void IgnoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quenlo
