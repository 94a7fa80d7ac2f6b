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
// the widths never changes, and a column is never made narrower than it needs.
std::vector<int> FitColumnWidths(std::span<const int> widths, std::span<const int> needed);

// The lines of `text` each no wider than `width`: broken at blanks or after a slash or a
// hyphen, and a word wider than the width alone broken between its characters (the only breaks
// a Japanese text has). A text that fits is its own one line, blanks and all; an empty text is
// one empty line.
std::vector<std::string> WrapText(std::string_view text, int width, const TextMeasure& measure);
