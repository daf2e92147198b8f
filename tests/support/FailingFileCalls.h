// A table of file calls that fails on purpose, in the manner of a system-call mock: each armed
// Fault fails one kind of call with a chosen error (errno on Linux, the last error on Windows),
// after a chosen number of calls go through, for a chosen number of calls or a chosen time, and
// can write part of the data before it fails; a failed flush can drop what was written since the
// file's last good one, as Linux may after an EIO from fsync (the pages marked clean and, once
// the cache lets them go, read back as the disk has them: zeros where nothing was written). Every
// call that no fault takes is the system's own, on real files. Time is the table's own: Sleep does
// not wait, it moves the table's clock, so a hold of 10 ms is tried in no time at all.
#pragma once

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/FileCalls.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/FileCalls.h"
#endif

#include "support/FileNameOf.h"

namespace quenlo::test {

enum class Call {
    Create,    // a new file: open with O_CREAT or O_TMPFILE; CreateFileW with CREATE_NEW
    Open,      // an existing file: the append's open, and the one that cuts a partial row back
    Write,     // the header's write and every row's
    OfdLock,   // Linux: fcntl(F_OFD_SETLK)
    Flock,     // Linux: flock
    Truncate,  // the cut of a partial row: ftruncate; SetFilePointerEx and SetEndOfFile
    Sync,      // a file's data made durable: fdatasync; FlushFileBuffers
    Rename,    // a file given another's name: rename; MoveFileExW (by the name it had)
};

struct Fault {
    static constexpr int Forever = INT_MAX;
    Call call;
    int error;
    int after = 0;               // calls of its kind that go through before it fails
    int times = Forever;         // how many calls it fails, from then on
    unsigned forMs = 0;          // if set: it fails until this long after its first failure
    const char* file = nullptr;  // if set: only calls on this file (by its name) fail
    int bytes = -1;              // Write: it writes this many bytes before it fails (a short write)
    bool drops = false;          // Sync: what was written since the last good flush reads as zeros
};

class FailingFileCalls : public FileCalls {
  public:
    void Arm(const Fault& fault) { faults_.push_back({fault}); }
    void Clear() { faults_.clear(); }
    unsigned SleptMs() const { return sleptMs_; }
    // The flushes of a file's data that went through, by file name.
    int Synced(const std::string& name) const {
        const auto found = synced_.find(name);
        return found == synced_.end() ? 0 : found->second;
    }

#ifdef _WIN32
    HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) override {
        const std::string name = FileNameOf(path);
        const bool create = disposition == CREATE_NEW;
        // A name that exists is refused as taken, whatever else is wrong, as the system does.
        const bool exists = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
        if (Armed* f = Take(create ? Call::Create : Call::Open, name); f && !(create && exists)) {
            SetLastError(static_cast<DWORD>(f->fault.error));
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE h = FileCalls::CreateFileW(path, access, share, disposition);
        if (h != INVALID_HANDLE_VALUE) {
            names_[h] = name;
            paths_[h] = path;
        }
        return h;
    }
    BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written) override {
        Armed* f = Take(Call::Write, names_[file]);
        if (!f) return FileCalls::WriteFile(file, data, size, written);
        *written = 0;
        if (f->fault.bytes > 0) FileCalls::WriteFile(file, data, f->fault.bytes, written);
        if (f->fault.error == 0) return TRUE;  // a short write that says nothing
        SetLastError(static_cast<DWORD>(f->fault.error));
        return FALSE;
    }
    BOOL SetEndOfFileAt(HANDLE file, LARGE_INTEGER size) override {
        if (Armed* f = Take(Call::Truncate, names_[file])) {
            SetLastError(static_cast<DWORD>(f->fault.error));
            return FALSE;
        }
        return FileCalls::SetEndOfFileAt(file, size);
    }
    BOOL CloseHandle(HANDLE file) override {
        names_.erase(file);
        paths_.erase(file);
        return FileCalls::CloseHandle(file);
    }
    BOOL FlushFileBuffers(HANDLE file) override {
        const std::string name = names_[file];
        if (Armed* f = Take(Call::Sync, name)) {
            if (f->fault.drops) Drop(name, paths_[file]);
            SetLastError(static_cast<DWORD>(f->fault.error));
            return FALSE;
        }
        const BOOL flushed = FileCalls::FlushFileBuffers(file);
        LARGE_INTEGER size{};
        if (flushed && ::GetFileSizeEx(file, &size)) {
            ++synced_[name];
            syncedBytes_[name] = size.QuadPart;
        }
        return flushed;
    }
    BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) override {
        if (Armed* f = Take(Call::Rename, FileNameOf(from))) {
            SetLastError(static_cast<DWORD>(f->fault.error));
            return FALSE;
        }
        return FileCalls::MoveFileExW(from, to, flags);
    }
    void Sleep(DWORD milliseconds) override {
        sleptMs_ += milliseconds;
    }
