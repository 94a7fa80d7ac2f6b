#include "browse/GridRowSet.h"

#include <utility>

void CGridRowSet::Clear()
{
    m_rows.clear();
}

void CGridRowSet::Append(GridRow row)
{
    m_rows.push_back(std::move(row));
}

bool CGridRowSet::RemoveAt(std::size_t row)
{
    if (row >= m_rows.size()) return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

int CGridRowSet::FindKey(const std::string& key) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key) return static_cast<int>(i);
    return -1;
}

void CGridRowSet::SetLabels(std::size_t row, const std::string& from, const std::string& to)
{
    if (row >= m_rows.size()) return;
    m_rows[row].from = from;
    m_rows[row].to = to;
}

void CGridRowSet::Reorder(std::vector<std::size_t> order) noexcept
{
    // Each cycle of the permutation is walked once, each row moved into its place along it;
    // an entry is marked done by pointing at itself.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        GridRow row = std::move(m_rows[start]);
        std::size_t at = start;
        for (;;) {
            const std::size_t from = order[at];
            order[at] = at;
            if (from == start) break;
            m_rows[at] = std::move(m_rows[from]);
            at = from;
        }
        m_rows[at] = std::move(row);
    }
}
