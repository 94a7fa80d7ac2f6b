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
