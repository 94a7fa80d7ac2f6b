// CReport's page loop over its source: the tests of the print scope in the grid's row order,
// a page at a time, each page starting where the page cursor says.
#include "reports/Report.h"

#include "core/ReportSource.h"
#include "reports/ReportPaging.h"

bool CReport::ReadScopeTest(int index, CTestRecord& test) const
{
    if (index < 0 || index >= Source().GridRowCount()) return false;
    const std::string key = Source().GridKey(index);
    if (!Source().InScope(key) || !Source().ReadTestRow(key, test)) return false;
    return test[rec::TestParent] == m_strJobKey;
}

int CReport::RowCount() const
{
    return m_pSource ? m_pSource->GridRowCount() : 0;
}

void CReport::DrawScopePage(const std::function<bool(int drawn)>& drawTest)
{
    const IReportSource& source = Source();
    if (m_strJobKey.empty()) source.JobKey(m_strJobKey);
    const int count = source.GridRowCount();
    const unsigned page = m_pInfo ? m_pInfo->m_nCurPage : 1;
    int s = m_pInfo ? PageStartIndex(page, m_page, count, *m_pInfo) : 0;
    bool endOfTests = true;
    int remaining = 0;
    if (s >= 0 && s < count) {
        endOfTests = false;
        m_page.lastPage = static_cast<int>(page);
        int drawn = 0;
        remaining = source.ScopeCount();
        bool firstMet = true;
        for (;;) {
            if (s >= count) {
                endOfTests = true;
                break;
            }
            const std::string key = source.GridKey(s);
            CTestRecord test{};
            // A test no longer in the job is passed over: it neither ends the page nor counts.
            if (!source.ReadTestRow(key, test) || test[rec::TestParent] != m_strJobKey) {
                ++s;
                continue;
            }
            if (source.InScope(key)) {
                LoadTest(test);
                if (firstMet) m_page.first = s;
                firstMet = false;
                m_page.stop = s;
                if (!drawTest(drawn)) break;
                ++drawn;
                --remaining;
            }
            ++s;
            if (remaining <= 0) break;
        }
        m_page.testsOnPage = drawn;
    }
    if (endOfTests || remaining <= 0) EndPrintAtLastPage(m_pInfo, m_page.lastPage);
}
