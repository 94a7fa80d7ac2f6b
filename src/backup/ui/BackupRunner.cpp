/*
 * Registers the three backup commands and runs each one against the manager the services give; the
 * enable states are computed from the services whenever the table asks for them. Backup and
 * Restore wrap the manager's work in a scoped progress window. That window hands the manager a
 * progress sink when it is built and takes it back when it is destroyed.
 */
#include "backup/ui/BackupRunner.h"

#include <utility>

#include "backup/Backup.h"
#include "backup/BackupProgress.h"
#include "backup/ui/BackupOptionsDialog.h"
#include "seams/CommandIds.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"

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
    // The registrations are kept as members, so the commands leave the table with the runner;
    // their lambdas capture this.
    m_commands.push_back(table.Add(cmd::kBackup, withDatabase, [this] { OnBackup(); }));
    m_commands.push_back(table.Add(cmd::kRestore, withDatabase, [this] { OnRestore(); }));
    m_commands.push_back(table.Add(cmd::kBackupOptions, always, [this] { OnBackupOptions(); }));
}

namespace {

// The progress window for the length of one backup or restore.
class CShownProgress {
public:
    CShownProgress(CBackup& backup, const BackupServices& services, StringId caption) : m_backup(backup)
    {
        if (services.makeProgress) m_window = services.makeProgress(caption);
        // The callback lets the manager drop the window early. With no factory, or a factory that
        // makes no window, the manager's progress is left unset.
        if (m_window) m_backup.SetProgress(ProgressIn(*m_window), [this] { m_window.reset(); });
    }
    // The destructor body clears the manager's progress before m_window is destroyed, so the
    // manager never keeps a sink to a destroyed window. Copying is deleted because the callback
    // captures this.
    ~CShownProgress() { m_backup.SetProgress({}); }
    CShownProgress(const CShownProgress&) = delete;
    CShownProgress& operator=(const CShownProgress&) = delete;

private:
    CBackup& m_backup;
    std::unique_ptr<IProgress> m_window;
};

}  // namespace

void CBackupRunner::OnBackup()
{
    CBackup* backup = m_services.backup();
    CTessaraDoc* doc = m_services.document();
    if (!backup || !doc) return;
    CShownProgress shown(*backup, m_services, ids::kBackupProgressCaption);
    backup->DoBackup(*doc);
}

void CBackupRunner::OnRestore()
{
    CBackup* backup = m_services.backup();
    if (!backup) return;
    // The documents are closed before the progress window opens and the restore starts. Unlike
    // Backup, the restore takes no document.
    m_services.closeAllDocuments();
    CShownProgress shown(*backup, m_services, ids::kRestoreProgressCaption);
    backup->DoRestore();
}

void CBackupRunner::OnBackupOptions()
{
    if (CBackup* backup = m_services.backup()) {
        CBackupOptionsDialog dialog(*backup, m_services.texts(), m_services.pickers, m_pOwner);
        // The result is ignored because done() in the dialog already stores the options on OK.
        dialog.DoModal();
    }
}
