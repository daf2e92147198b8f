// A table of file calls that crashes on purpose, as SQLite's tests crash their own writes: it
// keeps, for every file, what the disk holds for sure (the size at its last flush, and whether its
// name has been made durable), and at a chosen call it stops the program there, by an exception
// that nothing in Quenlo catches. What a disk may then hold is made from the files as they are,
// along two lines (Damage):
// - a name never made durable is gone, or is there all the same (a journal that committed the
//   folder's change on its own, as ext4 does every few seconds and NTFS at any time);
// - a file's bytes past its last flush are lost, or kept up to a 512-byte sector boundary (the
//   one after the flushed bytes, or the last one before the end: a row torn where the sector
//   ends), or are zeros up to the file's size, as NTFS may leave them when the size reached its
//   journal and the data did not.
// Every other call is the system's own, on real files. On Linux the table can also refuse files
// without a name (O_TMPFILE), as a FAT stick or a network file system does, so that the create's
// other way is crashed too.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/FileCalls.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/FileCalls.h"
#endif

#include "support/FileNameOf.h"
#include "support/TempDir.h"

namespace quenlo::test {

// The program stops here: thrown by the call the crash falls on.
struct Crash {};

// What the disk may hold of a file after a crash.
struct Damage {
    enum class Names { Gone, Kept };  // a name never made durable
    enum class Bytes { FlushedOnly, TornAfterTheFlushed, TornBeforeTheEnd, ZerosToItsSize };
    Names names;
    Bytes bytes;
};

class CrashingFileCalls : public FileCalls {
  public:
    // The crash falls on call number `at` (from 1); 0: none. `unnamedFiles`: Linux only, whether
    // the file system makes files without a name.
    explicit CrashingFileCalls(long at = 0, bool unnamedFiles = true)
        : crashAt_(at), unnamedFiles_(unnamedFiles) {}
    long Calls() const { return calls_; }
    bool Crashed() const { return crashed_; }

    // The folder `from` as a crash leaves it, written to `to`.
    void Leave(const std::filesystem::path& from, const std::filesystem::path& to,
               Damage damage) const {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            const auto known = files_.find(name);
            if (known == files_.end()) continue;
            if (!known->second.nameDurable && damage.names == Damage::Names::Gone) continue;
            const std::string now = ReadFile(entry.path().string());
            const size_t flushed = std::min<size_t>(known->second.flushedSize, now.size());
            std::string left = now.substr(0, flushed);
            switch (damage.bytes) {
                case Damage::Bytes::FlushedOnly:
                    break;
                case Damage::Bytes::TornAfterTheFlushed:
                    left = now.substr(0, std::min((flushed / Sector + 1) * Sector, now.size()));
                    break;
                case Damage::Bytes::TornBeforeTheEnd:
                    left = now.substr(0, std::max(flushed, now.size() / Sector * Sector));
                    break;
                case Damage::Bytes::ZerosToItsSize:
                    left.resize(now.size(), '\0');
                    break;
            }
            ::quenlo::test::WriteFile((to / name).string(), left);  // not the table's WriteFile
        }
    }

#ifdef _WIN32
    HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) override {
        Step();
        const HANDLE h = FileCalls::CreateFileW(path, access, share, disposition);
        if (h != INVALID_HANDLE_VALUE) {
            handles_[h] = FileNameOf(path);
            if (disposition == CREATE_NEW) files_[FileNameOf(path)] = File{};
        }
        return h;
    }
    BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written) override {
        Step();
        return FileCalls::WriteFile(file, data, size, written);
    }
    BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) override {
        Step();
        return FileCalls::GetFileSizeEx(file, size);
    }
    BOOL SetEndOfFileAt(HANDLE file, LARGE_INTEGER size) override {
        Step();
        return FileCalls::SetEndOfFileAt(file, size);
    }
    BOOL CloseHandle(HANDLE file) override {
        handles_.erase(file);  // closing on the way out of a crash is no step of its own
        return FileCalls::CloseHandle(file);
    }
    BOOL DeleteFileW(const wchar_t* path) override {
        Step();
        files_.erase(FileNameOf(path));
        return FileCalls::DeleteFileW(path);
    }
    // NTFS journals a file's size and name with its flush: both are durable after it.
    BOOL FlushFileBuffers(HANDLE file) override {
        Step();
        const BOOL flushed = FileCalls::FlushFileBuffers(file);
        LARGE_INTEGER size{};
        if (flushed && ::GetFileSizeEx(file, &size)) {
            File& f = files_[handles_[file]];
            f.flushedSize = static_cast<size_t>(size.QuadPart);
            f.nameDurable = true;
        }
        return flushed;
    }
    void Sleep(DWORD) override {
        Step();
    }
