// The system calls the log files are made of, as one table. The program uses the system's own
// (SystemFileCalls); a test derives a table that fails a chosen call with a chosen error, and hands
// it to the file functions, so that every fault a disk, a network share or another program can
// cause is tried under Wine without making it for real. Each entry behaves as the call it is
// named after, its last error included; all of them are in Windows XP SP3.
#pragma once

#include <windows.h>

namespace quenlo {

class FileCalls {
  public:
    virtual ~FileCalls() = default;

    // CreateFileW with no security attributes, no template, FILE_ATTRIBUTE_NORMAL.
    virtual HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition);
    virtual BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written);
    virtual BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
    // SetFilePointerEx from the file's beginning, then SetEndOfFile: the file ends at `size`.
    virtual BOOL SetEndOfFileAt(HANDLE file, LARGE_INTEGER size);
    virtual BOOL CloseHandle(HANDLE file);
    // The file's data on the disk; the handle may write (or append).
    virtual BOOL FlushFileBuffers(HANDLE file);
    virtual BOOL DeleteFileW(const wchar_t* path);
    virtual BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
    // The wait between two tries of a file another program holds for an instant.
    virtual void Sleep(DWORD milliseconds);
};

}  // namespace quenlo
