// The whole of a small file read at once (the settings, a language file, an animation). The
// cap keeps a wrong or damaged file, or a device named in its place, from filling memory.
#pragma once
#include <cstddef>
#include <string>

#include "platform/Result.h"

// The file's bytes. NotFound when there is no such file, BadFormat when it is not a regular
// file (a folder, a device, a pipe), Range when it holds more than `maxBytes`, Io when it cannot
// be opened or read.
[[nodiscard]] Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes);
