/*
 * Shows a string as the main frame's status text for an object's lifetime and puts the saved text
 * back when it is destroyed.
 */
#include "tester/StatusBarText.h"

#include "database/ProgramGlobals.h"
#include "seams/IMainFrame.h"

CStatusBarText::CStatusBarText(IMainFrame* frame, StringId id) : m_frame(frame)
{
    if (!m_frame) return;
    m_saved = m_frame->GetStatusText();
    m_frame->SetStatusText(theGlobals.String(id));
}

CStatusBarText::~CStatusBarText()
{
    if (m_frame) m_frame->SetStatusText(m_saved);
}
