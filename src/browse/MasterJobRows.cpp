/*
 * Reads job rows of the Master table into MasterRow values for the job tree. Each reader positions
 * the table by key, by a walk, by a pass over every row or by row number, then copies the current
 * row's KeyNo, Parent, Name and Type through ReadCurrent. The readers that cover the whole table
 * save its place first and restore it after. The Tests table is only asked whether a row under a
 * job key exists.
 */
#include "browse/MasterJobRows.h"

#include "browse/JobTreeBuilder.h"
#include "database/Master.h"
#include "database/TableWalk.h"
#include "database/Tests.h"

long CMasterJobRows::MasterRowCount() { return m_master.RecordCount(); }

// Copies whichever row the table is on, so every caller must position the table first.
MasterRow CMasterJobRows::ReadCurrent() const
{
    MasterRow row;
    m_master.GetString(row.key, m_master.Field("KeyNo"));
    m_master.GetString(row.parent, m_master.Field("Parent"));
    m_master.GetString(row.name, m_master.Field("Name"));
    m_master.GetString(row.type, m_master.Field("Type"));
    return row;
}

bool CMasterJobRows::ReadRootJob(MasterRow& row)
{
    // A missing root answers false and leaves `row` as it was.
    if (!m_master.FindByKey(kRootJobKey)) return false;
    row = ReadCurrent();
    return true;
}

std::vector<MasterRow> CMasterJobRows::ReadChildJobs(const std::string& parentKey)
{
    std::vector<MasterRow> rows;
    for (CTableWalk child(m_master, m_master.ParentTag(), parentKey); child.Valid(); child.Next())
        rows.push_back(ReadCurrent());
    return rows;
}

std::vector<MasterRow> CMasterJobRows::ReadAllJobs()
{
    std::vector<MasterRow> rows;
    const CTable::Place place = m_master.SavePlace();
    m_master.SelectTag(nullptr);
    // A return code of 0 means the move landed on a row; any other code ends the pass.
    for (StringId rc = m_master.First(); rc == 0; rc = m_master.Skip(1)) rows.push_back(ReadCurrent());
    m_master.RestorePlace(place);
    return rows;
}

std::vector<MasterRow> CMasterJobRows::ReadDeletedJobs()
{
    // Straight through the rows by number: the table's own walks pass over deleted rows.
    std::vector<MasterRow> rows;
    const CTable::Place place = m_master.SavePlace();
    // RecordCount is read again on each pass, and a row that cannot be reached ends the scan,
    // keeping the rows found so far.
    for (std::uint32_t recno = 1; recno <= m_master.RecordCount(); ++recno) {
        if (!m_master.GoRow(recno)) break;
        if (m_master.RowDeleted()) rows.push_back(ReadCurrent());
    }
    m_master.RestorePlace(place);
    return rows;
}

bool CMasterJobRows::JobHasTests(const std::string& jobKey)
{
    return m_tests.HasRowByKey(m_tests.ParentTag(), jobKey);
}
