/*
 * Builds the text the user reads when a port could not be used or no tester answered on it. A
 * refusal from the serial driver is explained first. For a missing or non-serial device, the other
 * ports of the last scan are offered. Otherwise the line's ending code chooses between hung up,
 * flooded and no tester.
 */
#include "tester/IdentifyFailure.h"

#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"
#include "tester/CommCodes.h"
#include "tester/PortRefusal.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"

std::vector<PortEntry> PresentPortEntries(const CSerialDriver& serial)
{
    std::vector<PortEntry> entries;
    // One entry per port in m_Ports, kept in the scan's order.
    for (int port : serial.m_Ports) entries.push_back({port, serial.DevicePath(port), serial.AdapterName(port)});
    return entries;
}

std::optional<std::string> PortRefusedText(const IProgramServices& program, const CSerialDriver& serial, int port)
{
    std::optional<PortRefusal> refusal = serial.WhyRefused(port);
    if (!refusal) return std::nullopt;
    std::string text = RefusalText(program, *refusal);
    // Only the missing and not-serial causes get the list of other ports; every other refusal is
    // its text alone.
    if (refusal->cause != PortRefusalCause::Missing && refusal->cause != PortRefusalCause::NotSerial) return text;
    std::string present;
    for (const PortEntry& entry : PresentPortEntries(serial))
        if (entry.port != port) present += (present.empty() ? "" : "\n") + PortEntryText(program, entry);
    if (!present.empty()) text += "\n\n" + FormatInserts(program.String(ids::kPortsThereNow), {present});
    return text;
}

std::string IdentifyFailureText(const IProgramServices& program, const CSerialDriver& serial, int port, long baud)
{
    if (std::optional<std::string> refused = PortRefusedText(program, serial, port)) return *refused;
    const int ended = serial.LineEnded();
    const StringId text = ended == comm::kHungUp         ? ids::kIdentifyHungUp
                          : ended == comm::kEndlessReply ? ids::kIdentifyFlooded
                                                         : ids::kNoTesterOnPort;
    // All three messages take the same inserts, in this order: port text, device path, baud.
    return FormatInserts(program.String(text), {PortText(port), serial.DevicePath(port), FormatInt(baud)});
}
