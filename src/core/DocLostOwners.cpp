// Rows whose owner another program removed (a job deleted and its table packed): the keys they
// name, which no new owner may take, or it would show those rows as its own; and the tests whose
// job is no row of the folder, which no job shows, found at the open to be told.
#include "core/DocOpener.h"

#include <algorithm>
#include <optional>

#include "core/DocTables.h"

namespace {

// The table whose keys the rows' Parent field names: the owner's, or the jobs' own for jobs
// under jobs; none for a table without a Parent.
std::optional<TableId> ParentNamesRowsOf(const CSchemaTable& table)
{
    if (const std::optional<TableId> owner = OwnerOf(table.Schema().id)) return owner;
    return table.Field("Parent") >= 0 ? std::optional(table.Schema().id) : std::nullopt;
}

}  // namespace

void CDocOpener::PassOverKeysOfLostOwners()
{
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    for (CSchemaTable* owner : tables) {
        if (!owner->Schema().keyed) continue;
        long long named = 0;
        for (CSchemaTable* rows : tables)
            if (ParentNamesRowsOf(*rows) == owner->Schema().id) named = std::max(named, rows->HighestParentKey());
        owner->PassOverKeysUpTo(named);
    }
}

std::map<std::string, std::uint32_t> CDocOpener::TestsOfNoJob(std::uint32_t upTo)
{
    // One look in the jobs' key index for each job the tests name: the tests themselves are
    // read only under a job that is gone. A job marked deleted still holds its key, and the
    // job tree shows it where tests name it.
    std::vector<std::string> gone;
    (void)m_Tests.ForEachKey(m_Tests.ParentTag(), [&](std::string_view job) {
        if (!job.empty() && !m_Master.AnyRowHasKey(m_Master.KeyNoTag(), job)) gone.emplace_back(job);
    });
    std::map<std::string, std::uint32_t> tests;
    for (const std::string& job : gone)
        (void)m_Tests.ForEachRowByKey(m_Tests.ParentTag(), job, [&] {
            // A row never written whole is told as such, not as a test.
            if (m_Tests.RowNumber() <= upTo && m_Tests.RowBytes()[0] == ' ') ++tests[job];
        });
    return tests;
}
