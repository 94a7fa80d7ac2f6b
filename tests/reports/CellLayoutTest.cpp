// Fitting texts into table columns without shrinking them: widths taken from columns with room,
// the least lacking served first, and lines wrapped at blanks, after slashes and hyphens, or
// between characters.
#include "reports/CellLayout.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// One row for FitColumnWidths: the widths to share out, the width each text wants and the widths
// expected back. `least` and `firm` default to empty, so most rows leave them out.
struct FitCase {
    const char* name;
    std::vector<int> widths, needed, fitted;
    std::vector<int> least = {}, firm = {};
};
// For example, in "TheLeastLackingIsServedFirst" only the third column has room to spare: 50. The
// first lacks 20 and the second lacks 100, so the first is served in full (120) and the second
// gets the remaining 30 (130).
const FitCase kFits[] = {
    {"AllFitAsTheyAre", {100, 100}, {50, 80}, {100, 100}},
    {"OneTakesWhatTheOtherSpares", {100, 100}, {150, 20}, {150, 50}},
    {"NoRoomLeavesTheWidths", {100, 100}, {150, 120}, {100, 100}},
    {"TheLeastLackingIsServedFirst", {100, 100, 100}, {120, 200, 50}, {120, 130, 50}},
    {"RoomTooShortGoesToTheLeastLacking", {100, 100, 100}, {160, 90, 250}, {110, 90, 100}},
    {"SpareIsGivenInProportionAndTheSumKept", {33, 33, 34}, {50, 0, 0}, {50, 25, 25}},
    {"AColumnNeverGivesBelowItsNeed", {100, 100, 100}, {200, 90, 95}, {115, 90, 95}},
    // Room too short for the texts: the columns below their widest words take from the others'
    // room above theirs, in proportion, so that no word breaks.
    {"ShortRoomStillKeepsEveryWordWhole", {100, 100, 100}, {160, 90, 250}, {80, 70, 150}, {50, 50, 150}},
    {"WordsTooWideForAllKeepTheFirmOnesWhole", {100, 100, 100}, {160, 90, 250}, {80, 70, 150}, {150, 50, 200}, {50, 50, 150}},
    {"FirmWordsTooWideChangeNothing", {100, 100, 100}, {160, 90, 250}, {110, 90, 100}, {}, {150, 100, 100}},
};
class FitColumnWidthsTest : public testing::TestWithParam<FitCase> {};
TEST_P(FitColumnWidthsTest, WidensWhatLacksFromWhatSpares)
{
    const FitCase& c = GetParam();
    const std::vector<int> fitted = FitColumnWidths(c.widths, c.needed, c.least, c.firm);
    EXPECT_EQ(fitted, c.fitted);
    // In every row the fitted widths must add up to the widths given, so no row may widen the
    // table.
    EXPECT_EQ(std::accumulate(fitted.begin(), fitted.end(), 0), std::accumulate(c.widths.begin(), c.widths.end(), 0));
}
// Each instance is named after its row's `name`. Google Test accepts only letters, digits and
// underscores in these names, and every name here keeps to them.
INSTANTIATE_TEST_SUITE_P(Layout, FitColumnWidthsTest, testing::ValuesIn(kFits),
                         [](const auto& row) { return std::string(row.param.name); });

