// The document's job, test and customer dialogs in Qt, owned by the job window.
#pragma once
#include "core/LanguageFileSource.h"
#include "seams/IDocumentDialogs.h"

class COperatorList;
class IProgramServices;
class QWidget;

class CDocumentDialogs : public IDocumentDialogs {
public:
    // `texts` is asked each time a dialog opens (a language switch replaces the file; null
    // gives the English texts). `owner` is the dialogs' parent window; not owned. `program`
    // outlives the dialogs.
    CDocumentDialogs(IProgramServices& program, LanguageFileSource texts, QWidget* owner);

    bool RunJobDialog(JobDialogData& data, CTessaraDoc& doc, const CommitOnOk<JobDialogData>& commit) override;
    bool RunTestDialog(TestDialogData& data, const CommitOnOk<TestDialogData>& commit) override;
    bool RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc) override;
    // Without an operators list it shows nothing and answers Cancel.
    bool RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit) override;
    // The application's operators list, which the operator dialog keeps (not owned).
    void SetOperators(COperatorList* operators) { m_operators = operators; }

private:
    IProgramServices& m_program;
    COperatorList* m_operators = nullptr;
    LanguageFileSource m_texts;
    QWidget* m_owner;
};
