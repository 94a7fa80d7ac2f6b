/*
 * Each picker opens a modal dialog parented to m_pParent and turns its outcome into an optional.
 * The job picker first asks the document callback for the open database.
 */
#include "app/ui/QtPickers.h"

#include "app/ui/FolderBrowser.h"
#include "app/ui/JobPickerDialog.h"
#include "seams/IUserInterface.h"

std::optional<JobChoice> CQtPickers::PickJob(const std::string& title, const std::string& preselectKey)
{
    CTessaraDoc* doc = m_document ? m_document() : nullptr;
    if (!doc) return std::nullopt;
    CJobPickerDialog dialog(*doc, title, preselectKey, m_pParent);
    // The result of exec is not read; Chosen() alone decides the answer.
    dialog.exec();
    return dialog.Chosen();
}

std::optional<std::string> CQtPickers::PickFolder(const std::string&, const std::string& start)
{
    CFolderBrowser browser(m_pParent);
    browser.m_strPath = start;
    if (browser.DoModal() != mb::kIdOk) return std::nullopt;
    return browser.m_strPath;
}
