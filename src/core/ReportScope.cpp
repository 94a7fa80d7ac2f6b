#include "core/ReportScope.h"

#include "core/TessaraDoc.h"
#include "seams/IJobTreeState.h"

bool CReportScope::TakeGridSelection()
{
    m_doc.FillReportSelection();
    return !m_doc.m_arrSelectedRows.empty();
}

void CReportScope::SetWholeJob(bool wholeJob)
{
    m_doc.m_bAllTests = wholeJob;
}

bool CReportScope::WholeJob() const
{
    return m_doc.m_bAllTests;
}

int CReportScope::TestCount() const
{
    return m_doc.GetReportTestCount();
}

bool CReportScope::HasExportableJob() const
{
    std::string key;
    const IJobTreeState* tree = m_doc.JobTree();
    return m_doc.TablesOpen() && tree && tree->GetCurrentJobKey(key) && !tree->IsCurrentInWastebasket();
}

CodePage CReportScope::TablesCodePage() const
{
    return m_doc.GetTestsTable().GetCodePage();
}
