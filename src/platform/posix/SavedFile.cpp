#include "platform/SavedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/FileCalls.h"

namespace quenlo {
namespace {

SaveFault FaultOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return SaveFault::AccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return SaveFault::DiskFull;
        case EROFS:
            return SaveFault::ReadOnly;
        case ENOENT:
        case ENOTDIR:
            return SaveFault::NoFolder;
        default:
            return SaveFault::Other;
    }
}

// The temporary files tried beside a target before there is said to be no free name.
constexpr int TemporaryNames = 100;

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

ReplacingFile::ReplacingFile(const std::string& path, FileCalls& calls)
    : calls_(calls), path_(path), handle_(Closed) {
    for (int n = 1; n <= TemporaryNames; ++n) {
        temporary_ = path + ".saving" + (n == 1 ? std::string() : std::to_string(n));
        int fd;
        do fd = calls_.Open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            handle_ = fd;
            return;
        }
        if (errno != EEXIST) throw SaveError(FileNameOf(path_), FaultOf(errno), errno);
    }
    throw SaveError(FileNameOf(path_), SaveFault::NameTaken);
}

ReplacingFile::~ReplacingFile() {
    Discard();
}

void ReplacingFile::Discard() {
    if (handle_ != Closed) {
        calls_.Close(static_cast<int>(handle_));
        handle_ = Closed;
        calls_.Unlink(temporary_.c_str());
    }
}

void ReplacingFile::Fail(SaveFault fault, long code) {
    Discard();
    throw SaveError(FileNameOf(path_), fault, code);
}

void ReplacingFile::Write(std::string_view bytes) {
    if (handle_ == Closed) Fail(SaveFault::Other, 0);
    while (!bytes.empty()) {
        const ssize_t n = calls_.Write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing without an error is a full disk as the system says it.
        if (n <= 0) Fail(n == 0 ? SaveFault::DiskFull : FaultOf(errno), n == 0 ? ENOSPC : errno);
        bytes.remove_prefix(static_cast<size_t>(n));
        written_ += static_cast<uint64_t>(n);
    }
    // The disk starts on what is written while the rest is still to come, so that the flush at
    // the end waits for little: a hint, whose failure changes nothing.
    if (written_ - started_ >= WritebackBytes) {
        ::sync_file_range(static_cast<int>(handle_), static_cast<off_t>(started_),
                          static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
}

void ReplacingFile::Commit() {
    if (handle_ == Closed) Fail(SaveFault::Other, 0);
    const int fd = static_cast<int>(handle_);
    int result;
    do result = calls_.DataSync(fd);
    while (result < 0 && errno == EINTR);
    if (result != 0) Fail(FaultOf(errno), errno);
    // A close can be where a network file system says that the data did not fit.
    handle_ = Closed;
    if (calls_.Close(fd) != 0) {
        const int error = errno;
        calls_.Unlink(temporary_.c_str());
        throw SaveError(FileNameOf(path_), FaultOf(error), error);
    }
    if (calls_.Rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        calls_.Unlink(temporary_.c_str());
        throw SaveError(FileNameOf(path_), FaultOf(error), error);
    }
    const std::string folder = FolderOf(path_);
    calls_.SyncFolder(folder.empty() ? "." : folder.c_str());
}

}  // namespace quenlo
