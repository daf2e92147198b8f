#include "platform/SavedFile.h"

#include <windows.h>

#include "platform/win32/FileCalls.h"
#include "platform/win32/Utf16.h"

namespace quenlo {
namespace {

SaveFault FaultOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return SaveFault::AccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SaveFault::DiskFull;
        case ERROR_WRITE_PROTECT:
            return SaveFault::ReadOnly;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return SaveFault::NoFolder;
        default:
            return SaveFault::Other;
    }
}

constexpr int TemporaryNames = 100;

// What identifies a file on its volume; nothing where it cannot be opened.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // No access asked for at all, and everything shared: a file held open by any program, the
    // current log among them, can still be looked at.
    HANDLE h = ::CreateFileW(ToUtf16(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const BOOL got = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    return got != 0;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return IdentityOf(a, first) && IdentityOf(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

ReplacingFile::ReplacingFile(const std::string& path, FileCalls& calls)
    : calls_(calls), path_(path), handle_(Closed) {
    for (int n = 1; n <= TemporaryNames; ++n) {
        temporary_ = path + ".saving" + (n == 1 ? std::string() : std::to_string(n));
        HANDLE h = calls_.CreateFileW(ToUtf16(temporary_).c_str(), GENERIC_WRITE, 0, CREATE_NEW);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<intptr_t>(h);
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw SaveError(FileNameOf(path_), FaultOf(error), static_cast<long>(error));
    }
    throw SaveError(FileNameOf(path_), SaveFault::NameTaken);
}

ReplacingFile::~ReplacingFile() {
    Discard();
}

void ReplacingFile::Discard() {
    if (handle_ != Closed) {
        calls_.CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = Closed;
        calls_.DeleteFileW(ToUtf16(temporary_).c_str());
    }
}

void ReplacingFile::Fail(SaveFault fault, long code) {
    Discard();
    throw SaveError(FileNameOf(path_), fault, code);
}

void ReplacingFile::Write(std::string_view bytes) {
    if (handle_ == Closed) Fail(SaveFault::Other, 0);
    // In pieces a DWORD can count, and no larger than the system writes at once with ease.
    constexpr size_t Piece = 16u << 20;
    while (!bytes.empty()) {
        const DWORD size = static_cast<DWORD>(bytes.size() < Piece ? bytes.size() : Piece);
        DWORD written = 0;
        if (!calls_.WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), size, &written)) {
            const DWORD error = ::GetLastError();
            Fail(FaultOf(error), static_cast<long>(error));
        }
        if (written == 0) Fail(SaveFault::DiskFull, ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
}

void ReplacingFile::Commit() {
    if (handle_ == Closed) Fail(SaveFault::Other, 0);
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    if (!calls_.FlushFileBuffers(h)) {
        const DWORD error = ::GetLastError();
        Fail(FaultOf(error), static_cast<long>(error));
    }
    calls_.CloseHandle(h);
    handle_ = Closed;
    const std::wstring temporary = ToUtf16(temporary_);
    // Write-through: the rename is on the disk when the call returns, as the folder's sync is on
    // Linux.
    if (!calls_.MoveFileExW(temporary.c_str(), ToUtf16(path_).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        calls_.DeleteFileW(temporary.c_str());
        throw SaveError(FileNameOf(path_), FaultOf(error), static_cast<long>(error));
    }
}

}  // namespace quenlo
