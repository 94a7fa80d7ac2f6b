// The memory figures a copy logs: the kernel's meminfo lines read by name, and the address
// space left under a limit or without one.
#include <gtest/gtest.h>

#include "platform/MemoryStatus.h"

namespace {

TEST(MemoryStatus, MemInfoLinesAreFoundByTheirWholeName)
{
    // Values are in kB, so MemAvailable gives 8000000 times 1024 bytes. Swap and Mem are only
    // prefixes of names and match nothing, and Broken has no number.
    const char* meminfo =
        "MemTotal:       16318476 kB\n"
        "MemFree:          512000 kB\n"
        "MemAvailable:    8000000 kB\n"
        "SwapCached:            4 kB\n"
        "SwapFree:              0 kB\n"
        "Broken:         lots kB\n";
    struct Case {
        const char* name;
        std::optional<std::uint64_t> bytes;
    };
    for (const Case& c : {Case{"MemAvailable", 8000000ull * 1024}, Case{"SwapFree", 0}, Case{"Swap", std::nullopt},
                          Case{"Mem", std::nullopt}, Case{"Broken", std::nullopt}, Case{"Missing", std::nullopt}})
        EXPECT_EQ(MemInfoBytes(meminfo, c.name), c.bytes) << c.name;
}

TEST(MemoryStatus, AddressSpaceLeftUnderTheLimitOrTheWholeSpace)
{
    // The first argument is the limit and the second what is mapped: 1000 less 300 leaves 700, and
    // mapping past the limit gives 0, not a wrapped-around count.
    EXPECT_EQ(AddressSpaceLeft(1000, 300), 700u);
    EXPECT_EQ(AddressSpaceLeft(1000, 5000), 0u) << "mapped beyond a limit set later";
    // With no limit the whole address space counts, well over 2 GiB with 1 GiB mapped.
    EXPECT_GT(AddressSpaceLeft(std::nullopt, 1u << 30), std::uint64_t{1} << 31);
    const Result<MemoryStatus> now = QueryMemoryStatus();
    ASSERT_TRUE(now.ok()) << now.status().message();
    EXPECT_GT(now->availablePhysical, 0u);
    EXPECT_GT(now->availableVirtual, 0u);
}

}  // namespace
