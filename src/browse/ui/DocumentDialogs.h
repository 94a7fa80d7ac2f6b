// The document's job, test and customer dialogs in Qt, owned by the job window.
#pragma once
#include "core/LanguageFileSource.h"
#include "seams/IDocumentDialogs.h"

class QWidget;

class CDocumentDialogs : public IDocumentDialogs {
public:
    // `texts` is asked each time a dialog opens (a language switch replaces the file; null
    // gives the English texts). `owner` is the dialogs' parent window; not owned.
    CDocumentDialogs(LanguageFileSource texts, QWidget* owner);

    bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc) override;
    bool RunTestDialog(TestDialogData& data) override;
    bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) override;

private:
    LanguageFileSource m_texts;
    QWidget* m_owner;
};
