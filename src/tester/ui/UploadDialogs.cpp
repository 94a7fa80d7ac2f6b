/*
 * Runs the upload command's Qt windows. ShowUploadDialog opens a modal CUploadDialog over the job
 * rows and returns the chosen job and mode, or nullopt on Cancel. SetWaitCursor pushes or pops one
 * application override cursor.
 */
#include "tester/ui/UploadDialogs.h"

#include <QApplication>
#include <QCursor>

#include "tester/ui/UploadDialog.h"

CUploadDialogs::CUploadDialogs(IJobRowSource& jobs, LanguageFileSource texts, QWidget* owner)
    : m_jobs(jobs), m_texts(std::move(texts)), m_owner(owner)
{
}

CUploadDialogs::~CUploadDialogs()
{
    SetWaitCursor(false);
}

std::optional<UploadRequest> CUploadDialogs::ShowUploadDialog(const std::string& preselectKey)
{
    CUploadDialog dialog(m_jobs, preselectKey, m_texts ? m_texts() : nullptr, m_owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return UploadRequest{dialog.ChosenJob(), dialog.ChosenMode()};
}

void CUploadDialogs::SetWaitCursor(bool on)
{
    // Repeating the current state does nothing, so each push gets at most one matching pop.
    if (on == m_waiting) return;
    m_waiting = on;
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}
