#include "browse/JobNameMatch.h"

#include "browse/TextSearch.h"

namespace {
constexpr std::size_t kNameWidth = 32;  // the Name field, in characters
}  // namespace

bool JobNameBeginsWith(std::string_view name, std::string_view text, bool matchCase)
{
    std::u32string padded = DecodeText(name);
    if (padded.size() < kNameWidth) padded.resize(kNameWidth, U' ');
    const std::u32string sought = DecodeText(text);
    if (sought.size() > padded.size()) return false;
    for (std::size_t i = 0; i < sought.size(); ++i)
        if (!SameCharacter(padded[i], sought[i], matchCase)) return false;
    return true;
}
