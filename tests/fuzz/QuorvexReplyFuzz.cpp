// Feeds arbitrary bytes to the QUORVEX reply parsers, as a transfer reply (lines ended by a
// carriage return, each line to the parser of its number) and as the lines of a record file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/StringHelpers.h"
#include "tester/Quorvex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryFile file{text, 0};
    std::string line;

    CQuorvex reply(nullptr, nullptr, nullptr);
    for (int n = 0; ReadUntil(line, file, '\r') > 0; ++n) {
        if (line.empty()) continue;
        int r = 0;
        if (n <= 3) {
            std::vector<std::string> fields;
            SplitString(fields, line, ',');
            r = reply.ParseHeaderLine(fields, n);
        } else if (n <= 8) {
            r = reply.ParseCableLine(line, n);
        } else {
            r = reply.ParseMeasurementLine(line, n);
        }
        if (r != 0) break;
    }

    CQuorvex recordFile(nullptr, nullptr, nullptr);
    file.pos = 0;
    for (int n = 1; ReadUntil(line, file, '\n') > 0; ++n) recordFile.ParseRecordLine(line, n);
    return 0;
}
