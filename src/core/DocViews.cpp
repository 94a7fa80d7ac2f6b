/*
 * Forwards the document's requests to the job tree, test grid and views interfaces, any of which
 * may be absent: a missing one gives an empty key with false, or 1 from the refresh methods. It
 * keeps the grid's last row count and the title, which is sent to the title listener.
 */
#include "core/DocViews.h"

#include <optional>

#include "database/ProgramGlobals.h"
#include "seams/IDocumentViews.h"
#include "seams/IJobTreeState.h"
#include "seams/ITestGridState.h"
#include "seams/StringIds.h"

bool CDocViews::GetCurrentJobKey(std::string& key) const
{
    key.clear();
    return m_pJobTree && m_pJobTree->GetCurrentJobKey(key);
}

bool CDocViews::GetCurrentTestKey(std::string& key) const
{
    key.clear();
    return m_pTestGrid && m_pTestGrid->GetCurrentTestKey(key);
}

int CDocViews::RefreshGrid()
{
    // When no views are attached or TestsChanged gives no count, m_nTestCount keeps its old value
    // and 1 is returned.
    const std::optional<int> rows = m_pViews ? m_pViews->TestsChanged() : std::nullopt;
    if (!rows) return 1;
    m_nTestCount = *rows;
    return m_nTestCount;
}

int CDocViews::RebuildTree()
{
    return m_pJobTree ? m_pJobTree->Rebuild() : 1;
}

int CDocViews::RefreshViews()
{
    RebuildTree();
    return RefreshGrid();
}

void CDocViews::UpdateCurrentNodePicture(bool hasTests)
{
    if (m_pJobTree) m_pJobTree->UpdateCurrentJobPicture(hasTests);
}

void CDocViews::OnFontChanged()
{
    if (m_pViews) m_pViews->FontChanged();
}

void CDocViews::OnLanguageChanged()
{
    if (m_pViews) m_pViews->LanguageChanged();
}

void CDocViews::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_titleListener) m_titleListener(m_strTitle);
}

void CDocViews::SetTitleBase(const std::string& base)
{
    m_strTitleBase = base;
    SetTitle(m_strTitleBase);
}

void CDocViews::UpdateTitle(bool sorted, const std::string& text)
{
    // With a base of "Jobs", sorted and text "Date", the title is the base, the sorted string,
    // then " : Date"; unsorted, the text is ignored.
    std::string title = m_strTitleBase;
    if (sorted) {
        title += theGlobals.String(ids::kSortedTitle);
        if (!text.empty()) title += " : " + text;
    }
    SetTitle(title);
}
