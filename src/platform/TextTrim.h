// Whitespace and trimming, one definition for every layer: what counts as a blank in a tester
// reply, a stored field, a settings line or a typed name.
#pragma once
#include <string_view>

// Space, tab, carriage return, line feed, vertical tab and form feed: the C runtime's space
// test, without its locale. None of them is a byte of a double-byte cp932 character.
bool IsTextSpace(char c);

enum class TrimEnd { Both, Left, Right };
// `text` without the whitespace at the chosen ends.
std::string_view Trim(std::string_view text, TrimEnd ends = TrimEnd::Both);
