/*
 * Compares a job name, padded with blanks to the Name width, with a sought text, one code point at
 * a time.
 */
#include "browse/JobNameMatch.h"

#include "browse/TextSearch.h"

bool JobNameBeginsWith(std::string_view name, std::string_view text, bool matchCase)
{
    std::u32string padded = DecodeText(name);
    if (padded.size() < kJobNameWidth) padded.resize(kJobNameWidth, U' ');
    const std::u32string sought = DecodeText(text);
    if (sought.size() > padded.size()) return false;
    for (std::size_t i = 0; i < sought.size(); ++i)
        if (!SameCharacter(padded[i], sought[i], matchCase)) return false;
    return true;
}
