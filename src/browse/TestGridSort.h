// The test grid's sort: the keys and order in force, the header-click cycle (ascending,
// descending, back to the default order), and the document's title, which says while the rows
// are sorted. The keys stay in force across refreshes until the default order is asked for;
// the default order is From ascending by the sort's own comparison, then unsorted.
//
// A sort that runs out of memory pushes error 251 and changes nothing: not the rows, not the
// document's row keys, not this state, not the title.
#pragma once
#include <functional>
#include <string>

#include "browse/GridRow.h"
#include "browse/GridSort.h"

class CTestGridState;
class IProgramServices;

struct GridSortState {
    bool m_bSorted = false;
    int m_nSortKey1 = sort_key::kNone;
    int m_nSortKey2 = sort_key::kNone;
    int m_nSortKey3 = sort_key::kNone;
    int m_nSortOrder = kSortAscending;
    bool m_bHeaderSort = false;  // the order in force came from header clicks
    int m_nHeaderSortColumn = grid_col::kFrom;
    bool operator==(const GridSortState&) const = default;
};

class CTestGridSort {
public:
    // Shows the title: sorted or not, and the clicked column's header text ("" for none).
    using TitleSink = std::function<void(bool sorted, const std::string& columnText)>;

    // `title` may be null (no title shown).
    CTestGridSort(IProgramServices& program, CTestGridState& grid, TitleSink title)
        : m_program(program), m_grid(grid), m_title(std::move(title))
    {
    }

    const GridSortState& State() const { return m_state; }
    // The keys and order in force, which the sort dialog opens with.
    SortChoice Preset() const;
    // Sorts by up to three keys; key1 kNone returns a sorted grid to the default order and
    // leaves an unsorted one as it is. False when the sort failed.
    bool SortRows(int key1, int key2, int key3, int order);
    // Sorts by the column's key in the order in force, with the header text in the title.
    // False for a column that is no key, or when the sort failed.
    bool SortByColumn(int column, const std::string& headerText);
    // A click on a column header.
    void OnHeaderClick(int column, const std::string& headerText);
    // The sort dialog's OK: its keys and order, outside the header-click cycle.
    void SortByChoice(const SortChoice& choice);
    // After a refresh: the new rows in the order in force.
    void Resort();

private:
    // Runs `change` on the state; puts the state back when it answers false.
    template <typename Change>
    bool Keeping(Change change)
    {
        const GridSortState before = m_state;
        if (change()) return true;
        m_state = before;
        return false;
    }
    void ShowTitle(bool sorted, const std::string& text);

    IProgramServices& m_program;
    CTestGridState& m_grid;
    TitleSink m_title;
    GridSortState m_state;
};
