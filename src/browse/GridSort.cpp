/*
 * Turns grid rows into fixed-width sort key parts and orders them. A table gives each key its
 * column, width and dialog name, indexed by key number. SortOrder builds each row's part once,
 * sorts the indices stably with a case-folded comparison, and reverses them for descending order.
 * The result is in the form CGridRowSet::Reorder takes.
 */
#include "browse/GridSort.h"

#include <algorithm>

#include "browse/GridRowSet.h"

namespace {

struct KeyColumn {
    int key;
    int column;
    int width;  // in the key part
    StringId name;
};
// Entries stand in key-number order, which GetSortColumn, GetSortKeyWidth and SortKeyPart rely on
// when they index kKeys by key.
constexpr KeyColumn kKeys[] = {
    {sort_key::kNone, -1, 0, ids::kSortKeyNone},
    {sort_key::kResult, grid_col::kPicture, 1, ids::kSortKeyResult},
    {sort_key::kFrom, grid_col::kFrom, 32, ids::kGridHeaderFrom},
    {sort_key::kTo, grid_col::kTo, 32, ids::kGridHeaderTo},
    {sort_key::kLength, grid_col::kLength, 12, ids::kGridHeaderLength},
    {sort_key::kCable, grid_col::kCable, 32, ids::kGridHeaderCable},
    {sort_key::kType, grid_col::kType, 20, ids::kGridHeaderType},
    {sort_key::kDate, grid_col::kDate, 10, ids::kGridHeaderDate},
    {sort_key::kTime, grid_col::kTime, 8, ids::kGridHeaderTime},
};
constexpr int kKeyNoWidth = 7;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `width` characters of a UTF-8 text, without its leading blanks, with blanks in
// front up to `width` characters.
std::string RightAligned(std::string_view text, int width)
{
    std::size_t end = 0;
    // Counts characters, not bytes: each step takes one lead byte and its continuation bytes, so a
    // two-byte letter counts once.
    for (int chars = 0; end < text.size() && chars < width; ++chars) {
        ++end;
        while (end < text.size() && IsContinuation(text[end])) ++end;
    }
    std::string_view cut = text.substr(0, end);
    // An all-blank cut gives npos, which is clamped to the size so the whole cut is dropped.
    const std::size_t lead = std::min(cut.find_first_not_of(' '), cut.size());
    cut.remove_prefix(lead);
    const auto chars = static_cast<int>(std::count_if(cut.begin(), cut.end(), [](char c) { return !IsContinuation(c); }));
    // At most `width` characters were kept, so the padding is never negative; for example, "  ab"
    // at width 3 is cut to "  a", stripped to "a" and padded to "  a".
    return std::string(static_cast<std::size_t>(width - chars), ' ').append(cut);
}

// The row's text for a key: the date as stored, not as the locale shows it.
std::string KeyText(const GridRow& row, int key)
{
    switch (key) {
    case sort_key::kResult:
        return std::string(1, SortResultCode(row.picture));
    case sort_key::kFrom:
        return row.from;
    case sort_key::kTo:
        return row.to;
    case sort_key::kLength:
        return row.length;
    case sort_key::kCable:
        return row.cable;
    case sort_key::kType:
        return row.type;
    case sort_key::kDate:
        return row.sortDate;
    case sort_key::kTime:
        return row.time;  // shown as stored
    default:
        return {};
    }
}

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int GetSortColumn(int key)
{
    // kNone and out-of-range numbers give -1 before kKeys is indexed.
    if (key <= sort_key::kNone || key >= sort_key::kCount) return -1;
    return kKeys[key].column;
}

int GetSortKeyForColumn(int column)
{
    for (const KeyColumn& k : kKeys)
        if (k.key != sort_key::kNone && k.column == column) return k.key;
    return sort_key::kNone;
}

int GetSortKeyWidth(int column)
{
    // The hidden KeyNo column has no sort key but still has a width of its own.
    if (column == grid_col::kKey) return kKeyNoWidth;
    const int key = GetSortKeyForColumn(column);
    return key == sort_key::kNone ? 0 : kKeys[key].width;
}

const std::array<StringId, sort_key::kCount>& SortKeyNameIds()
{
    // Built once on first call; each name lands at its key's index.
    static const std::array<StringId, sort_key::kCount> names = [] {
        std::array<StringId, sort_key::kCount> out{};
        for (const KeyColumn& k : kKeys) out[static_cast<std::size_t>(k.key)] = k.name;
        return out;
    }();
    return names;
}

char SortResultCode(int picture)
{
    switch (picture) {
    case grid_picture::kPass:
        return '1';
    case grid_picture::kFail:
        return '2';
    case grid_picture::kMarginalPass:
        return '3';
    case grid_picture::kMarginalFail:
        return '4';
    default:
        return '5';
    }
}

std::string SortKeyPart(const GridRow& row, const SortChoice& keys)
{
    std::string part;
    for (int key : {keys.key1, keys.key2, keys.key3}) {
        // The first kNone or out-of-range key ends the list; for example, From, None, Time gives
        // only the 32-character From piece.
        if (key <= sort_key::kNone || key >= sort_key::kCount) break;
        part += RightAligned(KeyText(row, key), kKeys[key].width);
    }
    return part;
}

bool SortKeyLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    });
}

std::vector<std::size_t> SortOrder(const CGridRowSet& rows, const SortChoice& keys)
{
    std::vector<std::string> parts;
    parts.reserve(rows.Size());
    for (std::size_t i = 0; i < rows.Size(); ++i) parts.push_back(SortKeyPart(rows.At(i), keys));
    std::vector<std::size_t> order(rows.Size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&parts](std::size_t a, std::size_t b) { return SortKeyLess(parts[a], parts[b]); });
    // Reversing the stable ascending order also reverses rows with equal parts.
    if (keys.order == kSortDescending) std::reverse(order.begin(), order.end());
    return order;
}
