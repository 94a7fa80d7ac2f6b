/*
 * Runs a Qt folder-only dialog that always opens at the user's home folder and returns mb::kIdOk
 * or mb::kIdCancel. The chosen folder is stored in m_strPath with the platform's separators.
 */
#include "app/ui/FolderBrowser.h"

#include <QDir>
#include <QFileDialog>

#include "seams/IUserInterface.h"

int CFolderBrowser::DoModal()
{
    QFileDialog dialog(m_pOwner, QString::fromLatin1(kTitle), QDir::homePath());
    dialog.setObjectName("folderBrowser");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return mb::kIdCancel;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection counts as a cancel, so m_strPath keeps its old value.
    if (chosen.isEmpty()) return mb::kIdCancel;
    m_strPath = QDir::toNativeSeparators(chosen.front()).toStdString();
    return mb::kIdOk;
}
