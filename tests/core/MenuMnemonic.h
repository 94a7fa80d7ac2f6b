// The mnemonic of a menu text, for the checks of the language files.
#pragma once
#include <cctype>
#include <string>

// The character after the first lone "&" ("&&" shows an ampersand), ASCII letters folded to
// lower case; empty when the text has none.
inline std::string Mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i + 1]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::string mnemonic = text.substr(i + 1, length);
        if (length == 1) mnemonic[0] = static_cast<char>(std::tolower(lead));
        return mnemonic;
    }
    return {};
}
