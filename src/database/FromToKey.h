// The key the duplicate check of tests and the From/To tag go by: the one rule every writer,
// pre-check, the grid and the test doubles share.
#pragma once
#include <string>
#include <string_view>

#include "platform/CodePage.h"

// From as its field holds it (cut to the field's 32 stored characters, then filled with
// blanks to them), followed by To as its field holds it, without leading or trailing blanks,
// in upper case as the From/To tag upper-cases stored text. Widths count what `cp` stores, so
// an accented label pads as it is stored, not by its UTF-8 length.
std::string FromToKey(std::string_view from, std::string_view to, CodePage cp);
