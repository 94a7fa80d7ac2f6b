/*
 * Opens the import dialog modally over the owner, with texts fetched fresh each time, and turns OK
 * into the chosen folder and job; cancel gives no request.
 */
#include "tester/ui/ImportDialogs.h"

#include "tester/ui/ImportVKDADlg.h"

CImportDialogs::CImportDialogs(CTessaraDoc& doc, IPickers* pickers, LanguageFileSource texts, QWidget* owner)
    : m_doc(doc), m_pickers(pickers), m_texts(std::move(texts)), m_owner(owner)
{
}

std::optional<ImportRequest> CImportDialogs::ShowImportDialog(const std::string& folder)
{
    // An empty text source gives null, and the dialog then uses its English texts.
    CImportVKDADlg dialog(m_doc, m_pickers, m_texts ? m_texts() : nullptr, m_owner);
    dialog.SetFolder(folder);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ImportRequest{dialog.GetFolder(), dialog.GetJob()};
}
