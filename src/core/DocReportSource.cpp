/*
 * Answers the reports' questions from the open document without moving it: each table read keeps
 * the cursors it touches with CTablePlace, which puts them back where they stood when it leaves
 * scope. Questions about the grid or the scope answer zero, empty or false when no grid or scope
 * is set. The test reads clear the Tests filter before they seek, so a key is found by its whole
 * key.
 */
#include "core/DocReportSource.h"

#include <algorithm>

#include "core/ReportScope.h"
#include "core/TessaraDoc.h"
#include "database/TablePlace.h"
#include "database/TableWalk.h"
#include "seams/ITestGridState.h"

bool CDocReportSource::JobKey(std::string& key) const
{
    return m_doc.Views().GetCurrentJobKey(key);
}

bool CDocReportSource::JobAndCustomer(const std::string& jobKey, std::string& job, std::string& customer) const
{
    job.clear();
    customer.clear();
    // Both outputs are cleared first, so a false answer leaves them empty. A closed document or an
    // empty job key answers false.
    if (!m_doc.TablesOpen() || jobKey.empty()) return false;
    UMaster& master = m_doc.Tables().Get<UMaster>();
    std::string customerKey;
    {
        CTablePlace keep(master);
        CMasterRecord row{};
        if (!master.ReadNode(row, jobKey)) return false;
        job = row[rec::MasName];
        customerKey = row[rec::MasCustomer];
    }
    // A job with no customer key answers false, though `job` already holds its name.
    if (customerKey.empty()) return false;
    UCustomer& customers = m_doc.Tables().Get<UCustomer>();
    CTablePlace keep(customers);
    if (!customers.FindByKey(customerKey)) return false;
    customers.GetString(customer, customers.Field("Name"));
    return true;
}

int CDocReportSource::GridRowCount() const
{
    const ITestGridState* grid = m_doc.Views().TestGrid();
    return grid ? grid->GetRowCount() : 0;
}

std::string CDocReportSource::GridKey(int row) const
{
    const ITestGridState* grid = m_doc.Views().TestGrid();
    return grid ? grid->GetRowKey(row) : std::string();
}

bool CDocReportSource::InScope(const std::string& key) const
{
    // A null scope contains no key.
    return m_scope && m_scope->Contains(key);
}

int CDocReportSource::ScopeCount() const
{
    return m_scope ? m_scope->TestCount() : 0;
}

std::vector<std::string> CDocReportSource::JobTestKeys() const
{
    std::vector<std::string> keys;
    std::string jobKey;
    if (!m_doc.Views().GetCurrentJobKey(jobKey)) return keys;
    UTests& tests = m_doc.Tables().Get<UTests>();
    CTablePlace keep(tests);
    // The filter is cleared before the walk, so the Tests filter hides none of the job's rows.
    tests.ClearFilter();
    // The job's rows stand together in the Parent tag: a seek finds them in a folder of any
    // size, where a filtered walk of the KeyNo tag reads every test of every job. They are
    // put in KeyNo order by their keys as that tag holds them.
    const FieldHandle keyField = tests.Field("KeyNo");
    std::vector<std::pair<std::string, std::string>> found;  // stored key, key
    for (CTableWalk walk(tests, tests.ParentTag(), jobKey); walk.Valid(); walk.Next()) {
        std::string key;
        tests.GetString(key, keyField);
        found.emplace_back(tests.StoredKey(key), std::move(key));
    }
    // Pairs sort by their stored key first, which gives KeyNo tag order. The plain key only breaks
    // ties.
    std::sort(found.begin(), found.end());
    keys.reserve(found.size());
    for (auto& [stored, key] : found) keys.push_back(std::move(key));
    return keys;
}

bool CDocReportSource::ReadTestRow(const std::string& key, CTestRecord& test) const
{
    UTests& tests = m_doc.Tables().Get<UTests>();
    CTablePlace keep(tests);
    tests.ClearFilter();
    return tests.ReadRecord(test, key);
}

TestRead CDocReportSource::ReadTest(const std::string& key, WholeTest& test) const
{
    const TestTables tables = m_doc.Tables().WholeTestTables();
    // The places of all five tables handed to ReadWholeTest are kept, so none of their cursors
    // moves.
    CTablePlace keepTests(tables.tests), keepCable(tables.cable), keepWiremap(tables.wiremap),
        keepSubTests(tables.subTests), keepResults(tables.results);
    tables.tests.ClearFilter();
    return ReadWholeTest(tables, key, test);
}

bool CDocReportSource::ReadCable(const std::string& key, CCableRecord& cable) const
{
    UCable& cables = m_doc.Tables().Get<UCable>();
    CTablePlace keep(cables);
    return cables.ReadRecord(cable, key);
}

double CDocReportSource::TestLength(const std::string& key) const
{
    // Only the SubTests and Results places are kept around the length's read.
    CTablePlace keepSubTests(m_doc.Tables().Get<USubTests>()), keepResults(m_doc.Tables().Get<UResults>());
    return m_doc.Tests().GetTestLength(key);
}
