// The document's job, test and customer dialogs in Qt, owned by the job window.
#pragma once
#include <functional>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class QWidget;

class CDocumentDialogs : public IDocumentDialogs {
public:
    // `texts` is asked each time a dialog opens (a language switch replaces the file; null
    // gives the English texts). `owner` is the dialogs' parent window; not owned.
    CDocumentDialogs(std::function<const CLanguageFile*()> texts, QWidget* owner);

    bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc) override;
    bool RunTestDialog(TestDialogData& data) override;
    bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) override;

private:
    std::function<const CLanguageFile*()> m_texts;
    QWidget* m_owner;
};
