// Feeds arbitrary bytes to the serial driver's reply, line and block readers, as a tester
// that sends them all at once and hangs up. The first byte picks the readers, two bits each:
// reply, line, block, line. A reply is text up to its first NUL and within its bound; a line
// ends at its first line feed; a block's file holds exactly its reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScriptedSerialLine.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "tester/SerialDriver.h"

namespace {

SerialTiming QuickTiming()
{
    SerialTiming t;
    t.replySettleMs = 0;  // the played queue never grows by itself
    t.afterWriteMs = 0;
    return t;
}

void Check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const unsigned readers = data[0];
    std::string played(reinterpret_cast<const char*>(data + 1), size - 1);
    CSerialDriver driver(theGlobals, SerialDevicePaths{"played", "", "", ""}, QuickTiming(),
                         [&](const std::string&) -> Result<std::unique_ptr<ISerialLine>> {
                             return std::unique_ptr<ISerialLine>(
                                 std::make_unique<ScriptedSerialLine>(std::vector<std::string>{played}, true));
                         });
    Check(driver.OpenPort(0) == 0);

    for (int step = 0; step < 16; ++step) {
        std::string text;
        std::uint16_t status = 0;
        int r = 0;
        switch ((readers >> (2 * (step % 4))) & 3) {
        case 0:
            r = driver.ReadReply(text, status);
            Check(text.size() <= CSerialDriver::kMaxReplyBytes && text.find('\0') == std::string::npos);
            break;
        case 2: {
            MemoryFile file{"left from before", 3};
            r = driver.ReceiveBlock(file, status, 0);
            Check(r <= 0 || (file.data.size() == static_cast<std::size_t>(r) && file.pos == 0));
            break;
        }
        default:
            r = driver.ReadLine(text, status);
            Check(text.size() <= CSerialDriver::kMaxLineBytes && text.find('\0') == std::string::npos);
            Check(text.find('\n') == std::string::npos || text.find('\n') == text.size() - 1);
            break;
        }
        if (r <= 0) break;
    }
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
