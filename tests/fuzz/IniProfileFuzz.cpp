// Fuzzes the settings file parser: any text parses, and what we write reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/IniProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CIniProfile profile = CIniProfile::Parse(text);
    std::string written = profile.ToText();
    if (CIniProfile::Parse(written).ToText() != written) std::abort();

    // Setting a value from the input never adds a section or value beyond the one set.
    CIniProfile fresh;
    fresh.Set("Operators", "O0", text);
    CIniProfile read = CIniProfile::Parse(fresh.ToText());
    if (read.Sections().size() != 1 || read.GetList("Operators", "O", 0).size() != 1) std::abort();
    return 0;
}
