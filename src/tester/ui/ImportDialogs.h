// The import dialog as the import command opens it, over the open database's jobs.
#pragma once
#include "core/LanguageFileSource.h"
#include "tester/IImportDialog.h"

class CTessaraDoc;
class IPickers;
class QWidget;

class CImportDialogs : public IImportDialog {
public:
    CImportDialogs(CTessaraDoc& doc, IPickers* pickers, LanguageFileSource texts, QWidget* owner);
    std::optional<ImportRequest> ShowImportDialog(const std::string& folder) override;

private:
    CTessaraDoc& m_doc;
    IPickers* m_pickers;
    LanguageFileSource m_texts;
    QWidget* m_owner;
};
