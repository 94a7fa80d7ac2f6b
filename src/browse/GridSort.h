// The sort keys of the test grid and the order they give its rows. Each row becomes a key part
// of fixed width: one piece per key in use, the row's text for that key cut to the key's width
// and standing right-aligned in it, so that a shorter label sorts before a longer one. Rows are
// ordered by their key parts compared without regard to letter case; rows always move whole,
// so no shown text is ever cut.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "browse/GridRow.h"
#include "seams/StringIds.h"

class CGridRowSet;

// The number of a sort key; also the index of its name in the sort dialog's list.
namespace sort_key {
inline constexpr int kNone = 0;
inline constexpr int kResult = 1;
inline constexpr int kFrom = 2;
inline constexpr int kTo = 3;
inline constexpr int kLength = 4;
inline constexpr int kCable = 5;
inline constexpr int kType = 6;
inline constexpr int kDate = 7;
inline constexpr int kTime = 8;
inline constexpr int kCount = 9;
}  // namespace sort_key

inline constexpr int kSortAscending = 0;
inline constexpr int kSortDescending = 1;

// Up to three keys, in force up to the first that is kNone, and the order.
struct SortChoice {
    int key1 = sort_key::kNone;
    int key2 = sort_key::kNone;
    int key3 = sort_key::kNone;
    int order = kSortAscending;
    bool operator==(const SortChoice&) const = default;
};

// The grid column a key sorts by; -1 for a number that is no key.
int GetSortColumn(int key);
// The key a grid column sorts by (the header click); kNone for the hidden key column.
int GetSortKeyForColumn(int column);
// A grid column's width in the key part: result 1, From and To 32, length 12, cable 32, test
// type 20, date 10, time 8, the KeyNo 7; 0 for any other column.
int GetSortKeyWidth(int column);
// The string naming each key in the sort dialog, in key order.
const std::array<StringId, sort_key::kCount>& SortKeyNameIds();
// The result's code in the key part: '1' pass, '2' fail, '3' marginal pass, '4' marginal
// fail, '5' any other.
char SortResultCode(int picture);

// The row's key part for the keys (UTF-8; widths count characters).
std::string SortKeyPart(const GridRow& row, const SortChoice& keys);
// Whether key part `a` sorts before `b`: character by character, ASCII letters folded to
// upper case, as coreutils `sort -f` compares in the C locale.
bool SortKeyLess(std::string_view a, std::string_view b);
// The new row order: entry i is the row that becomes row i. Ascending, rows with equal key
// parts keep their order; descending is the ascending order turned round. May throw
// std::bad_alloc; nothing is changed then.
std::vector<std::size_t> SortOrder(const CGridRowSet& rows, const SortChoice& keys);
