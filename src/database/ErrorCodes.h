// Maps the return codes of the engine, the tree control and the serial port, and the system's
// error numbers, to message ids.
#pragma once
#include "seams/StringIds.h"

// Engine return codes keep the values of the engine interface the system was designed on.
namespace r4 {
inline constexpr int kSuccess = 0;
inline constexpr int kEof = 3;
inline constexpr int kBof = 4;
inline constexpr int kUnique = 20;
inline constexpr int kLocked = 50;
}  // namespace r4

StringId CodeBaseErrorId(int code);
StringId TreeErrorId(int code);
StringId CommErrorId(int code);
StringId LineStatusErrorId(int lineStatus);
// The cause in the user's words of a file operation the system refused with `err` (an errno
// value): a full disk, a read-only disk or file, an I/O error, ...; ids::kCauseRefused for any
// other (the system's own words then go with it). 0 for 0. The engine gives EMLINK for a file
// it refuses because a name outside its folder shares it (a hard link).
StringId SystemErrorId(int err);

// The system sound (an mb icon value, 0 the default) for message-box icon flags.
unsigned SoundForFlags(unsigned flags);
class IUserInterface;
// Plays the sound for the flags through that user interface; nothing without one.
void BeepForFlags(IUserInterface* ui, unsigned flags);
