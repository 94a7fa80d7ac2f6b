/*
 * Tests the cable type catalog. Load fills it from language strings, each a semicolon-ended record
 * of number, name, two texts, a class letter and a last text, and it answers lookups by name and
 * by number. The fixture points the globals' string source at a fake, seeds entries at ids 600 to
 * 603 and 739, and supplies the filler words at 528 and 539. Each test calls Load before any
 * lookup. A lookup that misses still fills the caller's entry with defaults whose class letter
 * depends on the kind argument.
 */
#include "database/CableTypeCatalog.h"

#include <string>

#include <gtest/gtest.h>

#include "seams/StringIds.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

namespace {

class CableTypeCatalogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With echoing off, an id that has no text reads as empty instead of "<id>". The empty
        // string is one of the malformed cases that Load skips, so the unset ids between the
        // entries add nothing.
        strings.echoIds = false;
        // 600 and 603 differ only in the letter case of the name. 528 and 539 are the "N/A" and
        // "Unknown" words that a missed lookup puts into the entry's last text and its third
        // field.
        strings.texts = {
            {528, "N/A"},
            {539, "Unknown"},
            {600, "1001;CAT6 CH;Cat 6 Channel;TIA-568-C.2;T;100 ohm UTP;"},
            {601, "1601;RG58;RG-58 A/U;MIL-C-17;C;50 ohm coax;"},
            {602, "1701;OM3 MM 850;OM3 Multimode 850 nm;TIA-568-C.3;F;50/125 um MM;"},
            {603, "1002;cat6 ch;Cat 6 Channel (lower);TIA-568-C.2;T;100 ohm UTP;"},
            {739, "1999;LAST;Last entry;Std;T;end;"},
        };
    }

    FakeStringSource strings;
    // Declared after strings so that the fake exists when the globals are pointed at it, and
    // before catalog so that Load reads through it.
    ScopedGlobals globals{{.strings = &strings}};
    CCableTypeCatalog catalog;
};

TEST_F(CableTypeCatalogTest, FindsEntriesByNameAndNumberOverTheWholeRange)
{
    // The lookup of number 1999 succeeds only if Load reads as far as string 739.
    EXPECT_EQ(catalog.Load(), 1);
    CCableType entry;
    ASSERT_TRUE(catalog.LookupByName("OM3 MM 850", entry, 0));
    EXPECT_EQ(entry, (CCableType{1701, "OM3 MM 850", "OM3 Multimode 850 nm", "TIA-568-C.3", 'F', "50/125 um MM"}));
    ASSERT_TRUE(catalog.LookupByNumber(1601, entry, 0));
    EXPECT_EQ(entry.m_strName, "RG58");
    EXPECT_EQ(entry.m_cClass, 'C');
    ASSERT_TRUE(catalog.LookupByNumber(1999, entry, 0));  // string 739, the last one read
    EXPECT_EQ(entry.m_strName, "LAST");
}

// Both "cat6 ch" (603) and "CAT6 CH" (600) load as keys of their own, so the name match is exact.
// "Cat6 Ch" matches neither of them.
TEST_F(CableTypeCatalogTest, NamesDifferingInCaseAreDifferentKeys)
{
    catalog.Load();
    CCableType entry;
    ASSERT_TRUE(catalog.LookupByName("cat6 ch", entry, 0));
    EXPECT_EQ(entry.m_nNumber, 1002);
    EXPECT_FALSE(catalog.LookupByName("Cat6 Ch", entry, 0));
}

// One miss case: whether to look up the name "CAT9" or the number in expected, the kind passed,
// and the entry the miss should leave behind.
struct Miss {
    const char* name;
    bool byName;
    int kind;
    CCableType expected;
};
// Traced from the rows: the looked-up name, or the number written as text, goes into both name
// fields. The number is -1 after a name miss and the looked-up number after a number miss. Kind
// 1600 gives class 'C', 1700 gives 'F', 0 gives 'U' and 1 gives 'T'.
const Miss kMisses[] = {
    {"NameKind0", true, 0, {-1, "CAT9", "CAT9", "Unknown", 'U', "N/A"}},
    {"NameKindCoax", true, 1600, {-1, "CAT9", "CAT9", "Unknown", 'C', "N/A"}},
    {"NameKindFibre", true, 1700, {-1, "CAT9", "CAT9", "Unknown", 'F', "N/A"}},
    {"NameOtherKind", true, 1, {-1, "CAT9", "CAT9", "Unknown", 'T', "N/A"}},
    {"Number42Coax", false, 1600, {42, "42", "42", "Unknown", 'C', "N/A"}},
    {"NumberNegative", false, 0, {-7, "-7", "-7", "Unknown", 'U', "N/A"}},
};
// Makes gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const Miss& m, std::ostream* os) { *os << m.name; }

class CableTypeMiss : public CableTypeCatalogTest, public testing::WithParamInterface<Miss> {};

