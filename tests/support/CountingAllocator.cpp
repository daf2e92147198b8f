// The global operator new and delete, counting: each block carries its size ahead of it.
#include "support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Ahead of each block, its size; as large as the strictest fundamental alignment, so the block
// stays as aligned as malloc's.
constexpr size_t Ahead = alignof(std::max_align_t);

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

void* Take(size_t size) {
    void* raw = std::malloc(size + Ahead);
    if (!raw) return nullptr;
    *static_cast<size_t*>(raw) = size;
    const size_t now = held.fetch_add(size) + size;
    size_t was = peak.load();
    while (now > was && !peak.compare_exchange_weak(was, now)) {
    }
    return static_cast<char*>(raw) + Ahead;
}

void Give(void* block) {
    if (!block) return;
    void* raw = static_cast<char*>(block) - Ahead;
    held.fetch_sub(*static_cast<size_t*>(raw));
    std::free(raw);
}

}  // namespace

namespace quenlo::test {

size_t HeldBytes() {
    return held.load();
}
size_t PeakHeldBytes() {
    return peak.load();
}
void ResetPeak() {
    peak.store(held.load());
}

}  // namespace quenlo::test

void* operator new(size_t size) {
    if (void* block = Take(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* block) noexcept {
    Give(block);
}
void operator delete[](void* block) noexcept {
    Give(block);
}
void operator delete(void* block, size_t) noexcept {
    Give(block);
}
void operator delete[](void* block, size_t) noexcept {
    Give(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Give(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Give(block);
}