#else
    int Open(const char* path, int flags, mode_t mode) override {
        Step();
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        if (unnamed && !unnamedFiles_) {
            errno = EOPNOTSUPP;
            return -1;
        }
        const int fd = FileCalls::Open(path, flags, mode);
        if (fd >= 0 && !unnamed) {
            fds_[fd] = FileNameOf(path);
            if (flags & O_CREAT) files_[FileNameOf(path)] = File{};  // named from the start
        }
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        Step();
        return FileCalls::Write(fd, data, size);
    }
    int LockRegion(int fd, struct flock* region) override {
        Step();
        return FileCalls::LockRegion(fd, region);
    }
    int Flock(int fd, int operation) override {
        Step();
        return FileCalls::Flock(fd, operation);
    }
    int Ftruncate(int fd, off_t length) override {
        Step();
        return FileCalls::Ftruncate(fd, length);
    }
    off_t SizeOf(int fd) override {
        Step();
        return FileCalls::SizeOf(fd);
    }
    // A file made without a name gets it here, with what was flushed of it before.
    int Link(const char* from, const char* to) override {
        Step();
        const int linked = FileCalls::Link(from, to);
        if (linked == 0) {
            const int fd = std::atoi(from + std::string("/proc/self/fd/").size());
            File& f = files_[FileNameOf(to)];
            f.flushedSize = unnamed_[fd];
            f.nameDurable = false;
        }
        return linked;
    }
    int Access(const char* path) override {
        Step();
        return FileCalls::Access(path);
    }
    int Unlink(const char* path) override {
        Step();
        files_.erase(FileNameOf(path));
        return FileCalls::Unlink(path);
    }
    int Close(int fd) override {
        fds_.erase(fd);  // closing on the way out of a crash is no step of its own
        unnamed_.erase(fd);
        return FileCalls::Close(fd);
    }
    int DataSync(int fd) override {
        Step();
        const int synced = FileCalls::DataSync(fd);
        struct stat status {};
        if (synced == 0 && ::fstat(fd, &status) == 0) {
            const auto size = static_cast<size_t>(status.st_size);
            const auto named = fds_.find(fd);
            if (named == fds_.end())
                unnamed_[fd] = size;
            else
                files_[named->second].flushedSize = size;
        }
        return synced;
    }
    // The names in the folder are durable after its fsync: every file the table knows is in it.
    int SyncFolder(const char* path) override {
        Step();
        const int synced = FileCalls::SyncFolder(path);
        if (synced == 0)
            for (auto& [name, file] : files_) file.nameDurable = true;
        return synced;
    }
    void Sleep(unsigned) override {
        Step();
    }
#endif

  private:
    static constexpr size_t Sector = 512;

    struct File {
        size_t flushedSize = 0;
        bool nameDurable = false;
    };

    void Step() {
        if (crashed_) throw Crash{};  // nothing after a crash reaches the disk
        if (++calls_ == crashAt_) {
            crashed_ = true;
            throw Crash{};
        }
    }

    long crashAt_;
    bool unnamedFiles_;
    long calls_ = 0;
    bool crashed_ = false;
    std::map<std::string, File> files_;
#ifdef _WIN32
    std::map<HANDLE, std::string> handles_;
#else
    std::map<int, std::string> fds_;
    std::map<int, size_t> unnamed_;  // files without a name yet: their flushed size
#endif
};

}  // namespace quenlo::test
