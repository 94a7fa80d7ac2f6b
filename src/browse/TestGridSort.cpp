/*
 * Carries out the grid's sorts and keeps GridSortState in step with the rows. SortRows is the one
 * place the rows are reordered. The header-click cycle and the sort dialog change the state inside
 * Keeping, so a failed sort puts back what they set. Resort repeats the stored keys after a
 * refresh, and the title sink is told whether the grid is sorted and which header text to show.
 */
#include "browse/TestGridSort.h"

#include <new>
#include <vector>

#include "browse/TestGridState.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "seams/StringIds.h"

SortChoice CTestGridSort::Preset() const
{
    return {m_state.m_nSortKey1, m_state.m_nSortKey2, m_state.m_nSortKey3, m_state.m_nSortOrder};
}

void CTestGridSort::ShowTitle(bool sorted, const std::string& text)
{
    if (m_title) m_title(sorted, text);
}

bool CTestGridSort::SortRows(int key1, int key2, int key3, int order)
{
    // The default order is a real sort by From ascending. The recursive call stores From as key1
    // and may show a sorted title; the lines after it overwrite both.
    if (key1 == sort_key::kNone) {
        if (!m_state.m_bSorted) return true;
        if (!SortRows(sort_key::kFrom, sort_key::kNone, sort_key::kNone, kSortAscending)) return false;
        m_state.m_bSorted = false;
        ShowTitle(false, "");
        m_state.m_nSortKey1 = sort_key::kNone;
        m_state.m_bHeaderSort = false;
        m_state.m_nHeaderSortColumn = grid_col::kFrom;
        return true;
    }
    // SortOrder builds the whole permutation before anything changes, so running out of memory
    // there leaves the rows and the state untouched. Reorder applies it only after that.
    std::vector<std::size_t> rows;
    try {
        rows = SortOrder(m_grid.Rows(), {key1, key2, key3, order});
    } catch (const std::bad_alloc&) {
        m_program.Errors().Add(ids::kGridOutOfMemory, "%s %d", kGridPaneSource, __LINE__);
        return false;
    }
    m_grid.Reorder(std::move(rows));
    m_state.m_bSorted = true;
    m_state.m_nSortKey1 = key1;
    m_state.m_nSortKey2 = key2;
    m_state.m_nSortKey3 = key3;
    m_state.m_nSortOrder = order;
    // During a header sort the title is left to SortByColumn, which knows the header text.
    if (!m_state.m_bHeaderSort) ShowTitle(true, "");
    return true;
}

bool CTestGridSort::SortByColumn(int column, const std::string& headerText)
{
    const int key = GetSortKeyForColumn(column);
    if (key == sort_key::kNone) return false;
    // The order passed is the stored one, so a caller wanting another order must set m_nSortOrder
    // before calling, as OnHeaderClick does.
    if (!SortRows(key, sort_key::kNone, sort_key::kNone, m_state.m_nSortOrder)) return false;
    ShowTitle(true, headerText);
    return true;
}

void CTestGridSort::OnHeaderClick(int column, const std::string& headerText)
{
    if (GetSortKeyForColumn(column) == sort_key::kNone) return;
    // Example on one column: the first click sorts ascending, the second descending, and the third
    // returns to the default order. A click on another column restarts at ascending. The order is
    // stored before SortByColumn because that sort reads it.
    Keeping([&] {
        if (!m_state.m_bHeaderSort || column != m_state.m_nHeaderSortColumn) {
            m_state.m_bHeaderSort = true;
            m_state.m_nSortOrder = kSortAscending;
            m_state.m_nHeaderSortColumn = column;
            return SortByColumn(column, headerText);
        }
        if (m_state.m_nSortOrder == kSortAscending) {
            m_state.m_nSortOrder = kSortDescending;
            return SortByColumn(column, headerText);
        }
        // The third click on the same header; the next click starts the cycle again.
        if (!SortRows(sort_key::kNone, sort_key::kNone, sort_key::kNone, kSortAscending)) return false;
        m_state.m_bHeaderSort = false;
        return true;
    });
}

void CTestGridSort::SortByChoice(const SortChoice& choice)
{
    Keeping([&] {
        // Clearing the header flags first makes SortRows show the title with no column text.
        m_state.m_bHeaderSort = false;
        m_state.m_nHeaderSortColumn = grid_col::kFrom;
        return SortRows(choice.key1, choice.key2, choice.key3, choice.order);
    });
}

void CTestGridSort::Resort()
{
    // A failure is not returned; its error has already been pushed and the previous order stays.
    if (m_state.m_bSorted) SortRows(m_state.m_nSortKey1, m_state.m_nSortKey2, m_state.m_nSortKey3, m_state.m_nSortOrder);
}
