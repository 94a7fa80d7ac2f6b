// How the job tree compares a job's name with a sought text: the name padded with blanks to
// the Name field's 32 characters, its first characters against the whole text.
#pragma once
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kJobNameWidth = 32;  // the Name field, in characters

// True when `name` (UTF-8), padded with blanks to 32 characters, begins with `text`; exactly
// with `matchCase`, else without regard to letter case (any alphabet, not only ASCII).
// Characters count as code points; a byte that is not valid UTF-8 counts as one character.
bool JobNameBeginsWith(std::string_view name, std::string_view text, bool matchCase);
