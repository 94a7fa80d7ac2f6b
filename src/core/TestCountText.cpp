#include "core/TestCountText.h"

#include "database/ProgramGlobals.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"

// Formats an optional count as its number, a space and the singular or plural word.
std::string TestCountText(std::optional<long> count)
{
    if (!count) return {};
    const long n = *count;
    // Only exactly 1 takes the singular; 0 and negative counts take the plural.
    StringId word = n == 1 ? ids::kTestCountOne : ids::kTestCountMany;
    return FormatInt(n) + " " + theGlobals.String(word);
}