// `repeated` is how many leading columns open every band. With 1, column 0 heads each band. With
// 0, as in "NoNames", the bands split the columns with nothing repeated.
struct BandCase {
    const char* name;
    std::vector<int> widths, firm;
    std::size_t repeated;
    std::vector<std::vector<std::size_t>> columns;
    std::vector<std::vector<int>> widthsByBand;
};
// In each row, every band's widths add up to the sum of `widths`. For example, in
// "TheNamesOpenEveryBand" the three columns of 60, 70 and 70 give bands of 92 + 108 = 200.
const BandCase kBands[] = {
    {"AllFitInOneBandAsTheyAre", {50, 50, 100}, {40, 40, 90}, 1, {{0, 1, 2}}, {{50, 50, 100}}},
    {"TheNamesOpenEveryBand", {60, 70, 70}, {80, 80, 80}, 1, {{0, 1}, {0, 2}}, {{92, 108}, {92, 108}}},
    {"AColumnTooWideStandsAloneBesideTheNames", {100, 100, 100}, {80, 300, 50}, 1, {{0, 1}, {0, 2}}, {{150, 150}, {150, 150}}},
    {"NoNames", {100, 100, 100}, {120, 120, 120}, 0, {{0, 1}, {2}}, {{150, 150}, {300}}},
};
class ColumnBandsTest : public testing::TestWithParam<BandCase> {};
TEST_P(ColumnBandsTest, ColumnsThatDoNotFitGoToTheNextBandAcrossTheWholeWidth)
{
    const BandCase& c = GetParam();
    const std::vector<ColumnBand> bands = ColumnBands(c.widths, {}, c.firm, c.firm, c.repeated);
    // The bands are flattened into two nested lists so each expected table is compared whole with
    // one EXPECT_EQ.
    std::vector<std::vector<std::size_t>> columns;
    std::vector<std::vector<int>> widths;
    for (const ColumnBand& band : bands) {
        columns.push_back(band.columns);
        widths.push_back(band.widths);
    }
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(widths, c.widthsByBand);
}
INSTANTIATE_TEST_SUITE_P(Layout, ColumnBandsTest, testing::ValuesIn(kBands),
                         [](const auto& row) { return std::string(row.param.name); });

// Ten units a character, whatever its bytes.
int TenACharacter(std::string_view text)
{
    int n = 0;
    // Counts only bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point
    // counts once. The three kanji, nine bytes in all, measure 30.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 10 * n;
}

struct WrapCase {
    const char* name;
    const char* text;
    int width;
    std::vector<std::string> lines;
};
// At 10 units a character, a width of 30 holds three characters: "abcdefgh" gives "abc", "def" and
// "gh". A width of 5 is narrower than any character, yet each line still takes one.
const WrapCase kWraps[] = {
    {"AFittingTextKeepsItsBlanks", "  5.0 dB", 80, {"  5.0 dB"}},
    {"AtBlanks", "ab cd ef", 50, {"ab cd", "ef"}},
    {"AfterASlash", "Laufzeit/Unterschied", 110, {"Laufzeit/", "Unterschied"}},
    {"AfterHyphens", "TIA-568-B.2-1", 80, {"TIA-568-", "B.2-1"}},
    {"AWordTooWideBetweenCharacters", "abcdefgh", 30, {"abc", "def", "gh"}},
    {"JapaneseBetweenCharacters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD", 30,
     {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE3\x83\x86\xE3\x82\xAD"}},
    {"AtLeastOneCharacterALine", "ab", 5, {"a", "b"}},
    {"Empty", "", 10, {""}},
};
class WrapTextTest : public testing::TestWithParam<WrapCase> {};
TEST_P(WrapTextTest, BreaksWhereATextMayBreakAndNoLineIsTooWide)
{
    const WrapCase& c = GetParam();
    const std::vector<std::string> lines = WrapText(c.text, c.width, TenACharacter);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) {
        // Lines of a single character are exempt from the width check, since one character can be
        // wider than a narrow width, as in the row with width 5.
        if (TenACharacter(line) > 10) {
            EXPECT_LE(TenACharacter(line), c.width) << line;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Layout, WrapTextTest, testing::ValuesIn(kWraps),
                         [](const auto& row) { return std::string(row.param.name); });

// The widest piece WrapText keeps whole: a word, a piece ended by a slash or hyphen, one kanji.
TEST(LeastWidthTest, IsTheWidestPieceThatNeverBreaks)
{
    // Expected widths in TenACharacter units. "TIA-568-B.2-1" splits after each hyphen into pieces
    // of at most four characters, giving 40. The empty text gives 0.
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"Return Loss", 60},
        {"TIA-568-B.2-1", 40},
        {"Laufzeit/Unterschied", 110},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 10},                // three kanji
        {"\xE3\x82\xB1\xE3\x83\xBC\xE3\x83\x96\xE3\x83\xAB" "CAT6", 40},  // katakana, then a word
        {"R\xC3\xA9sultat", 80},                                     // an accented letter is in its word
        {"", 0},
    };
    for (const auto& c : cases) {
        // Tags any failure with the text of the case, since all cases run inside one test.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeastWidth(c.text, TenACharacter), c.width);
    }
}

}  // namespace
