// The grid's sort keys and the row order they give: right-aligned key parts compared without
// regard to letter case, the result codes, cut keys, the stored date, several keys, descending
// placement, and agreement with coreutils sort on the same key parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "browse/GridSort.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

using Rows = std::vector<GridRow>;

// Each row keyed by its position, so that an order reads as the keys in it.
CGridRowSet RowSet(Rows rows)
{
    // The rows come in by value, so the caller's vector keeps its own keys; each copy gets its
    // position as key, which is how a test reads an order back as positions.
    CGridRowSet set;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].key = std::to_string(i);
        set.Append(rows[i]);
    }
    return set;
}

// SortOrder yields positions into the set in sorted order, not keys: for From("AA"), From("B"),
// From("a") sorted by kFrom it gives {2, 1, 0}.
std::vector<std::size_t> Order(const Rows& rows, const SortChoice& keys) { return SortOrder(RowSet(rows), keys); }

GridRow From(const std::string& from, const std::string& to = "")
{
    GridRow row;
    row.from = from;
    row.to = to;
    return row;
}

GridRow Picture(int picture)
{
    GridRow row;
    row.picture = picture;
    return row;
}

GridRow Cable(const std::string& cable, const std::string& from, const std::string& to)
{
    GridRow row = From(from, to);
    row.cable = cable;
    return row;
}

// A pointer to a data member lets one helper fill any string field of an otherwise default row, as
// in With(&GridRow::length, "9.8 m").
template <typename Field>
GridRow With(Field GridRow::*field, const std::string& text)
{
    GridRow row;
    row.*field = text;
    return row;
}

TEST(GridSort, OrdersByRightAlignedCaseFoldedKeys)
{
    using sort_key::kNone;
    // With the type key cut to twenty characters, the first two rows of that case both key as
    // twenty B's and keep their order, and the row of nineteen B's then C sorts last because C
    // follows B; had the whole text counted, the row ending in A would come first.
    const std::string longType = std::string(20, 'B') + "A";  // cut to its twenty B's
    struct Case {
        const char* name;
        Rows rows;
        SortChoice keys;
        std::vector<std::size_t> order;
    };
    // Keys are right-aligned, so a shorter text gets more leading blanks, and a blank sorts below
    // every letter and digit: "9.8 m" sorts before "10.5 m" and "100.0 m", and "9:05" before
    // "10:15". Letters compare as capitals, which puts '_' after 'Z'. "ü" is one character, so it
    // gets one blank more than "AB" and sorts first. A kNone key ends the key list, and
    // kSortDescending in the fourth place reverses the order.
    const Case cases[] = {
        {"ShorterLabelFirst", {From("AA"), From("B"), From("a")}, {sort_key::kFrom}, {2, 1, 0}},
        {"LetterCaseFolded", {From("b"), From("C"), From("A")}, {sort_key::kFrom}, {2, 0, 1}},
        {"EqualKeysKeepTheirOrder", {From("ab"), From("AB"), From("Ab")}, {sort_key::kFrom}, {0, 1, 2}},
        {"LeadingBlanksDoNotCount", {From("  C"), From("AB"), From(" D")}, {sort_key::kFrom}, {0, 2, 1}},
        {"UnderscoreAfterLetters", {From("_"), From("a"), From("Z")}, {sort_key::kFrom}, {1, 2, 0}},
        {"ResultPassFailMarginalOther",
         {Picture(grid_picture::kOther), Picture(grid_picture::kMarginalFail), Picture(grid_picture::kFail),
          Picture(grid_picture::kMarginalPass), Picture(grid_picture::kPass)},
         {sort_key::kResult},
         {4, 2, 3, 1, 0}},
        {"LengthsByValue",
         {With(&GridRow::length, "100.0 m"), With(&GridRow::length, "9.8 m"), With(&GridRow::length, "10.5 m")},
         {sort_key::kLength},
         {1, 2, 0}},
        {"TextLongerThanItsKeyByItsCutKey",
         {With(&GridRow::type, std::string(20, 'B') + "C"), With(&GridRow::type, longType),
          With(&GridRow::type, std::string(19, 'B') + "C")},
         {sort_key::kType},
         {0, 1, 2}},
        {"TimesAsStored",
         {With(&GridRow::time, "10:15"), With(&GridRow::time, "9:05"), With(&GridRow::time, "23:59:59")},
         {sort_key::kTime},
         {1, 0, 2}},
        {"WidthCountsCharactersNotBytes", {From("AB"), From("ü")}, {sort_key::kFrom}, {1, 0}},
        {"SecondAndThirdKeys",
         {From("B", "2"), From("A", "2"), From("C", "1"), From("A", "1")},
         {sort_key::kTo, sort_key::kFrom, kNone},
         {3, 2, 1, 0}},
        {"ThirdKey",
         {Cable("X", "A", "2"), Cable("X", "A", "1"), Cable("W", "B", "9")},
         {sort_key::kCable, sort_key::kFrom, sort_key::kTo},
         {2, 1, 0}},
        {"KeysStopAtTheFirstNone",
         {From("B", "1"), From("A", "1")},
         {sort_key::kTo, kNone, sort_key::kFrom},
         {0, 1}},
        {"DescendingTurnsTheOrderRound",
         {From("B"), From("C"), From("A")},
         {sort_key::kFrom, kNone, kNone, kSortDescending},
         {1, 0, 2}},
    };
    // SCOPED_TRACE adds the case's name to any failure in the loop body, so each table row is
    // reported on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Order(c.rows, c.keys), c.order);
    }
}

