/*
 * Builds the import dialog: a folder line with Browse, a job tree filled from the database, and
 * OK, Cancel and Help. OK follows the tree's selection, and accept copies the selected job before
 * closing, so GetJob reads it after exec returns.
 */
#include "tester/ui/ImportVKDADlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "core/ui/JobTreeCtrl.h"

CImportVKDADlg::CImportVKDADlg(CTessaraDoc& doc, IPickers* pickers, const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_pickers(pickers)
{
    setObjectName("importDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Import Record Files"));
    auto* layout = new QVBoxLayout(this);

    auto* folderLabel = new QLabel(DialogText(texts, kTemplate, 1002, "&Folder of the record files:"), this);
    layout->addWidget(folderLabel);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName("folder");
    // A label's Alt letter reaches its control only through a buddy; without one the "&"
    // shows as it stands.
    folderLabel->setBuddy(m_folder);
    folderRow->addWidget(m_folder, 1);
    m_browse = new QPushButton(DialogText(texts, kTemplate, kBrowse, "&Browse..."), this);
    m_browse->setObjectName("browse");
    folderRow->addWidget(m_browse);
    layout->addLayout(folderRow);

    auto* jobLabel = new QLabel(DialogText(texts, kTemplate, 1003, "Store the tests under this &job:"), this);
    layout->addWidget(jobLabel);
    m_tree = new CJobTreeCtrl(this);
    m_tree->setObjectName("jobTree");
    jobLabel->setBuddy(m_tree);
    m_tree->setMinimumSize(260, 220);
    layout->addWidget(m_tree);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    // Kept so that UpdateOk can switch it as the selection changes; the button box owns it.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Help is there as it always was; it opens nothing.
    auto* help = buttons->addButton(DialogText(texts, kTemplate, kHelp, "&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName("help");
    layout->addWidget(buttons);

    // The call to UpdateOk after the connections sets OK's first state from whatever the fill left
    // selected.
    m_tree->Fill(doc, "");
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CImportVKDADlg::UpdateOk);
    connect(m_browse, &QPushButton::clicked, this, &CImportVKDADlg::OnBrowse);
    UpdateOk();
}

void CImportVKDADlg::SetFolder(const std::string& folder)
{
    m_folder->setText(QString::fromStdString(folder));
}

std::string CImportVKDADlg::GetFolder() const
{
    return m_folder->text().toStdString();
}

void CImportVKDADlg::OnBrowse()
{
    if (!m_pickers) return;
    // The picker is titled like the dialog and starts from the typed folder; a cancelled pick
    // gives no value and leaves the line as it was.
    const std::optional<std::string> chosen = m_pickers->PickFolder(windowTitle().toStdString(), GetFolder());
    if (chosen) SetFolder(*chosen);
}

void CImportVKDADlg::UpdateOk()
{
    // Without a job there is nowhere to store the tests.
    m_ok->setEnabled(m_tree->SelectedJob().has_value());
}

void CImportVKDADlg::accept()
{
    // value_or stores an empty JobChoice when nothing is selected, rather than throwing.
    m_job = m_tree->SelectedJob().value_or(JobChoice{});
    QDialog::accept();
}
