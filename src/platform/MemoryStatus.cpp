/*
 * Reads the kernel's view of free memory into a MemoryStatus. QueryMemoryStatus is the only part
 * that touches /proc or getrlimit: it takes two /proc/meminfo fields, converts them from KiB to
 * bytes through MemInfoBytes, and passes the mapped size from /proc/self/statm, with the
 * address-space limit, to AddressSpaceLeft. Both helpers work only on the text or numbers they are
 * given, so they can be called with any input.
 */
#include "platform/MemoryStatus.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>

#include "platform/WholeFile.h"

namespace {
// The read limit given to ReadWholeFile for each /proc file.
constexpr std::size_t kProcFileCap = 64 * 1024;
constexpr std::uint64_t kKibibyte = 1024;
// The user half of the address space the kernel hands a process without asking for more:
// 47 bits on 64-bit builds, 3 GiB on 32-bit ones.
constexpr std::uint64_t kUserAddressSpace = sizeof(void*) == 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{3} << 30);

// Skips spaces and tabs, then reads decimal digits, ignoring what follows: "   1234 kB" gives
// 1234. Returns nullopt for all-blank text, for text that does not start with a digit, or for a
// number past uint64.
std::optional<std::uint64_t> LeadingNumber(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    std::uint64_t value = 0;
    const char* first = text.data() + start;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end == first) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::uint64_t> MemInfoBytes(std::string_view meminfo, std::string_view name)
{
    std::size_t at = 0;
    while (at < meminfo.size()) {
        std::size_t end = meminfo.find('\n', at);
        if (end == std::string_view::npos) end = meminfo.size();
        const std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        // The name must fill the start of the line and be followed directly by ':', so "Swap"
        // never matches "SwapFree:". The length test also keeps line[name.size()] in range.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
        const std::optional<std::uint64_t> kib = LeadingNumber(line.substr(name.size() + 1));
        // Refuses a KiB count that would wrap when multiplied by 1024. Otherwise 1234 kB becomes
        // 1263616 bytes.
        if (!kib || *kib > UINT64_MAX / kKibibyte) return std::nullopt;
        return *kib * kKibibyte;
    }
    return std::nullopt;
}

std::uint64_t AddressSpaceLeft(std::optional<std::uint64_t> limit, std::uint64_t mapped)
{
    const std::uint64_t room = limit ? *limit : kUserAddressSpace;
    // Unsigned subtraction would wrap, so mapping past the room gives 0. For example, a 1 GiB
    // limit with 1.5 GiB mapped gives 0.
    return room > mapped ? room - mapped : 0;
}

Result<MemoryStatus> QueryMemoryStatus()
{
    Result<std::string> meminfo = ReadWholeFile("/proc/meminfo", kProcFileCap);
    if (!meminfo.ok()) return meminfo.status();
    const std::optional<std::uint64_t> physical = MemInfoBytes(meminfo.value(), "MemAvailable");
    const std::optional<std::uint64_t> swap = MemInfoBytes(meminfo.value(), "SwapFree");
    // A meminfo missing either field fails the whole query rather than reporting a zero.
    if (!physical || !swap) return Status::BadFormat("/proc/meminfo: no MemAvailable or SwapFree");

    // statm's first number is the process's whole mapped size, in pages.
    Result<std::string> statm = ReadWholeFile("/proc/self/statm", kProcFileCap);
    if (!statm.ok()) return statm.status();
    const std::optional<std::uint64_t> pages = LeadingNumber(statm.value());
    if (!pages) return Status::BadFormat("/proc/self/statm: no size");
    // sysconf returns -1 on failure, and 4096 is used then. For example, 1000 pages becomes
    // 4096000 bytes.
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::uint64_t mapped = *pages * static_cast<std::uint64_t>(pageSize > 0 ? pageSize : 4096);

    std::optional<std::uint64_t> limit;
    rlimit as{};
    // Only the soft limit counts. A failed getrlimit is treated like RLIM_INFINITY and falls back
    // to kUserAddressSpace.
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) limit = as.rlim_cur;
    return MemoryStatus{*physical, *swap, AddressSpaceLeft(limit, mapped)};
}
