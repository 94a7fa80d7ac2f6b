// The name of the cable-type cache file of memory-image uploads, made from the tester's
// firmware version text.
#pragma once
#include <string>
#include <string_view>

// "K" + the first word of the version text (empty when the text holds no blank) + ".CBL".
// Only letters, digits, ".", "_" and "-" of that word are kept: the word comes from the
// tester and must not reach other folders or hidden names.
std::string CableCacheFileName(std::string_view version);
