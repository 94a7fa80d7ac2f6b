/*
 * Formats a 64-bit checksum as sixteen lower-case hexadecimal digits, zero-padded.
 */
#include "platform/Checksum.h"

std::string Fnv1aHex(std::uint64_t sum)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    // Fills right to left, four bits per digit, so a small sum keeps its leading zeros.
    for (int i = 15; i >= 0; --i, sum >>= 4) hex[static_cast<std::size_t>(i)] = kDigits[sum & 0xF];
    return hex;
}
