#include "database/FromToKey.h"

#include <gtest/gtest.h>

namespace {

std::string Times(const std::string& text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

const std::string e = "\xC3\xA9";        // é
const std::string E = "\xC3\x89";        // É
const std::string nichi = "\xE6\x97\xA5";  // 日, two bytes once stored in cp932

// From takes its field's 32 stored characters, blank-filled; To follows; the whole is trimmed
// and upper-cased as the From/To tag upper-cases what it stores.
TEST(FromToKey, FromFillsItsFieldAsStored)
{
    struct Case {
        const char* name;
        CodePage cp;
        std::string from, to, key;
    };
    const Case cases[] = {
        {"ascii 31", CodePage::Cp1252, Times("a", 31), "t", Times("A", 31) + " T"},
        {"ascii 32", CodePage::Cp1252, Times("a", 32), "t", Times("A", 32) + "T"},
        {"ascii 33 is cut to the field", CodePage::Cp1252, Times("a", 33), "t", Times("A", 32) + "T"},
        {"accented 31", CodePage::Cp1252, Times(e, 31), "t", Times(E, 31) + " T"},
        {"accented 32", CodePage::Cp1252, Times(e, 32), "t", Times(E, 32) + "T"},
        {"accented 33", CodePage::Cp1252, Times(e, 33), "t", Times(E, 32) + "T"},
        // Sixteen double-byte characters fill the field: 31, 32 or 33 give the same key.
        {"japanese 31", CodePage::Cp932, Times(nichi, 31), "t", Times(nichi, 16) + "T"},
        {"japanese 32", CodePage::Cp932, Times(nichi, 32), "t", Times(nichi, 16) + "T"},
        {"japanese 33", CodePage::Cp932, Times(nichi, 33), "t", Times(nichi, 16) + "T"},
        {"japanese 15 and a letter", CodePage::Cp932, Times(nichi, 15) + "a", "t", Times(nichi, 15) + "A T"},
        {"a character the field cannot end inside", CodePage::Cp932, "a" + Times(nichi, 16), "t",
         "A" + Times(nichi, 15) + " T"},
        {"blanks around and no To", CodePage::Cp1252, "  B\xC3\xBCro 5 ", "", "B\xC3\x9CRO 5"},
        {"To is cut to its field too", CodePage::Cp1252, "a", Times("b", 40), "A" + Times(" ", 31) + Times("B", 32)},
        {"an undefined byte kept", CodePage::Cp1252, "\xC2\x81x", "", "\xC2\x81X"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromToKey(c.from, c.to, c.cp), c.key) << c.name;
}

}  // namespace
