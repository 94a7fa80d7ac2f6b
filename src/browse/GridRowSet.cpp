#include "browse/GridRowSet.h"

#include <utility>

void CGridRowSet::SetRowKeys(std::vector<std::string>* rowKeys)
{
    m_rowKeys = rowKeys;
    if (!m_rowKeys) return;
    m_rowKeys->clear();
    for (const GridRow& row : m_rows) m_rowKeys->push_back(row.key);
}

void CGridRowSet::Clear()
{
    m_rows.clear();
    if (m_rowKeys) m_rowKeys->clear();
}

void CGridRowSet::Append(GridRow row)
{
    if (m_rowKeys) m_rowKeys->push_back(row.key);
    m_rows.push_back(std::move(row));
}

bool CGridRowSet::RemoveAt(std::size_t row)
{
    if (row >= m_rows.size()) return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    if (m_rowKeys && row < m_rowKeys->size()) m_rowKeys->erase(m_rowKeys->begin() + static_cast<std::ptrdiff_t>(row));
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
    const bool keys = m_rowKeys && m_rowKeys->size() == m_rows.size();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        GridRow row = std::move(m_rows[start]);
        std::string key = keys ? std::move((*m_rowKeys)[start]) : std::string();
        std::size_t at = start;
        for (;;) {
            const std::size_t from = order[at];
            order[at] = at;
            if (from == start) break;
            m_rows[at] = std::move(m_rows[from]);
            if (keys) (*m_rowKeys)[at] = std::move((*m_rowKeys)[from]);
            at = from;
        }
        m_rows[at] = std::move(row);
        if (keys) (*m_rowKeys)[at] = std::move(key);
    }
}
