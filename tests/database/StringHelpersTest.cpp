/*
 * Table-driven checks of the string helpers: padding and trimming, splitting with bracket pairs,
 * reading delimited lines from a MemoryFile, date text both ways, numbered names, length
 * formatting, code-list matching, uppercasing and template filling. Every TEST_P case runs twice,
 * once under "C" and once under kCommaLocale, with a ScopedLocale built for the parameter before
 * the test body. FillFormat is a plain TEST and runs once.
 */
#include "database/StringHelpers.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// The helpers never consult the C locale for numbers; every table runs under both.
class StringHelpers : public testing::TestWithParam<const char*> {
protected:
    // The locale object lives from SetUp until TearDown resets it, so each test body runs entirely
    // inside the parameter's locale.
    void SetUp() override { m_locale = std::make_unique<ScopedLocale>(GetParam()); }
    void TearDown() override { m_locale.reset(); }
    std::unique_ptr<ScopedLocale> m_locale;
};

TEST_P(StringHelpers, PaddingAndTrimming)
{
    struct Row {
        const char* in;
        std::size_t width;
        char fill;  // 0: PadRight
        const char* out;
    };
    // The rows show PadLeftWith drops a leading blank before filling (" 12" becomes "0000012") and
    // never cuts a longer text. PadRight first sheds trailing blanks and then pads to the width,
    // so "ab  " at width 3 becomes "ab ", while "abcd" at width 2 stays whole and "\t\r\n" at
    // width 0 becomes "".
    const Row rows[] = {
        {"1", 7, '0', "0000001"},       {" 12", 7, '0', "0000012"},  {"ABCDEFGH", 7, '0', "ABCDEFGH"},
        {"  x ", 4, ' ', "  x "},      {"ab  ", 3, 0, "ab "},       {"abcd", 2, 0, "abcd"},
        {"", 3, 0, "   "},              {"\t\r\n", 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        std::string s = r.in;
        if (r.fill)
            PadLeftWith(s, r.width, r.fill);
        else
            PadRight(s, r.width);
        EXPECT_EQ(s, r.out);
    }
    // Tab, CR, LF, VT and FF are stripped from both ends along with spaces, but the single inner
    // space stays.
    std::string t = " \t a b \r\n\v\f";
    TrimString(t);
    EXPECT_EQ(t, "a b");
}

TEST_P(StringHelpers, SplitString)
{
    struct Row {
        const char* text;
        char sep, open, close;
        std::vector<std::string> pieces;
    };
    // Empty pieces between adjacent separators are kept, and a blank after a separator is dropped
    // (" b" becomes "b"). An empty text still yields one empty piece. Separators inside a bracket
    // pair do not split, and the brackets are removed from the piece.
    const Row rows[] = {
        {"a, b,,c", ',', 0, 0, {"a", "b", "", "c"}},
        {"", ',', 0, 0, {""}},
        {"x,(1,2),y", ',', '(', ')', {"x", "1,2", "y"}},
        {"\"a,b\", c", ',', '"', 0, {"a,b", "c"}},           // one quote serves as both
        {"x,(1,2", ',', '(', ')', {"x", "1,2"}},              // left open: ends with the text
        {"3.28 dB", ' ', 0, 0, {"3.28", "dB"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // out starts non-empty, so the expectation proves SplitString appends to the vector rather
        // than clearing it.
        std::vector<std::string> out{"kept"};
        SplitString(out, r.text, r.sep, r.open, r.close);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), r.pieces.begin(), r.pieces.end());
        EXPECT_EQ(out, expected);
    }
}

TEST_P(StringHelpers, ReadUntilReturnsDelimitedLinesOnly)
{
    MemoryFile file{"AB\rXY", 0};
    std::string line;
    // The count includes the delimiter, so "AB\r" gives 3.
    EXPECT_EQ(ReadUntil(line, file, '\r'), 3u);
    EXPECT_EQ(line, "AB\r");
    EXPECT_EQ(ReadUntil(line, file, '\r'), 0u);  // last line has no delimiter
    EXPECT_EQ(line, "");
    // The unterminated tail is consumed even though it is not returned, and a further read at the
    // end gives 0.
    EXPECT_EQ(file.pos, file.data.size());
    EXPECT_EQ(ReadUntil(line, file, '\r'), 0u);

    // The first line is 3000 bytes (2999 'z' plus '\n') and comes back whole. The next read starts
    // exactly at "next\n".
    MemoryFile big{std::string(2999, 'z') + "\n" + "next\n", 0};
    EXPECT_EQ(ReadUntil(line, big, '\n'), 3000u);
    EXPECT_EQ(line.size(), 3000u);
    EXPECT_EQ(ReadUntil(line, big, '\n'), 5u);
    EXPECT_EQ(line, "next\n");

    MemoryFile nul{std::string("ab\0cd\n", 6), 0};
    EXPECT_EQ(ReadUntil(line, nul, '\n'), 6u);  // the count covers the span, the text stops at NUL
    EXPECT_EQ(line, "ab");

    MemoryFile empty;
    EXPECT_EQ(ReadUntil(line, empty, '\n'), 0u);
}

TEST_P(StringHelpers, DateTextBothWays)
{
    struct Row {
        const char* date;
        const char* text;
    };
    // The leap-year rows are chosen so that 1900 and 2100 are not leap years and 2000 is. That is
    // why 19000229 and 21000229 are rejected below while 20000229 converts.
    const Row rows[] = {
        {"19000228", "28-Feb-1900"}, {"20000229", "29-Feb-2000"}, {"21001231", "31-Dec-2100"},
        {"20240305", "05-Mar-2024"}, {"19991001", "01-Oct-1999"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.date);
        EXPECT_EQ(DateToText(r.date), r.text);
        EXPECT_EQ(TextToDate(r.text), r.date);
    }
    for (const char* bad : {"19000229", "21000229", "20241301", "2024030", "        ", "abcdefgh"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DateToText(bad), "");
    }
    // Month names are matched without regard to case on input, but output always uses the "Mar"
    // spelling.
    EXPECT_EQ(TextToDate("05-mar-2024"), "20240305");
    EXPECT_EQ(TextToDate("30-Feb-2024"), "");
    EXPECT_EQ(TextToDate("05-Xyz-2024"), "");

    // The span is taken before the two calls and ended after them. Holds and HoldsText check each
    // result against that span rather than against one fixed date.
    TodaySpan span;
    std::string today, todayText;
    TodayDate(today);
    TodayText(todayText);
    span.End();
    EXPECT_TRUE(span.Holds(today)) << today;
    EXPECT_TRUE(span.HoldsText(todayText)) << todayText;
}

TEST_P(StringHelpers, ShortDateOfInvalidDateIsEmpty)
{
    std::string s = "20241301";
    // An invalid date (month 13) is cleared. For the valid date only non-emptiness is checked.
    FormatShortDate(s);
    EXPECT_EQ(s, "");
    s = "20240305";
    FormatShortDate(s);
    EXPECT_FALSE(s.empty());
}

TEST_P(StringHelpers, NextNumberedName)
{
    struct Row {
        const char* in;
        const char* out;
    };
    // The trailing digit run is incremented on its text with carry and may grow: "Job09" becomes
    // "Job10" and "999" becomes "1000". A name with no digits gets "1" appended.
    const Row rows[] = {
        {"Job", "Job1"},   {"Job1", "Job2"},       {"Job09", "Job10"}, {"", "1"},
        {"999", "1000"},   {"Floor 9", "Floor 10"}, {"A0", "A1"},
        {"J99999999999999999999999", "J100000000000000000000000"},  // longer than any integer type
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        std::string out;
        NextNumberedName(r.in, out);
        EXPECT_EQ(out, r.out);
    }
}

TEST_P(StringHelpers, FormatLength)
{
    std::string out;
    // Feet results have two decimals: 100 m becomes 328.084 ft and prints "328.08", and 12.5 m
    // becomes 41.0105 and prints "41.01". Under the comma locale these still use '.'. Metres pass
    // the text through, and a non-number formats as "0.00".
    FormatLength("100", out, UNITS_FEET);
    EXPECT_EQ(out, "328.08");
    FormatLength("100", out, UNITS_METERS);
    EXPECT_EQ(out, "100");
    FormatLength("abc", out, UNITS_FEET);
    EXPECT_EQ(out, "0.00");
    FormatLength("12.5", out, UNITS_FEET);
    EXPECT_EQ(out, "41.01");
}

TEST_P(StringHelpers, HasCodeToken)
{
    // A token must be a whole colon-ended entry, so "L" is not found in "RL:". Matching is
    // case-sensitive.
    EXPECT_TRUE(HasCodeToken("W", "W:L:"));
    EXPECT_TRUE(HasCodeToken("L", "W:L:"));
    EXPECT_FALSE(HasCodeToken("L", "RL:"));
    EXPECT_FALSE(HasCodeToken("R", "RL:"));
    EXPECT_TRUE(HasCodeToken("RL", "W:RL:"));
    EXPECT_FALSE(HasCodeToken("w", "W:L:"));
    EXPECT_FALSE(HasCodeToken("W", ""));
}

// The three rules differ on purpose: one list, each code, what each rule answers.
TEST_P(StringHelpers, CodeListRulesDifferWhereTheyShould)
{
    struct Row {
        const char* code;
        const char* list;
        bool token, withColon, plain;
    };
    // HasCodeToken wants the code as a whole entry, HasCodeText wants the code followed by ':'
    // anywhere, and ContainsText wants the code anywhere. ContainsText takes the list as its first
    // argument, the reverse of the other two.
    const Row rows[] = {
        {"L", "W:RL:", false, true, true},    // "L:" inside "RL:"
        {"N", "AU:PN:", false, true, true},   // "N:" inside "PN:"
        {"RL", "W:RL:", true, true, true},
        {"W", "W:RL:", true, true, true},
        {"T", "AU:", false, false, false},
        {"U", "AU:", false, true, true},      // "AU" holds the letter U
        {"D", "W:D", false, false, true},     // no colon after it
        {"w", "W:", false, false, false},     // case counts
        {"W", "", false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.code) + " in " + r.list);
        EXPECT_EQ(HasCodeToken(r.code, r.list), r.token);
        EXPECT_EQ(HasCodeText(r.code, r.list), r.withColon);
        EXPECT_EQ(ContainsText(r.list, r.code), r.plain);
    }
}

