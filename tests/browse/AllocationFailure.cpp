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

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

ScopedAllocationFailure::ScopedAllocationFailure(long nth)
{
    g_failed = false;
    g_countdown = nth;
}

ScopedAllocationFailure::~ScopedAllocationFailure() { g_countdown = 0; }

bool ScopedAllocationFailure::Failed() const { return g_failed; }
