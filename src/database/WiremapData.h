// The pin map a Wiremap row's Data holds: nine groups of three hexadecimal digits, most
// significant first, group i (0 to 8) the connection word of near-end pin i + 1 (9 the
// shield). Bits 0 to 8 of a word are the far-end pins it reaches (bit 8 the shield); the top
// two are flags the wire-map drawing reads.
#pragma once
#include <string>
#include <string_view>

inline constexpr int kWiremapGroups = 9;
inline constexpr unsigned kWiremapShieldBit = 8;

// The word of group `group` (0 to 8) of `map`. A digit beyond the end of the text counts 0;
// one that is not hexadecimal counts `nonHexDigit`, which each reader chooses. Never reads
// past the text.
unsigned DecodeWiremapGroup(std::string_view map, int group, unsigned nonHexDigit);

// The three lower-case hexadecimal digits of a group's word (its low twelve bits), as the
// tester parsers write them.
std::string EncodeWiremapGroup(unsigned word);
