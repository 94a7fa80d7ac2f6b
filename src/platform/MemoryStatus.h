// The memory the system and this process can still use, read from the kernel: what a log
// records around a long copy so that a failure for want of memory can be told apart later.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Result.h"

struct MemoryStatus {
    std::uint64_t availablePhysical = 0;  // MemAvailable: what new work can take without swapping
    std::uint64_t availableSwap = 0;      // SwapFree
    std::uint64_t availableVirtual = 0;   // address space this process may still map
};

// The bytes of one "Name:   1234 kB" line of /proc/meminfo; nullopt when it is missing or bad.
std::optional<std::uint64_t> MemInfoBytes(std::string_view meminfo, std::string_view name);

// The process's address-space room: its RLIMIT_AS (the user address space when unlimited)
// less what it has mapped already, never below 0.
std::uint64_t AddressSpaceLeft(std::optional<std::uint64_t> limit, std::uint64_t mapped);

// Asks the kernel now; an error when /proc cannot be read.
Result<MemoryStatus> QueryMemoryStatus();
