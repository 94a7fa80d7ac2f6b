/*
 * Answers the report port from fields filled by hand. Each key lookup walks `tests` in order and
 * returns the first match, while the job, grid and scope answers read jobKey, gridKeys and
 * selection directly, so a change to a field shows in the next call.
 */
#include "core/MemoryReportSource.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "platform/TextTrim.h"

// Takes the minimum of ColData1 over the Results rows of the sub-tests named lengthName, starting
// from 15000.0: rows reading 120.5 and 98.0 give 98.0. Only a row sets found, so matching
// sub-tests without rows still give -1.
double WholeTestLength(const WholeTest& test, const std::string& lengthName)
{
    double smallest = 15000.0;
    bool found = false;
    for (const WholeSubTest& sub : test.m_SubTests) {
        if (sub.m_SubTest[rec::SubName] != lengthName) continue;
        for (const CResultRecord& row : sub.m_Results) {
            found = true;
            smallest = std::min(smallest, ParseDoubleLoose(row[rec::ResColData1]));
        }
    }
    return found ? smallest : -1.0;
}

const WholeTest* CMemoryReportSource::Find(const std::string& key) const
{
    if (key.empty()) return nullptr;
    for (const WholeTest& test : tests)
        if (test.m_Test[rec::TestKeyNo] == key) return &test;
    return nullptr;
}

bool CMemoryReportSource::JobKey(std::string& key) const
{
    key = jobKey;
    return !jobKey.empty();
}

bool CMemoryReportSource::JobAndCustomer(const std::string& key, std::string& job, std::string& customer) const
{
    // Another key clears both names, and true also needs the customer name to be set.
    const bool known = !key.empty() && key == jobKey;
    job = known ? jobName : std::string();
    customer = known ? customerName : std::string();
    return known && !customerName.empty();
}

std::string CMemoryReportSource::GridKey(int row) const
{
    // A row outside 0..count-1 gives "" instead of indexing past gridKeys.
    return row >= 0 && row < GridRowCount() ? gridKeys[static_cast<std::size_t>(row)] : std::string();
}

bool CMemoryReportSource::InScope(const std::string& key) const
{
    return !selection || selection->contains(key);
}

int CMemoryReportSource::ScopeCount() const
{
    return selection ? static_cast<int>(selection->size()) : static_cast<int>(gridKeys.size());
}

std::vector<std::string> CMemoryReportSource::JobTestKeys() const
{
    std::vector<std::string> keys;
    for (const WholeTest& test : tests)
        if (!jobKey.empty() && test.m_Test[rec::TestParent] == jobKey) keys.push_back(test.m_Test[rec::TestKeyNo]);
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool CMemoryReportSource::ReadTestRow(const std::string& key, CTestRecord& test) const
{
    const WholeTest* found = Find(key);
    if (found) test = found->m_Test;
    return found != nullptr;
}

TestRead CMemoryReportSource::ReadTest(const std::string& key, WholeTest& test) const
{
    const WholeTest* found = Find(key);
    if (!found) return TestRead::Missing;
    test = *found;
    return TestRead::Done;
}

bool CMemoryReportSource::ReadCable(const std::string& key, CCableRecord& cable) const
{
    if (key.empty()) return false;
    for (const WholeTest& test : tests)
        if (test.m_bHasCable && Trim(test.m_Test[rec::TestCableKey]) == key) {
            cable = test.m_Cable;
            return true;
        }
    return false;
}

double CMemoryReportSource::TestLength(const std::string& key) const
{
    const WholeTest* found = Find(key);
    return found ? WholeTestLength(*found, lengthName) : -1.0;
}
