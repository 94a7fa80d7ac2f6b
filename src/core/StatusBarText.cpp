/*
 * Saves the frame's status text on construction and writes it back in the destructor, each call
 * skipped when no frame was given.
 */
#include "core/StatusBarText.h"

#include "seams/IMainFrame.h"

CStatusBarText::CStatusBarText(StringId id, IMainFrame* frame) : m_pFrame(frame)
{
    if (!m_pFrame) return;
    m_strSaved = m_pFrame->GetStatusText();
    // Zero or less leaves the saved text showing.
    if (id > 0) m_pFrame->SetStatusTextId(id);
}

CStatusBarText::~CStatusBarText()
{
    if (m_pFrame) m_pFrame->SetStatusText(m_strSaved);
}

void CStatusBarText::SetTextId(StringId id)
{
    if (m_pFrame) m_pFrame->SetStatusTextId(id);
}

void CStatusBarText::SetText(const std::string& text)
{
    if (m_pFrame) m_pFrame->SetStatusText(text);
}
