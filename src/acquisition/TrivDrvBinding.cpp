#include "acquisition/BoardDriver.h"
#include "trivdrv_api.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quenlo {
namespace {

class TrivDrvBinding final : public BoardDriver {
  public:
    int32_t GetNumCards() override { return ::GetNumCards(); }
    int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* r1, void* r2, void* r3) override {
        return ::QueryCardInfo(card, deviceId, r1, r2, r3);
    }
    uint8_t RelInPortB(int32_t card, int32_t offset) override { return ::RelInPortB(card, offset); }
    uint16_t RelInPort(int32_t card, int32_t offset) override { return ::RelInPort(card, offset); }
    int32_t RelOutPortB(int32_t card, int32_t offset, uint8_t value) override {
        return ::RelOutPortB(card, offset, value);
    }
    int32_t RelOutPort(int32_t card, int32_t offset, uint16_t value) override {
        return ::RelOutPort(card, offset, value);
    }
    bool IsSimulated() override;
};

// The simulated board exports TrivSimSetClock beside the six functions; it is looked for in the
// library that gives this program GetNumCards (on Linux, another library may stand in for ours
// through LD_PRELOAD while ours is still loaded).
#ifdef _WIN32
bool TrivDrvBinding::IsSimulated() {
    HMODULE library = ::GetModuleHandleW(L"trivdrv.dll");
    return library && ::GetProcAddress(library, "TrivSimSetClock");
}
#else
bool TrivDrvBinding::IsSimulated() {
    Dl_info found{};
    void* getNumCards = ::dlsym(RTLD_DEFAULT, "GetNumCards");
    if (!getNumCards || !::dladdr(getNumCards, &found) || !found.dli_fname) return false;
    void* library = ::dlopen(found.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    const bool simulated = ::dlsym(library, "TrivSimSetClock") != nullptr;
    ::dlclose(library);
    return simulated;
}
#endif

}  // namespace

BoardDriver& TrivDrv() {
    static TrivDrvBinding binding;
    return binding;
}

}  // namespace quenlo
