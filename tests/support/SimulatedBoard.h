// The simulated DQ-7300 under a test's control: its environment controls set for the test and
// cleared afterwards, and its time stepped by the test instead of passing by itself.
#pragma once

#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "trivdrv_sim.h"

namespace quenlo::test {

class SimulatedBoard {
  public:
    using Controls = std::initializer_list<std::pair<const char*, const char*>>;

    explicit SimulatedBoard(Controls controls = {}) {
        TrivSimSetClock(&SimulatedBoard::Read, this);
        Configure(controls);
    }
    ~SimulatedBoard() {
        Configure({});
        TrivSimSetClock(nullptr, nullptr);
    }
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // Sets the given controls, unsets all others, and restarts the simulation as if just loaded.
    void Configure(Controls controls) {
        for (const char* name : AllControls) SetVariable(name, nullptr);
        for (const auto& [name, value] : controls) SetVariable(name, value);
        TrivSimReset();
    }

    // The board's time, in microseconds.
    uint64_t micros = 0;
    void AdvanceMs(uint64_t ms) { micros += ms * 1000; }

  private:
    // The process's own environment, which the library reads: on Windows the C runtime's copy
    // of it may be another one than the library's.
    static void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
        SetEnvironmentVariableA(name, value);
#else
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
#endif
    }
    static uint64_t Read(void* self) {
        return static_cast<SimulatedBoard*>(self)->micros;
    }

    static constexpr const char* AllControls[] = {"TRIVDRV_SIM_BOARDS", "TRIVDRV_SIM_FAIL_QUERY",
                                                  "TRIVDRV_SIM_STATUS", "TRIVDRV_SIM_CONVERSION_US",
                                                  "TRIVDRV_SIM_STEADY", "TRIVDRV_SIM_SEED",
                                                  "TRIVDRV_SIM_STALL",  "TRIVDRV_SIM_STEP"};
};

}  // namespace quenlo::test
