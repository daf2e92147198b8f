// The stay-awake request as tests see it: whether it is held, and whether the system answers.
#pragma once

#include "platform/StayAwake.h"

namespace quenlo::test {

class FakeStayAwake : public StayAwake {
  public:
    bool answers = true;  // false: as where no logind answers
    bool held = false;
    int begun = 0;

    bool Begin() override {
        ++begun;
        held = answers;
        return answers;
    }
    void End() override { held = false; }
};

}  // namespace quenlo::test
