#include "platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/Errors.h"

namespace quenlo {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Takes both kinds of lock over the whole file without waiting; false when either is refused.
bool LockBoth(int fd, bool exclusive) {
    struct flock region {};
    region.l_type = exclusive ? F_WRLCK : F_RDLCK;
    region.l_whence = SEEK_SET;
    region.l_start = 0;
    region.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &region) != 0) return false;
    return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

// One write() of everything; returns what it wrote, or -1.
ssize_t WriteSome(int fd, std::string_view data) {
    ssize_t written;
    do {
        written = ::write(fd, data.data(), data.size());
    } while (written < 0 && errno == EINTR);
    return written;
}

bool WriteWhole(int fd, std::string_view data) {
    return WriteSome(fd, data) == static_cast<ssize_t>(data.size());
}

std::string PathIn(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

enum class Made { Created, NameTaken, NotSupported };

// Writes the contents into a file that has no name yet (O_TMPFILE), then gives it its name with
// linkat, which refuses a name that exists: a kill at any moment leaves either nothing or the
// whole file, never an empty one.
Made CreateUnnamedThenLink(const std::string& folder, const std::string& name,
                           std::string_view contents) {
    Descriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        // The file system cannot make such a file; anything else is a folder that cannot be
        // written, which the ordinary create reports the same way.
        return Made::NotSupported;
    }
    if (!LockBoth(fd.get(), true) || !WriteWhole(fd.get(), contents)) {
        // The unnamed file goes with its descriptor. A name taken already is passed over
        // first, as the ordinary create would, so that the failure names a file of ours.
        if (::access(PathIn(folder, name).c_str(), F_OK) == 0) return Made::NameTaken;
        throw FileCreateError(name);
    }
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd.get());
    if (::linkat(AT_FDCWD, self, AT_FDCWD, PathIn(folder, name).c_str(), AT_SYMLINK_FOLLOW) == 0)
        return Made::Created;
    if (errno == EEXIST) return Made::NameTaken;
    return Made::NotSupported;  // no /proc, say: the ordinary create decides
}

}  // namespace

std::string CurrentFolder() {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents) {
    switch (CreateUnnamedThenLink(folder, name, contents)) {
        case Made::Created:
            return true;
        case Made::NameTaken:
            return false;
        case Made::NotSupported:
            break;
    }
    const std::string path = PathIn(folder, name);
    Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        if (errno == EEXIST) return false;
        throw FileCreateError(name);
    }
    if (!LockBoth(fd.get(), true) || !WriteWhole(fd.get(), contents)) {
        ::unlink(path.c_str());
        throw FileCreateError(name);
    }
    return true;
}

void AppendToFile(const std::string& folder, const std::string& name, std::string_view data) {
    // O_APPEND moves to the end as part of the write itself, without a call of its own.
    Descriptor fd(::open(PathIn(folder, name).c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    if (!fd.valid() || !LockBoth(fd.get(), false)) throw FileOpenError(name);
    const ssize_t written = WriteSome(fd.get(), data);
    if (written == static_cast<ssize_t>(data.size())) return;
    if (written > 0) {
        // Cut off the part that did get written. Should even that fail there is nothing left to
        // try; the failure is reported all the same.
        const off_t end = ::lseek(fd.get(), 0, SEEK_END);
        if (end >= written) {
            const int cut = ::ftruncate(fd.get(), end - written);
            static_cast<void>(cut);
        }
    }
    throw FileWriteError(name);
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
