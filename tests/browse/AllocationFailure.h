// Makes one allocation of this test program fail with std::bad_alloc, for tests of what a
// failure leaves behind. Only the program that links AllocationFailure.cpp has it.
#pragma once

class ScopedAllocationFailure {
public:
    // The nth allocation from now (1: the next) fails; the others succeed.
    explicit ScopedAllocationFailure(long nth);
    // Disarms, if the failure has not come yet.
    ~ScopedAllocationFailure();
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

    // Whether the allocation failed.
    bool Failed() const;
};
