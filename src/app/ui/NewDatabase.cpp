/*
 * Builds the folder dialog from the language file's texts, falling back to the English ones, with
 * the folder text and Browse button on one row above OK and Cancel. It centres itself on its
 * parent each time it is shown. Browse hands the current text to the folder picker as its start
 * and writes the picked folder back through SetFolder.
 */
#include "app/ui/NewDatabase.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/FolderBrowser.h"
#include "core/ui/DialogTexts.h"
#include "seams/IUserInterface.h"

CNewDatabase::CNewDatabase(QWidget* parent, const CLanguageFile* texts) : QDialog(parent), m_pFolder(new QLineEdit(this))
{
    setObjectName("newDatabase");
    setWindowTitle(DialogText(texts, kTemplate, 0, "New Database"));
    auto* label = new QLabel(DialogText(texts, kTemplate, kFolderLabel, "Database &folder:"), this);
    m_pFolder->setObjectName("folder");
    m_pFolder->setMinimumWidth(360);
    // The buddy makes the label's mnemonic (the & in its text) move the focus into the folder
    // text.
    label->setBuddy(m_pFolder);
    auto* browse = new QPushButton(DialogText(texts, kTemplate, kBrowse, "&Browse..."), this);
    browse->setObjectName("browse");
    connect(browse, &QPushButton::clicked, this, &CNewDatabase::OnBrowse);
    QDialogButtonBox* buttons = MakeOkCancel(this, texts, kTemplate);

    auto* row = new QHBoxLayout;
    row->addWidget(m_pFolder, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CNewDatabase::SetFolder(const std::string& folder) { m_pFolder->setText(QString::fromStdString(folder)); }

std::string CNewDatabase::GetFolder() const { return m_pFolder->text().toStdString(); }

void CNewDatabase::OnBrowse()
{
    CFolderBrowser browser(this);
    browser.m_strPath = GetFolder();
    // Only an OK from the picker changes the text; any other result keeps what was typed.
    if (browser.DoModal() == mb::kIdOk) SetFolder(browser.m_strPath);
}

void CNewDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs after QDialog::showEvent, so rect() holds the laid-out size. Moving by the
    // difference of the two centres puts the dialog's centre on the parent's centre; without a
    // parent, Qt's own placement stands.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}
