#include "browse/JobNameMatch.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>
#include <wctype.h>

namespace {

constexpr std::size_t kNameWidth = 32;  // the Name field, in characters

// Code points of a UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u32string Decode(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(lead);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Unicode case folding from the C library's UTF-8 locale, whatever locale the process runs
// in; ASCII alone when the system has no such locale.
char32_t Fold(char32_t c)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

}  // namespace

bool JobNameBeginsWith(std::string_view name, std::string_view text, bool matchCase)
{
    std::u32string padded = Decode(name);
    if (padded.size() < kNameWidth) padded.resize(kNameWidth, U' ');
    const std::u32string sought = Decode(text);
    if (sought.size() > padded.size()) return false;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const bool same = matchCase ? padded[i] == sought[i] : Fold(padded[i]) == Fold(sought[i]);
        if (!same) return false;
    }
    return true;
}
