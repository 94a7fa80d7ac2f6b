// How a report's table cells hold their texts without shrinking them: a column whose widest
// text does not fit takes width from the columns that have room to spare, and a text that still
// does not fit wraps onto more lines inside its cell. Widths are the canvas's logical units;
// the measure is the canvas's, handed in so that the rules need no canvas.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The width of one line of text.
using TextMeasure = std::function<int(std::string_view)>;

// Column widths fitted to what they must hold: `needed` widths above a column's own width are
// met from the room the other columns have beyond their needs (each giving in proportion to
// what it can spare), the columns that lack least first, as far as that room goes. The sum of
// the widths never changes, and a column is never made narrower than it needs. Where room is
// short, the columns still narrower than their `least` widths (their widest words, LeastWidth)
// then take the rest from the columns wider than theirs, in proportion to what those have beyond
// it, when all least widths fit in the sum; else the same is done for the `firm` widths (the
// widest words of the texts that must never break, a heading or a row's name), when those fit.
std::vector<int> FitColumnWidths(std::span<const int> widths, std::span<const int> needed,
                                 std::span<const int> least = {}, std::span<const int> firm = {});

// A table's columns too many to stand side by side at their firm widths, in bands laid one
// below the other: a band takes the next columns while their firm widths fit in the table's
// width (the sum of `widths`), the first `repeated` columns (the rows' names) opening every band,
// and always at least one column of its own. A band's columns share the table's width in
// proportion to their own `widths`, fitted as FitColumnWidths fits them. When all fit, one band
// holds them all, as FitColumnWidths fits them.
struct ColumnBand {
    std::vector<std::size_t> columns;  // indices, in order
    std::vector<int> widths;           // the columns' widths in this band
};
std::vector<ColumnBand> ColumnBands(std::span<const int> widths, std::span<const int> needed,
                                    std::span<const int> least, std::span<const int> firm, std::size_t repeated);

// The width of the widest piece of `text` that WrapText never has to break: a word between
// blanks, or a piece ended by a slash or a hyphen; a character of a script written without
// blanks (kana, kanji: three UTF-8 bytes or more) is a piece of its own.
int LeastWidth(std::string_view text, const TextMeasure& measure);

// The lines of `text` each no wider than `width`: broken at blanks or after a slash or a
// hyphen, and a word wider than the width alone broken between its characters (the only breaks
// a Japanese text has). A text that fits is its own one line, blanks and all; an empty text is
// one empty line.
std::vector<std::string> WrapText(std::string_view text, int width, const TextMeasure& measure);
