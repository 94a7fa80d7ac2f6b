// Text comparison for the finds: UTF-8 decoded into code points, compared exactly or without
// regard to letter case in any alphabet.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Code points of a UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string DecodeText(std::string_view text);
// The UTF-8 text of code points.
std::string EncodeText(std::u32string_view text);
// True when the two characters are the same, or with `matchCase` off the same but for case.
bool SameCharacter(char32_t a, char32_t b, bool matchCase);
// Where `sought` occurs in `text`: down, the first occurrence starting at `from` or later; up,
// the last occurrence ending at `from` or before. nullopt when there is none.
std::optional<std::size_t> FindInText(std::u32string_view text, std::u32string_view sought, bool matchCase,
                                      std::size_t from, bool down);