TEST_P(CableTypeMiss, FillsDefaultEntryWithClassOfKind)
{
    catalog.Load();
    // Starts with stale values in every field, so a field that the miss leaves untouched fails the
    // comparison.
    CCableType entry{5, "stale", "stale", "stale", 'X', "stale"};
    bool found = GetParam().byName ? catalog.LookupByName("CAT9", entry, GetParam().kind)
                                   : catalog.LookupByNumber(GetParam().expected.m_nNumber, entry, GetParam().kind);
    EXPECT_FALSE(found);
    EXPECT_EQ(entry, GetParam().expected);
}
// Each instance is named after its row, for example NameKindCoax.
INSTANTIATE_TEST_SUITE_P(Table, CableTypeMiss, testing::ValuesIn(kMisses),
                         [](const auto& row) { return std::string(row.param.name); });

// The name map and the number map each keep the later of two duplicates on their own key. String
// 650 reuses the name CAT6 CH with number 1003, so the name lookup gives 1003 while number 1001
// still finds entry 600. String 651 reuses number 1601, so the number lookup gives RG58 NEW while
// the name RG58 still gives entry 601.
TEST_F(CableTypeCatalogTest, LaterDuplicateReplacesInEachLookupApart)
{
    strings.texts[650] = "1003;CAT6 CH;Cat 6 again;TIA;T;x;";   // same name, new number
    strings.texts[651] = "1601;RG58 NEW;RG-58 C/U;MIL;C;coax;";  // same number, new name
    catalog.Load();
    CCableType entry;
    ASSERT_TRUE(catalog.LookupByName("CAT6 CH", entry, 0));
    EXPECT_EQ(entry.m_nNumber, 1003);
    ASSERT_TRUE(catalog.LookupByNumber(1001, entry, 0));  // the by-number lookup keeps both
    EXPECT_EQ(entry.m_strText2, "Cat 6 Channel");
    ASSERT_TRUE(catalog.LookupByNumber(1601, entry, 0));
    EXPECT_EQ(entry.m_strName, "RG58 NEW");
    ASSERT_TRUE(catalog.LookupByName("RG58", entry, 0));  // the old name still finds its entry
    EXPECT_EQ(entry.m_strText2, "RG-58 A/U");
}

// The second Load drops every entry of the first, so only the one new entry is found and NameCount
// is 1.
TEST_F(CableTypeCatalogTest, ReloadDropsEntriesOfTheFormerLanguage)
{
    catalog.Load();
    strings.texts = {{600, "2001;KAT6 KANAL;Kat 6 Kanal;TIA-568-C.2;T;100 Ohm UTP;"}};
    catalog.Load();
    CCableType entry;
    EXPECT_FALSE(catalog.LookupByName("CAT6 CH", entry, 0));
    EXPECT_FALSE(catalog.LookupByNumber(1001, entry, 0));
    EXPECT_TRUE(catalog.LookupByName("KAT6 KANAL", entry, 0));
    EXPECT_EQ(catalog.NameCount(), 1u);
}

// Damaged strings add nothing; the good ones around them still load.
const char* const kMalformed[] = {
    "",
    "1001;NAME;T2;T3;T;T4",             // last field not closed
    "1001;NAME;T2;T3;T;T4;extra;",     // a seventh field
    "1001;NAME;T2;T3;T;",               // five fields
    "x1001;NAME;T2;T3;T;T4;",          // number unreadable
    "99999999999;NAME;T2;T3;T;T4;",    // number beyond 32 bits
    "1001;;T2;T3;T;T4;",                // empty name
    "1001;NAME;T2;T3;;T4;",             // no class letter
    "1001;NAME;T2;T3;TF;T4;",           // class of two letters
    "1001;NAME;T2;T3;T;;",              // empty fourth text
};

// With 603 erased, four good entries remain: 600, 601, 602 and 739. The ten damaged strings at 610
// to 619 add nothing to either map, and the name NAME that they share is never found.
TEST_F(CableTypeCatalogTest, MalformedStringsAreSkipped)
{
    strings.texts.erase(603);
    StringId id = 610;
    for (const char* text : kMalformed) strings.texts[id++] = text;
    catalog.Load();
    EXPECT_EQ(catalog.NameCount(), 4u);
    EXPECT_EQ(catalog.NumberCount(), 4u);
    CCableType entry;
    EXPECT_FALSE(catalog.LookupByName("NAME", entry, 0));
}

// A 200-character name is stored and found whole, with no cut to a fixed width.
TEST_F(CableTypeCatalogTest, LongTextsAreTakenWhole)
{
    std::string longName(200, 'N');
    strings.texts[604] = "1500;" + longName + ";T2;T3;T;T4;";
    catalog.Load();
    CCableType entry;
    EXPECT_TRUE(catalog.LookupByName(longName, entry, 0));
}

}  // namespace
