#include "backup/ui/BackupRunner.h"

#include <utility>

#include "backup/Backup.h"
#include "backup/ui/BackupOptionsDialog.h"
#include "seams/CommandIds.h"

CBackupRunner::CBackupRunner(BackupServices services, QWidget* owner)
    : m_services(std::move(services)), m_pOwner(owner)
{
}

void CBackupRunner::AddCommands(CCommandTable& table)
{
    auto withDatabase = [this] {
        return CommandState{m_services.backup() != nullptr && m_services.document() != nullptr, std::nullopt};
    };
    auto always = [this] { return CommandState{m_services.backup() != nullptr, std::nullopt}; };
    m_commands.push_back(table.Add(cmd::kBackup, withDatabase, [this] { OnBackup(); }));
    m_commands.push_back(table.Add(cmd::kRestore, withDatabase, [this] { OnRestore(); }));
    m_commands.push_back(table.Add(cmd::kBackupOptions, always, [this] { OnBackupOptions(); }));
}

void CBackupRunner::OnBackup()
{
    CBackup* backup = m_services.backup();
    CTessaraDoc* doc = m_services.document();
    if (backup && doc) backup->DoBackup(*doc);
}

void CBackupRunner::OnRestore()
{
    CBackup* backup = m_services.backup();
    if (!backup) return;
    m_services.closeAllDocuments();
    backup->DoRestore();
}

void CBackupRunner::OnBackupOptions()
{
    if (CBackup* backup = m_services.backup()) {
        CBackupOptionsDialog dialog(*backup, m_services.texts(), m_services.pickers, m_pOwner);
        dialog.DoModal();
    }
}
