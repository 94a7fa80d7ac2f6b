/*
 * Shows a job tree filled from the document above OK and Cancel. OK is enabled only while the tree
 * has a job selected, and that job is returned once the dialog is accepted.
 */
#include "app/ui/JobPickerDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/JobTreeCtrl.h"

CJobPickerDialog::CJobPickerDialog(CTessaraDoc& doc, const std::string& title, const std::string& preselectKey,
                                   QWidget* parent)
    : QDialog(parent), m_pTree(new CJobTreeCtrl(this))
{
    setObjectName("jobPicker");
    setWindowTitle(QString::fromStdString(title));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTree);
    layout->addWidget(buttons);
    resize(360, 420);

    m_pTree->Fill(doc, "", preselectKey);
    // The connection below is made after Fill, so OK's state for a preselected job has to be set
    // here.
    m_pOk->setEnabled(m_pTree->SelectedJob().has_value());
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_pOk->setEnabled(m_pTree->SelectedJob().has_value()); });
}

std::optional<JobChoice> CJobPickerDialog::Chosen() const
{
    // Cancel or closing the window returns nothing, even when a job is still selected.
    return result() == QDialog::Accepted ? m_pTree->SelectedJob() : std::nullopt;
}
