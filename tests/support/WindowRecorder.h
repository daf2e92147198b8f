#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/WindowOperations.h"

namespace quenlo::test {

// Records what the cycle asked of the window, as the window would show it.
class WindowRecorder : public WindowOperations {
  public:
    bool configHidden = false;
    std::optional<uint32_t> interval;
    int intervalsSet = 0;  // each one starts a running timer afresh
    bool timerEnabled = false;
    std::string state = "stopped";
    std::optional<int32_t> shownCount;
    int countsShown = 0;

    void HideConfigWindow() override { configHidden = true; }
    void SetPollTimeInterval(uint32_t ms) override {
        interval = ms;
        ++intervalsSet;
    }
    void EnablePollTime(bool enabled) override { timerEnabled = enabled; }
    void ShowState(bool acquiring) override { state = acquiring ? "acquiring" : "stopped"; }
    void ShowRecordCount(int32_t count) override {
        shownCount = count;
        ++countsShown;
    }
};

}  // namespace quenlo::test
