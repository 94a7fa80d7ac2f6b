// Leaves a table as its reader found it: the selected tag, the filter and the current row
// taken when the guard is made are put back when it goes, whatever the reader moved.
#pragma once
#include "database/Table.h"

class CTablePlace {
public:
    explicit CTablePlace(CTable& table) : m_table(table), m_place(table.SavePlace()) {}
    ~CTablePlace() { m_table.RestorePlace(m_place); }
    CTablePlace(const CTablePlace&) = delete;
    CTablePlace& operator=(const CTablePlace&) = delete;

private:
    CTable& m_table;
    CTable::Place m_place;
};
