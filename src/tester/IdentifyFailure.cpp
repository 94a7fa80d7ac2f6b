#include "tester/IdentifyFailure.h"

#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"
#include "tester/PortRefusal.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"

std::optional<std::string> PortRefusedText(const IProgramServices& program, const CSerialDriver& serial, int port)
{
    if (std::optional<PortRefusal> refusal = serial.WhyRefused(port)) return RefusalText(program, *refusal);
    return std::nullopt;
}

std::string IdentifyFailureText(const IProgramServices& program, const CSerialDriver& serial, int port, long baud)
{
    if (std::optional<std::string> refused = PortRefusedText(program, serial, port)) return *refused;
    return FormatInserts(program.String(ids::kNoTesterOnPort), {PortText(port), serial.DevicePath(port), FormatInt(baud)});
}
