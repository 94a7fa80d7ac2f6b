/*
 * Scans the text once, copying each byte and replacing a '%' reference by its insert; the list
 * form copies its views into strings and uses the same scan.
 */
#include "platform/TextFormat.h"

std::string FormatInserts(std::string_view text, const std::vector<std::string>& inserts)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A '%' that is the last byte has nothing to refer to and is copied as it stands.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char next = text[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (next < '1' || next > '9') {
            out += c;
            continue;
        }
        std::size_t digits = 1;
        // A second digit is always taken when present: with three inserts "%12" is not "%1" then
        // "2" but a missing twelfth insert, so the '%' and both digits stay as text.
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') digits = 2;
        std::size_t n = static_cast<std::size_t>(next - '0');
        if (digits == 2) n = n * 10 + static_cast<std::size_t>(text[i + 2] - '0');
        if (n >= 1 && n <= inserts.size()) {
            out += inserts[n - 1];
            i += digits;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatInserts(std::string_view text, std::initializer_list<std::string_view> inserts)
{
    std::vector<std::string> v;
    v.reserve(inserts.size());
    for (auto s : inserts) v.emplace_back(s);
    return FormatInserts(text, v);
}
