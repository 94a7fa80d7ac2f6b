// Free space on a folder's disk, as the user may fill it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Bytes this user may still write on the disk that holds `folder`; nullopt when the disk
// cannot be asked (no such folder).
std::optional<std::uint64_t> FreeBytes(const std::string& folder);
