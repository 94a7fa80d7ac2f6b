#include "app/ui/NewDatabase.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/FolderBrowser.h"
#include "seams/IUserInterface.h"

CNewDatabase::CNewDatabase(QWidget* parent) : QDialog(parent), m_pFolder(new QLineEdit(this))
{
    setObjectName("newDatabase");
    // Placeholder texts until the language library names the controls.
    auto* label = new QLabel(tr("Database folder:"), this);
    m_pFolder->setObjectName("folder");
    m_pFolder->setMinimumWidth(360);
    label->setBuddy(m_pFolder);
    auto* browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName("browse");
    connect(browse, &QPushButton::clicked, this, &CNewDatabase::OnBrowse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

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
    if (browser.DoModal() == mb::kIdOk) SetFolder(browser.m_strPath);
}

void CNewDatabase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}
