/*
 * Builds the wastebasket options dialog: two check boxes seeded from the values passed in and an
 * OK/Cancel row, with texts from the language file or English fallbacks. accept copies the boxes
 * into the public flags, so a cancelled dialog leaves the flags at their starting values.
 */
#include "browse/ui/WasteDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"

CWasteDialog::CWasteDialog(bool deleteDirectly, bool confirm, const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_bDeleteDirectly(deleteDirectly), m_bConfirm(confirm)
{
    setObjectName("wasteDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Wastebasket Options"));
    auto* layout = new QVBoxLayout(this);
    m_deleteDirectly = new QCheckBox(
        DialogText(texts, kTemplate, kDeleteDirectly, "&Delete items for good instead of moving them to the Wastebasket"),
        this);
    m_deleteDirectly->setObjectName("deleteDirectly");
    m_deleteDirectly->setChecked(deleteDirectly);
    m_confirm = new QCheckBox(DialogText(texts, kTemplate, kConfirm, "&Confirm deleting items in the Wastebasket"), this);
    m_confirm->setObjectName("confirm");
    m_confirm->setChecked(confirm);
    layout->addWidget(m_deleteDirectly);
    layout->addWidget(m_confirm);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
}

void CWasteDialog::accept()
{
    m_bDeleteDirectly = m_deleteDirectly->isChecked();
    m_bConfirm = m_confirm->isChecked();
    // The flags are set before the base accept closes the dialog, so they are ready when exec
    // returns.
    QDialog::accept();
}
