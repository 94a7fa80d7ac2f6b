// Feeds arbitrary "IDN?" replies (and imported identification lines) to the parser. The
// port stays closed, so a TORVIK PRO form fails its tester-ID query as it would offline.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "tester/Instrument.h"
#include "tester/SerialDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CSerialDriver driver(theGlobals, SerialDevicePaths{"", "", "", ""});
    static SerialSettings settings;
    static CInstrument instrument(theGlobals, nullptr, 2, &driver, &settings);
    std::string reply(reinterpret_cast<const char*>(data), size);
    std::string name = "n", id = "i", serial = "s", version = "v";
    int model = instrument.ParseIdentification(reply, name, id, serial, version);
    if (model < 0) __builtin_trap();
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
