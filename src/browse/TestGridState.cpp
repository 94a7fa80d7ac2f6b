/*
 * Holds the grid's rows, one selection flag per row and the current row, and reports each change
 * to the registered observers through Tell. A reload, a removal or a reorder clears or shrinks the
 * selection first. It then sends a Begin/End pair around the change to the rows, followed by
 * CurrentRowChanged. The queries used by the document read these members and send no notices.
 */
#include "browse/TestGridState.h"

#include <algorithm>

// Observers are not owned. One added twice is told twice, and RemoveObserver drops every copy.
void CTestGridState::AddObserver(ITestGridObserver* observer) { m_observers.push_back(observer); }

void CTestGridState::RemoveObserver(ITestGridObserver* observer) { std::erase(m_observers, observer); }

template <typename Notice>
void CTestGridState::Tell(Notice notice)
{
    // A copy: an observer may leave while it is told.
    const std::vector<ITestGridObserver*> observers = m_observers;
    for (ITestGridObserver* o : observers) notice(*o);
}

int CTestGridState::Reload(const std::function<int(CGridRowSet&)>& load)
{
    // The selection is cleared while the old rows still exist, so each selected row sends
    // SelectionChanged before BeginReload.
    ClearSelection();
    Tell([](ITestGridObserver& o) { o.BeginReload(); });
    m_rows.Clear();
    m_current = -1;
    const int result = load ? load(m_rows) : 0;
    // The flags are sized after `load` has run, to however many rows it added.
    m_selected.assign(m_rows.Size(), false);
    Tell([](ITestGridObserver& o) { o.EndReload(); });
    // Told even when there is no current row: a view loses its own with the old rows.
    m_current = m_rows.Size() > 0 ? 0 : -1;
    Tell([&](ITestGridObserver& o) { o.CurrentRowChanged(m_current); });
    return result;
}

bool CTestGridState::RemoveRow(int row)
{
    if (row < 0 || row >= GetRowCount()) return false;
    const bool last = row == GetRowCount() - 1;
    Tell([&](ITestGridObserver& o) { o.BeginRemoveRow(row); });
    m_rows.RemoveAt(static_cast<std::size_t>(row));
    m_selected.erase(m_selected.begin() + row);
    Tell([](ITestGridObserver& o) { o.EndRemoveRow(); });
    // Told even when the number stays: the row under it is another now.
    m_current = last ? row - 1 : row;
    Tell([&](ITestGridObserver& o) { o.CurrentRowChanged(m_current); });
    return true;
}

void CTestGridState::Reorder(std::vector<std::size_t> order)
{
    // The flags would name the wrong rows after the permutation, so they are cleared first.
    ClearSelection();
    Tell([](ITestGridObserver& o) { o.BeginReorder(); });
    m_rows.Reorder(std::move(order));
    Tell([](ITestGridObserver& o) { o.EndReorder(); });
    // Told even when the number stays: the row under it is another now.
    Tell([&](ITestGridObserver& o) { o.CurrentRowChanged(m_current); });
}

void CTestGridState::SetLabels(int row, const std::string& from, const std::string& to)
{
    if (row < 0 || row >= GetRowCount()) return;
    m_rows.SetLabels(static_cast<std::size_t>(row), from, to);
    Tell([&](ITestGridObserver& o) { o.RowChanged(row); });
}

void CTestGridState::SetCurrentRow(int row)
{
    // After an out-of-range row is mapped to -1, nothing is told if it equals the current row.
    if (row < 0 || row >= GetRowCount()) row = -1;
    if (row == m_current) return;
    m_current = row;
    Tell([&](ITestGridObserver& o) { o.CurrentRowChanged(row); });
}

bool CTestGridState::IsRowSelected(int row) const
{
    return row >= 0 && row < static_cast<int>(m_selected.size()) && m_selected[static_cast<std::size_t>(row)];
}

void CTestGridState::SelectRow(int row, bool select)
{
    // An out-of-range row or an unchanged flag sends no notice.
    if (row < 0 || row >= static_cast<int>(m_selected.size()) || m_selected[static_cast<std::size_t>(row)] == select)
        return;
    m_selected[static_cast<std::size_t>(row)] = select;
    Tell([&](ITestGridObserver& o) { o.SelectionChanged(row); });
}

void CTestGridState::ClearSelection()
{
    // Only rows that were selected send SelectionChanged, because SelectRow skips unchanged flags.
    for (int row = 0; row < static_cast<int>(m_selected.size()); ++row) SelectRow(row, false);
}

std::string CTestGridState::GetRowKey(int row) const
{
    if (row < 0 || row >= GetRowCount()) return {};
    return m_rows.At(static_cast<std::size_t>(row)).key;
}

bool CTestGridState::GetCurrentTestKey(std::string& key) const
{
    key = GetRowKey(m_current);
    // With no current row the key is empty and the answer is false.
    return m_current >= 0;
}

std::vector<int> CTestGridState::GetMarkedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(m_selected.size()); ++row)
        if (m_selected[static_cast<std::size_t>(row)]) rows.push_back(row);
    return rows;
}

std::vector<int> CTestGridState::GetSelectedRows() const
{
    std::vector<int> rows = GetMarkedRows();
    // The current row is used only when no flag is set. Rows come in ascending order, and the keys
    // of GetSelectedTestKeys follow that order.
    if (rows.empty() && m_current >= 0) rows.push_back(m_current);
    return rows;
}

std::vector<std::string> CTestGridState::GetSelectedTestKeys() const
{
    std::vector<std::string> keys;
    for (int row : GetSelectedRows()) keys.push_back(GetRowKey(row));
    return keys;
}
