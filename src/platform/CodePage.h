// Conversion between the program's UTF-8 and a database's code page (cp1252, or cp932 for a
// database made under the Japanese language), as recorded in a .dbf header's language-driver
// byte. Field widths count stored bytes, so cutting to a width never splits a character.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

enum class CodePage { Cp1252, Cp932 };

// Language-driver byte of a .dbf header: 0x03 cp1252, 0x13 cp932 (0x7B read as cp932 too);
// any other value, 0 included, reads as cp1252.
CodePage CodePageFromDriver(std::uint8_t driver);
std::uint8_t DriverFromCodePage(CodePage cp);

// Stored bytes to UTF-8. Bytes the code page leaves undefined keep their value as a code
// point (as Windows does for cp1252), or in cp932 become U+F780 + (byte - 0x80); FromUtf8 turns
// each back into its byte, so text read here is written back byte for byte.
std::string ToUtf8(std::string_view stored, CodePage cp);

// UTF-8 to stored bytes. A character the code page lacks, or a malformed UTF-8 sequence,
// becomes '?'. For searching only: what is stored goes through FromUtf8Checked.
std::string FromUtf8(std::string_view utf8, CodePage cp);

// The characters of `utf8` that `cp` cannot hold, each once, in the order first met, as UTF-8
// texts (a malformed UTF-8 sequence counts as U+FFFD). Empty when the text converts whole.
std::vector<std::string> UnstorableCharacters(std::string_view utf8, CodePage cp);

// UTF-8 to stored bytes without replacing anything: BadFormat, naming the characters the code
// page cannot hold, rather than a '?' in their place.
Result<std::string> FromUtf8Checked(std::string_view utf8, CodePage cp);

// The characters in quotation marks, separated by blanks: "Ł" "ź".
std::string QuoteCharacters(const std::vector<std::string>& characters);

// The bytes `utf8` takes once stored in `cp` (a character the code page lacks counts as the one
// byte FromUtf8 gives it), so that a length limit counts what the field holds.
std::size_t StoredLength(std::string_view utf8, CodePage cp);

// The longest prefix of `stored` of at most `widthBytes` bytes that does not end inside a
// double-byte character.
std::string_view CutToWidth(std::string_view stored, CodePage cp, std::size_t widthBytes);

// True when the byte starts a two-byte character of the code page.
bool IsLeadByte(unsigned char c, CodePage cp);
