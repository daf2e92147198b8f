// What a program holds, counted by its allocator rather than told by the code that holds it: the
// global operator new and delete of the test programs and benches that link CountingAllocator.cpp
// count every byte they hand out and take back, and the most held at once.
#pragma once

#include <cstddef>

namespace quenlo::test {

// The bytes held now, through operator new.
size_t HeldBytes();
// The most held at once since the last ResetPeak.
size_t PeakHeldBytes();
void ResetPeak();

}  // namespace quenlo::test
