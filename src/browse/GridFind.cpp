#include "browse/GridFind.h"

#include "browse/FindState.h"
#include "browse/LongOperation.h"
#include "browse/TextSearch.h"

std::optional<GridCell> CGridFind::FindNext(GridCell current, int rowCount, const FindState& how, const CellText& text,
                                            CLongOperation& operation)
{
    // An empty text would match where it stands forever; the dialog offers no search for it.
    if (current.row < 0 || current.row >= rowCount || current.column < 0 || how.text.empty()) return std::nullopt;
    const std::u32string sought = DecodeText(how.text);
    auto search = [&](int row, std::optional<std::size_t> from) -> bool {
        const std::u32string cell = DecodeText(text(row, current.column));
        const std::size_t start = from ? *from : how.down ? 0 : cell.size();
        const std::optional<std::size_t> at = FindInText(cell, sought, how.matchCase, start, how.down);
        if (!at) return false;
        m_marked = {row, current.column};
        m_begin = *at;
        m_end = *at + sought.size();
        return true;
    };

    // In the cell marked last, on past its match.
    std::optional<std::size_t> from;
    if (m_marked == current) from = how.down ? m_end : m_begin;
    if (search(current.row, from)) return m_marked;

    const int step = how.down ? 1 : -1;
    const long long toSearch = how.down ? rowCount - 1 - current.row : current.row;
    long long searched = 0;
    for (int row = current.row + step; row >= 0 && row < rowCount; row += step) {
        if (!operation.Report(++searched, toSearch)) return std::nullopt;
        if (search(row, std::nullopt)) return m_marked;
    }
    return std::nullopt;
}
