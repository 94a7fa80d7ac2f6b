/*
 * Runs each document dialog modally on the stack, taking the language file fresh from the source
 * each time. After Accepted it copies the dialog's results back into the caller's data and returns
 * true; after Cancel the data is left as it was and the call returns false. Commit callbacks go to
 * the dialogs, so the writing happens inside the dialog's OK.
 */
#include "browse/ui/DocumentDialogs.h"

#include <QApplication>

#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "browse/ui/OperatorDialog.h"
#include "core/TessaraDoc.h"

CDocumentDialogs::CDocumentDialogs(IProgramServices& program, LanguageFileSource texts, QWidget* owner)
    : m_program(program), m_texts(std::move(texts)), m_owner(owner)
{
}

bool CDocumentDialogs::RunJobDialog(JobDialogData& data, CTessaraDoc& doc, const CommitOnOk<JobDialogData>& commit)
{
    // Captures doc by reference; the dialog that calls it lives only within this call.
    auto chooseCustomer = [&doc](const std::string& key) { return doc.Jobs().ChooseCustomer(key); };
    CAddJobDialog dialog(m_program, data, chooseCustomer, m_texts(), m_owner);
    dialog.SetCommit(commit);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's data is replaced only after OK.
    data = dialog.Data();
    return true;
}

bool CDocumentDialogs::RunTestDialog(TestDialogData& data, const CommitOnOk<TestDialogData>& commit)
{
    CAddTestsDialog dialog(m_program, data, m_texts(), m_owner);
    dialog.SetCommit(commit);
    if (dialog.exec() != QDialog::Accepted) return false;
    data = dialog.Data();
    return true;
}

bool CDocumentDialogs::RunCustomerDialog(CustomerDialogData& data, CTessaraDoc& doc)
{
    // The customer dialog sits over the job dialog that asked for it.
    QWidget* parent = QApplication::activeModalWidget();
    CCustomerDialog dialog(data, doc, m_texts(), parent ? parent : m_owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Only the key comes back; the caption and other data stay as the caller set them.
    data.customerKey = dialog.Key();
    return true;
}

bool CDocumentDialogs::RunOperatorDialog(OperatorDialogData& data, const CommitOnOk<OperatorDialogData>& commit)
{
    if (!m_operators) return false;
    COperatorDialog dialog(*m_operators, data.name, data.codePage, m_texts(), m_owner);
    dialog.SetCommit(commit);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The results are read from the dialog's public members after it closes.
    data.name = dialog.m_strOperator;
    data.removed = dialog.m_bRemoved;
    return true;
}
