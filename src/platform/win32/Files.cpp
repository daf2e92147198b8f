// The log files on Windows. The sharing rules are the system's own: a new file is created with
// no sharing at all, and an append asks for nothing but appending while letting others read and
// write, so that a program holding the file open without letting others write it (a spreadsheet
// that has it open) makes the append fail with a sharing violation, and a viewer that shares
// everything does not. A sharing violation that lasts only an instant (a virus scanner, an
// indexer) is waited out. Not handled: a file cannot appear with its contents at once here, so a
// kill between the creation and the header's write leaves the file empty.
//
// Paths are UTF-8 in the core and reach the system as UTF-16 through the wide-character calls, so
// a folder of any name serves, whatever the system's ANSI code page can spell.
#include "platform/Files.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/Errors.h"
#include "platform/win32/FileCalls.h"
#include "platform/win32/Utf16.h"

namespace quenlo {

HANDLE FileCalls::CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) {
    return ::CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
BOOL FileCalls::WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written) {
    return ::WriteFile(file, data, size, written, nullptr);
}
BOOL FileCalls::GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    return ::GetFileSizeEx(file, size);
}
BOOL FileCalls::SetEndOfFileAt(HANDLE file, LARGE_INTEGER size) {
    return ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}
BOOL FileCalls::CloseHandle(HANDLE file) {
    return ::CloseHandle(file);
}
BOOL FileCalls::FlushFileBuffers(HANDLE file) {
    return ::FlushFileBuffers(file);
}
BOOL FileCalls::DeleteFileW(const wchar_t* path) {
    return ::DeleteFileW(path);
}
BOOL FileCalls::MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
    return ::MoveFileExW(from, to, flags);
}
void FileCalls::Sleep(DWORD milliseconds) {
    ::Sleep(milliseconds);
}

FileCalls& SystemFileCalls() {
    static FileCalls system;
    return system;
}

namespace {

// Closes the handle on every way out.
class Handle {
  public:
    Handle(FileCalls& calls, HANDLE h) : calls_(calls), h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (valid()) calls_.CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

  private:
    FileCalls& calls_;
    HANDLE h_;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::wstring PathIn(const std::string& folder, const std::string& name) {
    return ToUtf16(folder.empty() ? name : folder + "\\" + name);
}

// One WriteFile of everything; true when all of it was written.
bool WriteWhole(FileCalls& calls, HANDLE h, std::string_view data) {
    DWORD written = 0;
    return calls.WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written) &&
           written == data.size();
}

bool HeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The append's open, with a brief hold of another program's waited out.
HANDLE OpenForAppend(FileCalls& calls, const std::wstring& path) {
    const auto open = [&] {
        return calls.CreateFileW(path.c_str(),
                                 FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, ShareAll,
                                 OPEN_EXISTING);
    };
    HANDLE h = open();
    for (DWORD wait : BriefHoldWaitsMs) {
        if (h != INVALID_HANDLE_VALUE || !HeldByAnother(::GetLastError())) break;
        calls.Sleep(wait);
        h = open();
    }
    return h;
}

// Cuts the file back to `size` through a handle that may change the size (the append's may only
// append), trying again once at once: a failed cut leaves a partial row.
bool CutTo(FileCalls& calls, const std::wstring& path, LARGE_INTEGER size) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Handle cut(calls, calls.CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, OPEN_EXISTING));
        if (cut.valid() && calls.SetEndOfFileAt(cut.get(), size)) return true;
    }
    return false;
}

uint64_t Unsigned(LARGE_INTEGER size) {
    return static_cast<uint64_t>(size.QuadPart);
}

}  // namespace

std::string CurrentFolder() {
    // Asked for its length first: a folder's path may be longer than MAX_PATH.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::vector<wchar_t> buf(size);
    const DWORD n = ::GetCurrentDirectoryW(size, buf.data());
    return n > 0 && n < size ? Narrow(std::wstring_view(buf.data(), n)) : std::string();
}

bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents,
                   FileCalls& calls) {
    const std::wstring path = PathIn(folder, name);
    Handle h(calls, calls.CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
        throw FileCreateError(name);
    }
    if (!WriteWhole(calls, h.get(), contents) || !calls.FlushFileBuffers(h.get())) {
        h.Close();  // a file cannot be removed while it is open
        calls.DeleteFileW(path.c_str());
        throw FileCreateError(name);
    }
    return true;
}

void AppendToFile(const std::string& folder, const std::string& name, std::string_view data,
                  FileCalls& calls, Flush flush) {
    const std::wstring path = PathIn(folder, name);
    Handle h(calls, OpenForAppend(calls, path));
    if (!h.valid()) throw FileOpenError(name);
    LARGE_INTEGER before{};
    const bool sized = calls.GetFileSizeEx(h.get(), &before) != 0;
    const bool whole = WriteWhole(calls, h.get(), data);
    if (whole && (flush == Flush::No || calls.FlushFileBuffers(h.get()))) return;
    // Written but not durable is cut back as a failed write, and said as a failed flush. A failed
    // WriteFile may still have written part of the row, so the size says what is left, not the
    // count the call gave back.
    LARGE_INTEGER after{};
    if (sized && calls.GetFileSizeEx(h.get(), &after) && after.QuadPart > before.QuadPart) {
        h.Close();
        if (!CutTo(calls, path, before))
            throw FilePartlyWrittenError(name, {Unsigned(before), Unsigned(after)}, whole);
    }
    if (whole) throw FileFlushError(name);
    throw FileWriteError(name);
}

void FlushFile(const std::string& folder, const std::string& name, FileCalls& calls) {
    Handle h(calls, OpenForAppend(calls, PathIn(folder, name)));
    if (!h.valid()) throw FileOpenError(name);
    if (!calls.FlushFileBuffers(h.get())) throw FileFlushError(name);
}

bool CutBackFile(const std::string& folder, const std::string& name, const PartialWrite& partial,
                 FileCalls& calls) {
    const std::wstring path = PathIn(folder, name);
    Handle h(calls, calls.CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, OPEN_EXISTING));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    LARGE_INTEGER size{};
    if (!calls.GetFileSizeEx(h.get(), &size)) return false;
    if (Unsigned(size) != partial.SizeAfter) return true;
    LARGE_INTEGER before{};
    before.QuadPart = static_cast<LONGLONG>(partial.SizeBefore);
    return calls.SetEndOfFileAt(h.get(), before) != 0;
}

bool FileLocksWork(const std::string&, const std::string&, FileCalls&) {
    return true;  // the sharing rules are the system's own, on every file system it writes
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = PathIn(folder, "*");
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(Narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::optional<SharedFile> SharedFile::Open(const std::string& path) {
    HANDLE h = ::CreateFileW(ToUtf16(path).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    return SharedFile(reinterpret_cast<intptr_t>(h));
}

SharedFile::~SharedFile() {
    if (handle_ != Closed) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<uint64_t> SharedFile::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return std::nullopt;
    return Unsigned(size);
}

std::optional<size_t> SharedFile::ReadAt(uint64_t offset, char* into, size_t size) const {
    const auto h = reinterpret_cast<HANDLE>(handle_);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return std::nullopt;
    size_t got = 0;
    while (got < size) {
        DWORD n = 0;
        const auto most = static_cast<DWORD>(std::min<size_t>(size - got, 1u << 30));
        if (!::ReadFile(h, into + got, most, &n, nullptr)) return std::nullopt;
        if (n == 0) break;
        got += n;
    }
    return got;
}

std::optional<uint64_t> FreeDiskSpace(const std::string& folder) {
    ULARGE_INTEGER available{};
    const std::wstring path = ToUtf16(folder.empty() ? "." : folder);
    if (!::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart;
}

void IgnoreFileSizeSignal() {
    // Windows has no file size limit signal.
}

}  // namespace quenlo
