// The text of the main window's test-count pane.
#pragma once
#include <optional>
#include <string>

// "<count> <word>": the word is string 465 ("test") for exactly one test, else string 197
// ("tests"); with no document open (nullopt) empty, as there is nothing to count.
std::string TestCountText(std::optional<long> count);
