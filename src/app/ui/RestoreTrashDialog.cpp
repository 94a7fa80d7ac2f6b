/*
 * Reuses the job picker with no preselection and a translated title, and relabels its OK and
 * Cancel from the language file. On OK it runs the commit callback on the job selected in the
 * tree, then closes.
 */
#include "app/ui/RestoreTrashDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "core/ui/DialogCommit.h"
#include "core/ui/DialogTexts.h"
#include "core/ui/JobTreeCtrl.h"

CRestoreTrashDialog::CRestoreTrashDialog(CTessaraDoc& doc, const CLanguageFile* texts, QWidget* parent)
    : CJobPickerDialog(doc, DialogText(texts, kTemplate, 0, "Restore Into Job").toStdString(), "", parent)
{
    setObjectName("restoreTrashDialog");
    // Without a button box among the children, the buttons keep their labels.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        buttons->button(QDialogButtonBox::Ok)->setText(DialogText(texts, kTemplate, 1, "OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(texts, kTemplate, 2, "Cancel"));
    }
}

std::string CRestoreTrashDialog::GetJobName() const
{
    const std::optional<JobChoice> chosen = Chosen();
    return chosen ? chosen->name : std::string();
}

void CRestoreTrashDialog::accept()
{
    // With no job selected or no commit set, OK only closes. The commit runs before
    // QDialog::accept, so the restore happens while the dialog is still open.
    if (const std::optional<JobChoice> picked = Tree()->SelectedJob(); picked && m_commit)
        CommitBeforeClosing(*this, [&] { m_commit(*picked); });
    QDialog::accept();
}
