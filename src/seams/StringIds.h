// Named string ids of the language library. Ids are the contract between the code and the
// language files: every file defines every id named here.
#pragma once
#include <cstdint>

using StringId = std::uint32_t;

namespace ids {
// Error list and log.
inline constexpr StringId kLogCannotOpen = 146;     // inserts: %1 system error, %2 log path
inline constexpr StringId kCommUnknown = 192;       // unknown serial-port or line-status code
inline constexpr StringId kEngineUnknown = 193;     // unknown engine code
inline constexpr StringId kErrorDialogCaption = 518;

// Engine results mapped by CodeBaseErrorId.
inline constexpr StringId IDS_R4EOF = 258;
inline constexpr StringId IDS_R4BOF = 259;
inline constexpr StringId IDS_R4UNIQUE = 262;
inline constexpr StringId IDS_R4LOCKED = 264;
inline constexpr StringId kEngineFirst = 256;       // 256..275: positive engine codes
inline constexpr StringId kEngineNegativeFirst = 276;  // 276..351: negative engine codes
inline constexpr StringId kEngineFileFirst = 399;   // 399..404

// Tree-control results mapped by TreeErrorId.
inline constexpr StringId kTreeFirst = 359;         // 359..384
inline constexpr StringId kTreeUnknown = 385;

// Serial-port results mapped by CommErrorId and LineStatusErrorId.
inline constexpr StringId kCommFirst = 20700;       // 20700..20783 in runs
inline constexpr StringId kLineStatusFirst = 20705;  // 20705..20709

// Length units.
inline constexpr StringId kUnitFeet = 480;
inline constexpr StringId kUnitMetres = 519;

// Tester communication.
inline constexpr StringId kImageReceiveTitle = 230;  // caption of the image receive's animation
}  // namespace ids
