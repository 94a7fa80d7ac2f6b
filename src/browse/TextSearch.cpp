/*
 * Converts UTF-8 to code points and back, and searches code-point text forward or backward. Each
 * candidate start is checked by MatchesAt, which compares through SameCharacter. Without matching
 * case, both sides are lowercased one code point at a time by Fold before they are compared.
 */
#include "browse/TextSearch.h"

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace {

// Unicode case folding from the C library's UTF-8 locale, whatever locale the process runs
// in; ASCII alone when the system has no such locale.
char32_t Fold(char32_t c)
{
    // The locale is created once, on first use, and kept for the life of the process; it is null
    // when the system lacks that locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

bool MatchesAt(std::u32string_view text, std::u32string_view sought, bool matchCase, std::size_t at)
{
    // The caller must keep at + sought.size() within text.size(); FindInText only passes starts up
    // to lastStart.
    for (std::size_t i = 0; i < sought.size(); ++i)
        if (!SameCharacter(text[at + i], sought[i], matchCase)) return false;
    return true;
}

}  // namespace

std::u32string DecodeText(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx
        // 3 and 11110xxx 4. A continuation byte or any higher lead gives 0, which marks it
        // invalid.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Example: the bytes 0xE9 0x61 begin a three-byte sequence, but 0x61 is no
            // continuation byte. So 0xE9 becomes U+00E9 and decoding resumes at 0x61.
            out.push_back(lead);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string EncodeText(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
bool SameCharacter(char32_t a
, char32_t b, bool matchCase) { return matchCase ? a == b : Fold(a) == Fold(b); }

std::optional<std::size_t> FindInText(std::u32string_view text, std::u32string_view sought, bool matchCase,
                                      std::size_t from, bool down)
{
    if (sought.size() > text.size()) return std::nullopt;
    const std::size_t lastStart = text.size() - sought.size();
    if (down) {
        for (std::size_t at = from; at <= lastStart; ++at)
            if (MatchesAt(text, sought, matchCase, at)) return at;
        return std::nullopt;
    }
    if (from < sought.size()) return std::nullopt;
    // Example: text abcabc, sought bc, from 5. The start is min(3, 4) = 3, and the loop tries 3, 2
    // and 1, returning 1. The at-- > 0 form counts down through 0 without wrapping.
    for (std::size_t at = std::min(from - sought.size(), lastStart) + 1; at-- > 0;)
        if (MatchesAt(text, sought, matchCase, at)) return at;
    return std::nullopt;
}
