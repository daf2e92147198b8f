// Definitions that stand in for the runtime's imports Windows XP SP3 lacks; see TickCount64.h.
// Linked into each program and DLL as an object of its own (not from a library, whose members
// the linker would take only for symbols still missing when it reaches them, after the import
// library has served them already).
#include <windows.h>

#include "platform/win32/TickCount64.h"

namespace {

using TickCount64Function = ULONGLONG(WINAPI*)();

ULONGLONG WINAPI WidenedTickCount() {
    // The runtime may call this from more than one thread: the last count is swapped in whole.
    static volatile LONGLONG last = 0;
    LONGLONG seen = last;
    for (;;) {
        const auto next = static_cast<LONGLONG>(
            quenlo::WidenTickCount(static_cast<uint64_t>(seen), ::GetTickCount()));
        const LONGLONG before = __sync_val_compare_and_swap(&last, seen, next);
        if (before == seen) return static_cast<ULONGLONG>(next);
        seen = before;
    }
}

// Looked up once; no guarded static, whose lock could itself come back here. Two threads that
// race through the look-up find the same answer.
TickCount64Function SystemTickCount64() {
    static TickCount64Function function;
    static volatile LONG lookedUp;
    if (!lookedUp) {
        function = reinterpret_cast<TickCount64Function>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")));
        __sync_synchronize();
        lookedUp = 1;
    }
    return function;
}

ULONGLONG WINAPI TickCount64() {
    const TickCount64Function system = SystemTickCount64();
    return system ? system() : WidenedTickCount();
}

}  // namespace

// The import pointer the runtime's code calls through, under its i686 link name.
extern "C" TickCount64Function quenlo_imp_GetTickCount64 __asm__("__imp__GetTickCount64@0");
extern "C" {
TickCount64Function quenlo_imp_GetTickCount64 = TickCount64;
}
