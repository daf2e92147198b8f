// A review read to its end at once, as the window's timer would come back to it: slices on a
// clock that stands still, so that no budget runs out. Where a worker beside the window's thread
// still has the next lines, a slice reads what no worker has begun and then returns; the workers
// read in real time however fast the slices come, so the wait is bounded by a real minute, not
// by a count of slices, which a busy machine (or the sanitizers, or Wine) may pass while the
// workers are still reading.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "review/LogReview.h"
#include "support/FakeClock.h"

namespace quenlo::test {

inline void ReadToTheEnd(LogReview& review) {
    FakeClock still;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!review.ReadOn(still, 1000)) ASSERT_LT(std::chrono::steady_clock::now(), giveUp);
}

}  // namespace quenlo::test
