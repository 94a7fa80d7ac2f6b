// The test grid's find: the current cell first, from after the match found in it last, then
// the same column row by row in the chosen direction. Rows and columns count from 0.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class CLongOperation;
struct FindState;

struct GridCell {
    int row = -1;
    int column = -1;
    bool operator==(const GridCell&) const = default;
};

class CGridFind {
public:
    using CellText = std::function<std::string(int row, int column)>;

    // The cell holding the next match of `how.text`, nullopt when there is none (an empty text
    // finds nothing) or the user aborted the long operation. The match is remembered, so that
    // the next search of that cell goes on past it instead of finding it again.
    std::optional<GridCell> FindNext(GridCell current, int rowCount, const FindState& how, const CellText& text,
                                     CLongOperation& operation);

private:
    // The same column row by row from the row after (or before) the current one.
    std::optional<GridCell> FindInRows(GridCell current, int rowCount, const FindState& how, const CellText& text,
                                       CLongOperation& operation);
    // One cell, from `from` on in the direction (nullopt: the whole cell); a match is marked.
    bool FindInCell(GridCell cell, const FindState& how, const CellText& text, std::optional<std::size_t> from);

    GridCell m_marked;           // the cell of the last match
    std::size_t m_begin = 0;     // where that match starts and ends in the cell's text,
    std::size_t m_end = 0;       // in characters
};
