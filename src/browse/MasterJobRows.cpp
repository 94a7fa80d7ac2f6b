#include "browse/MasterJobRows.h"

#include "browse/JobTreeBuilder.h"
#include "database/Master.h"
#include "database/Tests.h"

namespace {
// Tag order of the table classes.
constexpr std::size_t kMasterKeyNoTag = 0;
constexpr std::size_t kMasterParentTag = 2;
constexpr std::size_t kTestsParentTag = 1;
}  // namespace

long CMasterJobRows::MasterRowCount() { return m_master.RecordCount(); }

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
    m_master.SelectTag(m_master.Tag(kMasterKeyNoTag));
    if (m_master.First() != 0 || !m_master.Seek(kRootJobKey)) return false;
    row = ReadCurrent();
    return true;
}

std::vector<MasterRow> CMasterJobRows::ReadChildJobs(const std::string& parentKey)
{
    std::vector<MasterRow> rows;
    TagHandle saved = m_master.GetSelectedTag();
    m_master.SelectTag(m_master.Tag(kMasterParentTag));
    if (m_master.Seek(parentKey)) {
        for (;;) {
            MasterRow row = ReadCurrent();
            if (row.parent != parentKey) break;
            rows.push_back(std::move(row));
            if (m_master.Skip(1) != 0) break;
        }
    }
    m_master.SelectTag(saved);
    return rows;
}

bool CMasterJobRows::JobHasTests(const std::string& jobKey)
{
    m_tests.SelectTag(m_tests.Tag(kTestsParentTag));
    return !jobKey.empty() && m_tests.Seek(jobKey);
}
