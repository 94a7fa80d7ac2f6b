/*
 * Checks that CableCacheFileName turns a firmware version into "K", the kept characters of its
 * text before the first blank, and ".CBL"; each case is named by its name field, which PrintTo
 * also prints.
 */
#include "tester/CableCache.h"

#include <gtest/gtest.h>

struct CacheNameCase {
    const char* name;
    const char* version;
    const char* file;
};

void PrintTo(const CacheNameCase& row, std::ostream* os) { *os << row.name; }

class CableCacheName : public testing::TestWithParam<CacheNameCase> {};

TEST_P(CableCacheName, KeepsOnlySafeCharactersOfTheFirstWord)
{
    EXPECT_EQ(CableCacheFileName(GetParam().version), GetParam().file);
}

// A version with no blank has no first word, so "1.310" gives "K.CBL"; slashes, backslashes,
// colons, control and non-ASCII bytes go while dots, "_" and "-" stay.
INSTANTIATE_TEST_SUITE_P(
    Versions, CableCacheName,
    testing::Values(CacheNameCase{"FirstWord", "1.310 B2) [SN1]", "K1.310.CBL"},
                    CacheNameCase{"NoBlankGivesNoWord", "1.310", "K.CBL"},
                    CacheNameCase{"PathPartsDropped", "../../etc/x_y-1 rest", "K....etcx_y-1.CBL"},
                    CacheNameCase{"ControlAndWideDropped", "1\x01\xC3\xA9\\:2 x", "K12.CBL"},
                    CacheNameCase{"Empty", "", "K.CBL"}),
    [](const auto& row) { return std::string(row.param.name); });
