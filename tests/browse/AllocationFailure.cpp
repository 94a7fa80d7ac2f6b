#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_countdown{0};  // 0: nothing armed
std::atomic<bool> g_failed{false};
}  // namespace

// The program's global allocation: malloc, unless the armed allocation has come.
void* operator new(std::size_t size)
{
    if (g_countdown.load(std::memory_order_relaxed) > 0 && g_countdown.fetch_sub(1) == 1) {
        g_failed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Every other unaligned form goes through it too, so that no block is made by one allocator
// and freed by another (the sanitizer's).
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

ScopedAllocationFailure::ScopedAllocationFailure(long nth)
{
    g_failed = false;
    g_countdown = nth;
}

ScopedAllocationFailure::~ScopedAllocationFailure() { g_countdown = 0; }

bool ScopedAllocationFailure::Failed() const { return g_failed; }
