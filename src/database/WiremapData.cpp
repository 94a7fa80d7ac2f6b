/*
 * Converts between a pin map's text and its per-pin connection words, each group being three
 * hexadecimal digits.
 */
#include "database/WiremapData.h"

namespace {

constexpr int kDigitsPerGroup = 3;

unsigned HexDigit(char c, unsigned nonHexDigit)
{
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return nonHexDigit;
}

}  // namespace

unsigned DecodeWiremapGroup(std::string_view map, int group, unsigned nonHexDigit)
{
    unsigned word = 0;
    // A negative group gives 0.
    if (group < 0) return word;
    // For example, group 2 starts at index 6.
    const std::size_t first = static_cast<std::size_t>(group) * kDigitsPerGroup;
    for (std::size_t i = first; i < first + kDigitsPerGroup; ++i)
        word = word * 16 + (i < map.size() ? HexDigit(map[i], nonHexDigit) : 0);
    return word;
}

std::string EncodeWiremapGroup(unsigned word)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out(kDigitsPerGroup, '0');
    // Fills the digits from the right; bits above twelve are dropped, so 0x1234 gives "234".
    for (std::size_t i = kDigitsPerGroup; i-- > 0; word >>= 4) out[i] = kDigits[word & 0xF];
    return out;
}
