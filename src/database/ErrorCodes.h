// Maps the return codes of the engine, the tree control and the serial port to message ids.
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

// The system sound (an mb icon value, 0 the default) for message-box icon flags.
unsigned SoundForFlags(unsigned flags);
class IUserInterface;
// Plays the sound for the flags through that user interface; nothing without one.
void BeepForFlags(IUserInterface* ui, unsigned flags);
