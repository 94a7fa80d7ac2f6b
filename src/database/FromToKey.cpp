/*
 * Works in the stored code page: it cuts, pads and upper-cases there, then converts back to UTF-8.
 */
#include "database/FromToKey.h"

#include "database/StringHelpers.h"
#include "platform/xbase/KeyExpression.h"

namespace {
constexpr std::size_t kLabelWidth = 32;  // the From and To fields of the Tests table
}

std::string FromToKey(std::string_view from, std::string_view to, CodePage cp)
{
    std::string stored(CutToWidth(FromUtf8(from, cp), cp, kLabelWidth));
    stored.resize(kLabelWidth, ' ');
    stored += CutToWidth(FromUtf8(to, cp), cp, kLabelWidth);
    xbase::UpperStored(stored, cp);
    std::string key = ToUtf8(stored, cp);
    // An empty From leaves only To, because trimming drops its 32 blanks.
    TrimString(key);
    return key;
}
