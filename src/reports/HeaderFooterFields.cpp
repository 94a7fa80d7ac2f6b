/*
 * Maps a stored header or footer field to its choice index. It tries the fixed keys first, then
 * the exact labels, then a case-insensitive label prefix, and gives -1 when nothing matches.
 */
#include "reports/HeaderFooterFields.h"

#include <algorithm>
#include <cctype>

namespace {

bool BeginsWithAnyCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

int HeaderFooterChoiceOf(std::string_view stored, const std::function<std::string(StringId)>& label)
{
    // An empty value is choice 0; the searches start at 1, so entry 0 is never matched by them.
    if (stored.empty()) return 0;
    const int count = static_cast<int>(kHeaderFooterChoices.size());
    for (int entry = 1; entry < count; ++entry)
        if (stored == kHeaderFooterChoiceKeys[static_cast<std::size_t>(entry)]) return entry;
    for (int entry = 1; entry < count; ++entry)
        if (stored == label(kHeaderFooterChoices[static_cast<std::size_t>(entry)])) return entry;
    // The stored text only needs to begin a label, so a short value takes the first entry whose
    // label starts with it.
    for (int entry = 1; entry < count; ++entry)
        if (BeginsWithAnyCase(label(kHeaderFooterChoices[static_cast<std::size_t>(entry)]), stored)) return entry;
    return -1;
}
