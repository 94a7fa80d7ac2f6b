/*
 * Implements the two ways a walk starts and its step. A key walk seeks its key and goes on while
 * the stored key matches. An every-row walk starts at First and goes on until Skip fails. The
 * destructor reselects the saved tag.
 */
#include "database/TableWalk.h"

CTableWalk::CTableWalk(CTable& table, TagHandle tag, std::string_view key)
    : m_table(table), m_saved(table.GetSelectedTag()), m_key(table.StoredKey(key)), m_everyRow(false)
{
    m_table.SelectTag(tag);
    m_valid = m_table.SeekExact(key);
}

CTableWalk::CTableWalk(CTable& table, TagHandle tag, EveryRow)
    : m_table(table), m_saved(table.GetSelectedTag()), m_everyRow(true)
{
    m_table.SelectTag(tag);
    const StringId rc = m_table.First();
    m_valid = rc == 0;
    if (rc != 0 && rc != ids::IDS_R4EOF) m_status = rc;
}

CTableWalk::~CTableWalk()
{
    m_table.SelectTag(m_saved);
}

void CTableWalk::Next()
{
    if (!m_valid) return;
    const StringId rc = m_table.Skip(1);
    if (rc != 0) {
        // Past the last row the table stands on that row again: the walk is over either way.
        m_valid = false;
        if (rc != ids::IDS_R4EOF) m_status = rc;
        return;
    }
    // A key walk ends at the first row whose stored key differs.
    m_valid = m_everyRow || m_table.CurrentStoredKeyIs(m_key);
}
