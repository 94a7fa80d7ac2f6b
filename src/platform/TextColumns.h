// The columns a UTF-8 text takes where every character has a fixed pitch (a terminal, a line
// printer, a text editor): one for most characters, two for the wide ones of East Asian
// scripts, none for a combining mark; as glibc's wcwidth knows them for Unicode.
#pragma once
#include <string_view>

// A malformed sequence counts a column a byte.
int TextColumns(std::string_view utf8);