TEST_P(StringHelpers, UpperTextTakesAccentedLettersAndLeavesTheRest)
{
    // ASCII and accented Latin lowercase letters are raised. ÷, ß and CJK text pass through
    // unchanged.
    EXPECT_EQ(UpperText("Pass*"), "PASS*");
    EXPECT_EQ(UpperText("réussi àéîõü"), "RÉUSSI ÀÉÎÕÜ");
    EXPECT_EQ(UpperText("x÷y ß"), "X÷Y ß");  // no capital to take
    EXPECT_EQ(UpperText("合格 ok"), "合格 OK");
    EXPECT_EQ(UpperText("\xC3"), "\xC3");   // a lead byte at the very end is left alone
}

// Names from a tester go into a command template: they are text, never expanded again, and
// only the first two "%s" are filled.
TEST(FillFormat, FillsTwoInsertsInOrderAsPlainText)
{
    // Inserted values are copied literally, so a "%s" or "%d" inside them stays. A third "%s" and
    // a lone '%' are left as written.
    EXPECT_EQ(FillFormat("FTX,%s,%s,8", "J%s", "T%d"), "FTX,J%s,T%d,8");
    EXPECT_EQ(FillFormat("%s-%s-%s", "a", "b"), "a-b-%s");
    EXPECT_EQ(FillFormat("no inserts %", "a", "b"), "no inserts %");
}

// The name generator gives fixed suffixes "C" and "Comma", so test names do not depend on the
// locale string.
INSTANTIATE_TEST_SUITE_P(Locales, StringHelpers, testing::Values("C", kCommaLocale),
                         [](const auto& info) { return info.index == 0 ? std::string("C") : std::string("Comma"); });

}  // namespace
