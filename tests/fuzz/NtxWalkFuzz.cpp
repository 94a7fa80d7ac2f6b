// Feeds arbitrary bytes to korvdb's own NTX walker as an index file: the walk ends, with the
// file's entries or a text saying what is wrong, and never meets more entries than the
// file's pages could hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "korvdb/NtxWalk.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-ntxwalk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/Tests.NTX";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    NtxContents contents;
    const std::string problem = WalkNtx(path, contents);
    // Each page of 1,024 bytes holds fewer than 512 entries; every page is read once at most.
    if (problem.empty() && contents.entries.size() > (size / 1024 + 1) * 512) std::abort();
    return 0;
}
