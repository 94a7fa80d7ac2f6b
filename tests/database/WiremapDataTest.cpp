#include "database/WiremapData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WiremapData, DecodesEachGroupMostSignificantDigitFirst)
{
    const std::string map = "001002004008010020040080100";
    for (int g = 0; g < kWiremapGroups; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(DecodeWiremapGroup(map, g, 0), 1u << g);
    }
    EXPECT_EQ(DecodeWiremapGroup("00c", 0, 0), 0x00Cu);
    EXPECT_EQ(DecodeWiremapGroup("C0A", 0, 0), 0xC0Au);  // either letter case; the flags kept
}

// The text is read as far as it goes: a stored map cut short, or a Data field holding only a
// pair count, never makes the decoder read past its end.
TEST(WiremapData, ShortTextCountsMissingDigitsAsZero)
{
    const std::string stored = "00100200";
    const std::string_view map(stored.data(), stored.size());  // no terminator to stop at
    EXPECT_EQ(DecodeWiremapGroup(map, 1, 7), 0x002u);
    EXPECT_EQ(DecodeWiremapGroup(map, 2, 7), 0x000u);  // "00" and one digit beyond the end
    EXPECT_EQ(DecodeWiremapGroup(map.substr(0, 7), 2, 7), 0x000u);
    EXPECT_EQ(DecodeWiremapGroup(map, 8, 7), 0u);
    EXPECT_EQ(DecodeWiremapGroup("", 0, 7), 0u);
    EXPECT_EQ(DecodeWiremapGroup(map, -1, 7), 0u);
}

TEST(WiremapData, NonHexDigitCountsWhatTheReaderSays)
{
    EXPECT_EQ(DecodeWiremapGroup("0:1", 0, 0), 0x001u);
    EXPECT_EQ(DecodeWiremapGroup("0:1", 0, 12), 0x0C1u);
    EXPECT_EQ(DecodeWiremapGroup("g01", 0, 12), 0xC01u);
}

}  // namespace