TEST(GridSort, KeyPartIsEachKeyRightAlignedInItsWidth)
{
    // The three parts are laid end to end: the result code "3" in one place, " A1" right-aligned
    // into 32 places as 30 blanks then "A1", and the 40 x's cut to 32.
    GridRow row = From(" A1", std::string(40, 'x'));
    row.picture = grid_picture::kMarginalPass;
    row.sortDate = "20240102";
    row.date = "02.01.2024";
    EXPECT_EQ(SortKeyPart(row, {sort_key::kResult, sort_key::kFrom, sort_key::kTo}),
              "3" + std::string(30, ' ') + "A1" + std::string(32, 'x'));
    // The date part is sortDate right-aligned in ten places; the shown date never enters it.
    EXPECT_EQ(SortKeyPart(row, {sort_key::kDate}), "  20240102");
    // A kNone first key gives an empty part, so the kFrom after it is not used.
    EXPECT_EQ(SortKeyPart(row, {sort_key::kNone, sort_key::kFrom}), "");
}

// Under a day-first locale the shown dates sort otherwise than the calendar: the stored date
// decides.
TEST(GridSort, DatesSortByTheStoredDateWhateverTheLocaleShows)
{
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};
    ScopedLocale dayFirst(kCommaLocale);
    FakeJobWindowDocument db;
    db.AddTest("0000001", "J", "A", "1").testDate = "20240201";
    db.AddTest("0000002", "J", "B", "2").testDate = "20240102";
    db.AddTest("0000003", "J", "C", "3").testDate = "20231231";
    CGridRowSet rows;
    // The lambda holds rows by reference, so each call reads the order left by the latest Reorder.
    auto keys = [&rows] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rows.Size(); ++i) out.push_back(rows.At(i).key);
        return out;
    };
    ASSERT_EQ(LoadGridRows(theGlobals, db, "J", UNITS_METERS, rows, nullptr), 3);
    // These checks confirm the day-first display the test relies on: as text, "01.02.2024" sorts
    // before "02.01.2024" even though it is the later day.
    ASSERT_EQ(rows.At(0).date, "01.02.2024");
    ASSERT_EQ(rows.At(1).date, "02.01.2024");

    rows.Reorder(SortOrder(rows, {sort_key::kDate}));
    EXPECT_EQ(keys(), (std::vector<std::string>{"0000003", "0000002", "0000001"}));
    EXPECT_EQ(rows.At(1).date, "02.01.2024") << "the row shows its date as before";
    rows.Reorder(SortOrder(rows, {sort_key::kDate, sort_key::kNone, sort_key::kNone, kSortDescending}));
    EXPECT_EQ(keys(), (std::vector<std::string>{"0000001", "0000002", "0000003"}));
}

// coreutils sort, in the C locale with letter case folded, orders the same key parts as we do.
TEST(GridSort, KeyPartsOrderAsCoreutilsSortOrdersThem)
{
    // A fixed seed gives the same 400 rows on every run. The alphabet mixes both letter cases with
    // digits, the blank, and punctuation lying below, between and above the letter ranges in
    // ASCII, where folding decides the order.
    std::mt19937 random(32);
    const std::string alphabet = "aAbBzZ09 _[`~-.#";
    // Lengths run from zero to most, so empty fields occur, and so do From texts longer than its
    // 32 places.
    auto text = [&](int most) {
        std::string t;
        const int n = std::uniform_int_distribution<int>(0, most)(random);
        for (int i = 0; i < n; ++i) t += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return t;
    };
    Rows rows;
    for (int i = 0; i < 400; ++i) {
        GridRow row = From(text(36), text(6));
        row.cable = text(4);
        rows.push_back(row);
    }
    const SortChoice keys{sort_key::kCable, sort_key::kFrom, sort_key::kTo};
    const CGridRowSet set = RowSet(rows);
    TempFolder tmp;
    const std::string input = tmp.Path("parts");
    {
        // Binary mode writes each newline as a single byte, which is what sort reads.
        std::ofstream out(input, std::ios::binary);
        for (std::size_t i = 0; i < set.Size(); ++i) out << SortKeyPart(set.At(i), keys) << '\n';
    }
    std::string sorted;
    // LC_ALL=C compares bytes, -f folds lower case to capitals and -s keeps equal lines in input
    // order, matching the stable order SortOrder gives; the command must exit with 0.
    ASSERT_EQ(RunCommand("LC_ALL=C sort -f -s '" + input + "'", &sorted), 0);
    std::string ours;
    // The parts are compared as text, so rows whose parts are equal cannot change the result,
    // whatever their order among themselves.
    for (std::size_t i : SortOrder(set, keys)) ours += SortKeyPart(set.At(i), keys) + '\n';
    EXPECT_EQ(ours, sorted);
}

}  // namespace
