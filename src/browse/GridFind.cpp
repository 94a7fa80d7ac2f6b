/*
 * Finds text in the current column, first inside the current cell and then row by row, remembering
 * the last match's cell and character span so a repeated find moves past it.
 */
#include "browse/GridFind.h"

#include "browse/FindState.h"
#include "browse/LongOperation.h"
#include "browse/TextSearch.h"

std::optional<GridCell> CGridFind::FindNext(GridCell current, int rowCount, const FindState& how, const CellText& text,
                                            CLongOperation& operation)
{
    // An empty text would match where it stands forever; the dialog offers no search for it.
    if (current.row < 0 || current.row >= rowCount || current.column < 0 || how.text.empty()) return std::nullopt;
    // In the cell marked last, on past its match.
    std::optional<std::size_t> from;
    // The search resumes only when the current cell is the one marked last: going down from the
    // match's end, going up from its start; for a match at 3..6, down resumes at 6.
    if (m_marked == current) from = how.down ? m_end : m_begin;
    if (FindInCell(current, how, text, from)) return m_marked;
    return FindInRows(current, rowCount, how, text, operation);
}

std::optional<GridCell> CGridFind::FindInRows(GridCell current, int rowCount, const FindState& how,
                                              const CellText& text, CLongOperation& operation)
{
    const int step = how.down ? 1 : -1;
    // The rows left to search, for the progress report: with 10 rows and current row 4, that is 5
    // going down and 4 going up.
    const long long toSearch = how.down ? rowCount - 1 - current.row : current.row;
    long long searched = 0;
    for (int row = current.row + step; row >= 0 && row < rowCount; row += step) {
        // A false report from the long operation ends the search with no result.
        if (!operation.Report(++searched, toSearch)) return std::nullopt;
        if (FindInCell({row, current.column}, how, text, std::nullopt)) return m_marked;
    }
    return std::nullopt;
}

bool CGridFind::FindInCell(GridCell cell, const FindState& how, const CellText& text, std::optional<std::size_t> from)
{
    const std::u32string sought = DecodeText(how.text);
    const std::u32string content = DecodeText(text(cell.row, cell.column));
    // Without a resume point, a down search starts at the cell's beginning and an up search at its
    // end.
    const std::size_t start = from ? *from : how.down ? 0 : content.size();
    const std::optional<std::size_t> at = FindInText(content, sought, how.matchCase, start, how.down);
    if (!at) return false;
    m_marked = cell;
    m_begin = *at;
    m_end = *at + sought.size();
    return true;
}
