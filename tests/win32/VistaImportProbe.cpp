// A program that imports a function Windows XP does not have (GetTickCount64, Vista's), built
// only to show that the import check refuses it. It is never run.
#include <windows.h>

extern "C" __declspec(dllimport) ULONGLONG WINAPI GetTickCount64();

int main() {
    return static_cast<int>(GetTickCount64() & 1);
}