#else
    int Open(const char* path, int flags, mode_t mode) override {
        const std::string name = FileNameOf(path);
        const bool create = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
        const bool exists = (flags & O_EXCL) != 0 && ::access(path, F_OK) == 0;
        if (Armed* f = Take(create ? Call::Create : Call::Open, name); f && !exists) {
            errno = f->fault.error;
            return -1;
        }
        const int fd = FileCalls::Open(path, flags, mode);
        if (fd >= 0) names_[fd] = name;
        if (fd >= 0 && (flags & O_TMPFILE) == O_TMPFILE) unnamed_.insert(fd);
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        Armed* f = Take(Call::Write, names_[fd]);
        if (!f) return FileCalls::Write(fd, data, size);
        if (f->fault.bytes > 0) return FileCalls::Write(fd, data, f->fault.bytes);
        errno = f->fault.error;
        return -1;
    }
    int LockRegion(int fd, struct flock* region) override {
        return Fails(Call::OfdLock, fd) ? -1 : FileCalls::LockRegion(fd, region);
    }
    int Flock(int fd, int operation) override {
        return Fails(Call::Flock, fd) ? -1 : FileCalls::Flock(fd, operation);
    }
    int Ftruncate(int fd, off_t length) override {
        return Fails(Call::Truncate, fd) ? -1 : FileCalls::Ftruncate(fd, length);
    }
    int Close(int fd) override {
        names_.erase(fd);
        unnamed_.erase(fd);
        unnamedSynced_.erase(fd);
        return FileCalls::Close(fd);
    }
    int DataSync(int fd) override {
        if (Armed* f = Take(Call::Sync, names_[fd])) {
            if (f->fault.drops && syncedBytes_.count(names_[fd])) {
                // The size stays; what lies past the last good flush is zeros.
                const off_t from = static_cast<off_t>(syncedBytes_[names_[fd]]);
                const off_t size = ::lseek(fd, 0, SEEK_END);
                // Through a descriptor of its own: the append's has O_APPEND, whose pwrite
                // appends on Linux.
                const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY);
                if (size > from && own >= 0) {
                    const std::string zeros(static_cast<size_t>(size - from), '\0');
                    if (::pwrite(own, zeros.data(), zeros.size(), from) < 0) errno = EIO;
                }
                if (own >= 0) ::close(own);
            }
            errno = f->fault.error;
            return -1;
        }
        const int synced = FileCalls::DataSync(fd);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (synced == 0) {
            ++synced_[names_[fd]];
            if (unnamed_.count(fd))
                unnamedSynced_[fd] = size;
            else
                syncedBytes_[names_[fd]] = size;
        }
        return synced;
    }
    // A file made without a name gets it here, with what was flushed of it before.
    int Link(const char* from, const char* to) override {
        const int linked = FileCalls::Link(from, to);
        const int fd = std::atoi(from + std::string("/proc/self/fd/").size());
        if (linked == 0 && unnamedSynced_.count(fd))
            syncedBytes_[FileNameOf(to)] = unnamedSynced_[fd];
        return linked;
    }
    int Rename(const char* from, const char* to) override {
        if (Armed* f = Take(Call::Rename, FileNameOf(from))) {
            errno = f->fault.error;
            return -1;
        }
        return FileCalls::Rename(from, to);
    }
    void Sleep(unsigned milliseconds) override {
        sleptMs_ += milliseconds;
    }
#endif

  private:
    struct Armed {
        Fault fault;
        int seen = 0;
        int failed = 0;
        bool started = false;
        unsigned startMs = 0;
    };

    // The fault that fails this call, if any; counts the call either way.
    Armed* Take(Call call, const std::string& name) {
        for (Armed& a : faults_) {
            if (a.fault.call != call) continue;
            if (a.fault.file != nullptr && name != a.fault.file) continue;
            if (a.seen++ < a.fault.after) continue;
            if (a.started && a.fault.forMs > 0 && sleptMs_ - a.startMs >= a.fault.forMs) continue;
            if (a.failed >= a.fault.times) continue;
            if (!a.started) {
                a.started = true;
                a.startMs = sleptMs_;
            }
            ++a.failed;
            return &a;
        }
        return nullptr;
    }

#ifndef _WIN32
    bool Fails(Call call, int fd) {
        Armed* f = Take(call, names_[fd]);
        if (f) errno = f->fault.error;
        return f != nullptr;
    }
    std::map<int, std::string> names_;
    std::set<int> unnamed_;               // O_TMPFILE descriptors, until they close
    std::map<int, off_t> unnamedSynced_;  // their size at their last good flush
#else
    // What a failed flush loses: the bytes past the last good one read as zeros, the size kept,
    // written through a handle of its own (the append's may only append).
    void Drop(const std::string& name, const std::wstring& path) {
        const auto synced = syncedBytes_.find(name);
        if (synced == syncedBytes_.end()) return;
        const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size{}, from{};
        from.QuadPart = synced->second;
        if (::GetFileSizeEx(h, &size) && size.QuadPart > from.QuadPart &&
            ::SetFilePointerEx(h, from, nullptr, FILE_BEGIN)) {
            const std::string zeros(static_cast<size_t>(size.QuadPart - from.QuadPart), '\0');
            DWORD written = 0;
            ::WriteFile(h, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr);
        }
        ::CloseHandle(h);
    }
    std::map<HANDLE, std::string> names_;
    std::map<HANDLE, std::wstring> paths_;
#endif
    std::map<std::string, long long> syncedBytes_;  // by name: its size at its last good flush
    std::vector<Armed> faults_;
    std::map<std::string, int> synced_;
    unsigned sleptMs_ = 0;
};

}  // namespace quenlo::test
