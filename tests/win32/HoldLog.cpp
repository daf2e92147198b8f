// What a virus scanner does to a log file just written: run in the log folder, it opens the
// newest .csv without sharing for 10 ms, once a second, for the seconds given. Each hold is timed
// to fall where the next row is due (490 ms after the last row landed, at an interval of 0.5 s),
// so that appends meet it. Prints how often it held the file, and how many of the holds a row
// came in right after (one that waited the hold out).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The newest log: the names are times, so the greatest name.
std::wstring NewestLog() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(L"*.csv", &found);
    std::wstring newest;
    if (search == INVALID_HANDLE_VALUE) return newest;
    do {
        if (newest < found.cFileName) newest = found.cFileName;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return newest;
}

LONGLONG SizeOf(const std::wstring& name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Waits until the log grows (a row landed) or the deadline passes.
bool WaitForRow(const std::wstring& name, DWORD deadline) {
    const LONGLONG size = SizeOf(name);
    while (static_cast<LONG>(GetTickCount() - deadline) < 0) {
        if (SizeOf(name) != size) return true;
        Sleep(2);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 10;
    const DWORD deadline = GetTickCount() + seconds * 1000;
    int holds = 0, waited = 0;
    std::wstring log;
    while (static_cast<LONG>(GetTickCount() - deadline) < 0) {
        log = NewestLog();
        if (log.empty()) {
            Sleep(50);
            continue;
        }
        if (!WaitForRow(log, deadline)) break;
        Sleep(490);
        const HANDLE held =
            CreateFileW(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) continue;
        const LONGLONG size = SizeOf(log);
        Sleep(10);
        CloseHandle(held);
        ++holds;
        // A row that met the hold lands within a few milliseconds of its end.
        if (WaitForRow(log, GetTickCount() + 40) && SizeOf(log) != size) ++waited;
        WaitForRow(log, GetTickCount() + 2000);  // the next row: the holds are a second apart
    }
    std::printf("holds %d, rows that came in right after one %d\n", holds, waited);
    return 0;
}
