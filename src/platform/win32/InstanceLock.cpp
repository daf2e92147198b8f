#include "platform/InstanceLock.h"

#include <windows.h>  // with wincrypt.h: this layer is built without WIN32_LEAN_AND_MEAN

#include "platform/win32/Utf16.h"

namespace quenlo {

// Global\: one name for every session of the computer (fast user switching, a remote desktop),
// as there is one board.
const char* const InstanceLock::ComputerWide = "Global\\Quenlo.DQ-7300";

std::unique_ptr<InstanceLock> InstanceLock::Take(const std::string& name) {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, ToUtf16(name).c_str());
    const DWORD error = ::GetLastError();
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    // Another user's Quenlo made it, with a security that lets only that user open it.
    if (!mutex && error == ERROR_ACCESS_DENIED) return nullptr;
    return std::unique_ptr<InstanceLock>(new InstanceLock(mutex));
}

InstanceLock::~InstanceLock() {
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace quenlo

#include "platform/Computer.h"
#include "platform/win32/Utf16.h"

namespace quenlo {

std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return Narrow(std::wstring_view(name, size));
}

uint32_t RandomNumber() {
    uint32_t number = 0;
    HCRYPTPROV provider = 0;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        const bool drawn =
            ::CryptGenRandom(provider, sizeof number, reinterpret_cast<BYTE*>(&number));
        ::CryptReleaseContext(provider, 0);
        if (drawn) return number;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return now.dwLowDateTime * 2654435761u ^ now.dwHighDateTime ^ ::GetCurrentProcessId() << 16;
}

}  // namespace quenlo
