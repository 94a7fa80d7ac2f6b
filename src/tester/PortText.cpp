#include "tester/PortText.h"

#include <climits>

#include "platform/Numbers.h"
#include "platform/TextFormat.h"

std::string PortText(int port)
{
    return "COM" + FormatInt(port + 1) + ":";
}

std::optional<int> PortIndexOf(std::string_view text)
{
    if (text.substr(0, 3) != "COM") return std::nullopt;
    std::size_t digits = 3;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::optional<long long> number = ParseInt(text.substr(3, digits - 3));
    if (!number || *number < 1 || *number > INT_MAX) return std::nullopt;
    return static_cast<int>(*number - 1);
}

std::string PortEntryText(const PortEntry& entry, std::string_view missingText)
{
    std::string text = PortText(entry.port);
    if (!entry.device.empty()) text += " " + entry.device;
    if (entry.missing) return FormatInserts(missingText, {text});
    if (!entry.adapter.empty()) text += " (" + entry.adapter + ")";
    return text;
}
