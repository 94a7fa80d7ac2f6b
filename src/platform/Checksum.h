// FNV-1a 64: a checksum that tells files and rows apart (a rename plan's files, the rows a
// durable point stands on). It finds changes made by accident, not by design.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kFnv1aBasis = 0xcbf29ce484222325ull;  // the checksum of no bytes

// The checksum of `bytes`; a longer text's goes on from the checksum of its start.
constexpr std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t sum = kFnv1aBasis)
{
    for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return sum;
}

// The checksum as 16 lower-case hexadecimal digits.
std::string Fnv1aHex(std::uint64_t sum);
