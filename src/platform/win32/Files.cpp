// The log files on Windows. The sharing rules are the system's own: a new file is created with
// no sharing at all, and an append asks for nothing but appending while letting others read and
// write, so that a program holding the file open without letting others write it (a spreadsheet
// that has it open) makes the append fail with a sharing violation, and a viewer that shares
// everything does not. Not handled: a file cannot appear with its contents at once here, so a
// kill between the creation and the header's write leaves the file empty.
//
// Paths are UTF-8 in the core and reach the system as UTF-16 through the wide-character calls, so
// a folder of any name serves, whatever the system's ANSI code page can spell.
#include "platform/Files.h"

#include <windows.h>

#include <vector>

#include "platform/Errors.h"
#include "platform/win32/Utf16.h"

namespace quenlo {
namespace {

// Closes the handle on every way out.
class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (valid()) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE h_;
};

std::wstring PathIn(const std::string& folder, const std::string& name) {
    return Widen(folder.empty() ? name : folder + "\\" + name);
}

// One WriteFile of everything; returns what it wrote.
DWORD WriteSome(HANDLE h, std::string_view data) {
    DWORD written = 0;
    if (!::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr)) return 0;
    return written;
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

bool CreateNewFile(const std::string& folder, const std::string& name, std::string_view contents) {
    const std::wstring path = PathIn(folder, name);
    Handle h(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
        throw FileCreateError(name);
    }
    if (WriteSome(h.get(), contents) != contents.size()) {
        h.Close();  // a file cannot be removed while it is open
        ::DeleteFileW(path.c_str());
        throw FileCreateError(name);
    }
    return true;
}

void AppendToFile(const std::string& folder, const std::string& name, std::string_view data) {
    const std::wstring path = PathIn(folder, name);
    Handle h(::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) throw FileOpenError(name);
    LARGE_INTEGER before{};
    const bool sized = ::GetFileSizeEx(h.get(), &before) != 0;
    const DWORD written = WriteSome(h.get(), data);
    if (written == data.size()) return;
    if (written > 0 && sized) {
        // Cut off the part that did get written, through a handle that may change the size.
        // Should even that fail there is nothing left to try; the failure is reported all the
        // same.
        Handle cut(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (cut.valid() && ::SetFilePointerEx(cut.get(), before, nullptr, FILE_BEGIN))
            ::SetEndOfFile(cut.get());
    }
    throw FileWriteError(name);
}

std::optional<uint64_t> FreeDiskSpace(const std::string& folder) {
    ULARGE_INTEGER available{};
    const std::wstring path = Widen(folder.empty() ? "." : folder);
    if (!::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart;
}

void IgnoreFileSizeSignal() {
    // Windows has no file size limit signal.
}

}  // namespace quenlo
