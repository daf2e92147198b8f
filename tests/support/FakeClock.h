// A clock that stands still until a test moves it, or moves by a set step at every read.
#pragma once

#include <functional>

#include "platform/Clock.h"

namespace quenlo::test {

class FakeClock : public Clock {
  public:
    uint32_t tick = 1000;
    uint32_t stepPerRead = 0;
    LocalTime local{2026, 3, 5, 9, 7, 3};
    int localReads = 0;
    std::function<void()> onLocalTime;

    uint32_t GetTickCount() override {
        const uint32_t now = tick;
        tick += stepPerRead;
        return now;
    }
    LocalTime GetLocalTime() override {
        ++localReads;
        if (onLocalTime) onLocalTime();
        return local;
    }
};

}  // namespace quenlo::test
