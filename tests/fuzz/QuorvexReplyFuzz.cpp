// Feeds arbitrary bytes to the QUORVEX reply parsers, as a transfer reply and as the lines of a
// record file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/quorvex/QuorvexParse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int points : {11, 13}) {
        quorvex::ParseContext ctx{.program = &theGlobals};
        ctx.curvePoints = points;
        (void)quorvex::ParseReply(text, ctx);
    }

    CQuorvex recordFile(theGlobals, nullptr, nullptr, nullptr);
    MemoryFile file{text, 0};
    std::string line;
    for (int n = 1; ReadUntil(line, file, '\n') > 0; ++n) recordFile.ParseRecordLine(line, n);
    return 0;
}
