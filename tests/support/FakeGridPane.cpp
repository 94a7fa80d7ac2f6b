/*
 * Answers the grid's row queries from a list of row keys in order, a current row index and the
 * selected row indexes. An index outside the list reads as an empty key.
 */
#include "support/FakeGridPane.h"

#include <algorithm>

bool FakeGridPane::GetCurrentTestKey(std::string& key) const
{
    key = GetRowKey(current);
    return current >= 0 && current < GetRowCount();
}

std::vector<std::string> FakeGridPane::GetSelectedTestKeys() const
{
    std::vector<std::string> keys;
    for (int r : selected) keys.push_back(GetRowKey(r));
    // With nothing selected, the current row stands in for the selection.
    if (keys.empty() && current >= 0) keys.push_back(GetRowKey(current));
    return keys;
}

std::string FakeGridPane::GetRowKey(int row) const
{
    return row >= 0 && row < GetRowCount() ? rows[static_cast<std::size_t>(row)] : std::string();
}

void FakeGridPane::RemoveRowByKey(const std::string& key, int)
{
    // Removes every entry equal to `key`; the int argument is ignored.
    rows.erase(std::remove(rows.begin(), rows.end(), key), rows.end());
}
