#include "core/TestCountText.h"

#include "database/ProgramGlobals.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"

std::string TestCountText(std::optional<long> count)
{
    long n = count.value_or(0);
    StringId word = count && n == 1 ? ids::kTestCountOne : ids::kTestCountMany;
    return FormatInt(n) + " " + theGlobals.String(word);
}
