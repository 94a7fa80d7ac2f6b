/*
 * Converts between the 0-based port indexes and the 1-based "COMn:" texts, and builds the port
 * dialog's label from the port, its device, its adapter and its state.
 */
#include "tester/PortText.h"

#include <climits>

#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"

std::string PortText(int port)
{
    // Index 0 gives "COM1:".
    return "COM" + FormatInt(port + 1) + ":";
}

std::optional<int> PortIndexOf(std::string_view text)
{
    // For "COM12:" the digit run is "12", which gives index 11; "COM0" fails the lower bound.
    if (text.substr(0, 3) != "COM") return std::nullopt;
    std::size_t digits = 3;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::optional<long long> number = ParseInt(text.substr(3, digits - 3));
    // The INT_MAX bound keeps the cast and the subtraction within int.
    if (!number || *number < 1 || *number > INT_MAX) return std::nullopt;
    return static_cast<int>(*number - 1);
}

std::string PortEntryText(const IProgramServices& program, const PortEntry& entry)
{
    std::string text = PortText(entry.port);
    if (!entry.device.empty()) text += " " + entry.device;
    switch (entry.state) {
    // Missing and not-serial entries wrap the port and device in the program's message, and the
    // adapter is left out.
    case PortState::Missing: return FormatInserts(program.String(ids::kPortEntryMissing), {text});
    case PortState::NotSerial: return FormatInserts(program.String(ids::kPortEntryNotSerial), {text});
    case PortState::Present: break;
    }
    if (!entry.adapter.empty()) text += " (" + entry.adapter + ")";
    return text;
}
