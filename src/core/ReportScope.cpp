/*
 * Answers scope questions from the grid rows marked at TakeGridSelection, or from the whole job,
 * with the document supplying the grid, tree and tables.
 */
#include "core/ReportScope.h"

#include "core/TessaraDoc.h"
#include "seams/IJobTreeState.h"
#include "seams/ITestGridState.h"

bool CReportScope::TakeGridSelection()
{
    const ITestGridState* grid = m_doc.Views().TestGrid();
    m_rows = grid ? grid->GetMarkedRows() : std::vector<int>{};
    m_keys.clear();
    // The keys are copied when taken, so later grid changes do not alter Contains.
    for (int row : m_rows) m_keys.insert(grid->GetRowKey(row));
    m_wholeJob = m_rows.empty();
    return !m_rows.empty();
}

int CReportScope::TestCount() const
{
    return m_wholeJob ? m_doc.Views().GetTestCount() : static_cast<int>(m_rows.size());
}

bool CReportScope::Contains(const std::string& testKey) const
{
    return m_wholeJob || m_keys.contains(testKey);
}

bool CReportScope::HasExportableJob() const
{
    std::string key;
    const IJobTreeState* tree = m_doc.Views().JobTree();
    // The tables are checked open and the tree present before the tree is asked for the job.
    return m_doc.TablesOpen() && tree && tree->GetCurrentJobKey(key) && !tree->IsCurrentInWastebasket();
}

CodePage CReportScope::TablesCodePage() const
{
    return m_doc.Tables().Get<UTests>().GetCodePage();
}
