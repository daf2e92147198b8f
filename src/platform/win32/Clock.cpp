#include "platform/Clock.h"

#include <windows.h>

namespace quenlo {
namespace {

class MachineClock final : public Clock {
  public:
    uint32_t GetTickCount() override { return ::GetTickCount(); }

    LocalTime GetLocalTime() override {
        SYSTEMTIME t;
        ::GetLocalTime(&t);
        return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    }
};

}  // namespace

Clock& SystemClock() {
    static MachineClock clock;
    return clock;
}

}  // namespace quenlo
