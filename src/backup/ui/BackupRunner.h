// The backup feature's commands in the program's table: Backup of the open database, Restore
// (the database closed first) and Backup Options with its dialog. The shell owns the backup
// manager and hands the runner what it needs.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "seams/StringIds.h"

class CBackup;
class CTessaraDoc;
class IPickers;
class IProgress;
class QWidget;

struct BackupServices {
    std::function<CBackup*()> backup;             // the application's manager; null before start-up
    std::function<CTessaraDoc*()> document;       // the open database's document, or null
    std::function<void()> closeAllDocuments;      // closes the open database and its job window
    LanguageFileSource texts;                     // the current language file; null: English
    IPickers* pickers = nullptr;                  // the folder picker of the options' Browse
    std::function<std::unique_ptr<IProgress>(StringId caption)> makeProgress;  // the shared progress window
};

class CBackupRunner {
public:
    // `owner` is the parent of the options dialog.
    CBackupRunner(BackupServices services, QWidget* owner);
    CBackupRunner(const CBackupRunner&) = delete;
    CBackupRunner& operator=(const CBackupRunner&) = delete;

    // Puts the three commands in the table for as long as the runner lives: Backup and
    // Restore while a database is open, Backup Options always.
    void AddCommands(CCommandTable& table);

    // The document's backup: the manager archives the open database, in the progress window.
    void OnBackup();
    // The database is closed, then the manager extracts its archive into the folder, in the
    // progress window.
    void OnRestore();
    void OnBackupOptions();

private:
    BackupServices m_services;
    QWidget* m_pOwner;
    std::vector<CCommandTable::Registration> m_commands;
};
