// Feeds arbitrary bytes to the TORVIK PRO reply parsers: each line of the input at every line
// index (and a few no line may have), and the whole input as a "CATALOG?" reply and a
// "MEMORY?" answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "tester/torvik/TorVikPro.h"
#include "tester/torvik/TorVikProParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryFile file{text, 0};
    std::string line;
    while (ReadUntil(line, file, '\n') > 0) {
        TrimString(line);
        if (line.empty()) continue;
        for (int index = -1; index <= 23; ++index) {
            ParsedTest out;
            (void)torvik::ParseLine(line, index, torvik::ParseContext{.program = &theGlobals}, out);
        }
    }
    (void)torvik::ReadCatalogLines(text);
    (void)torvik::ReadMemoryAnswer(text);
    return 0;
}
