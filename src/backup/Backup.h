// The backup manager: writes the open database folder's tables into "Backup.zip" in that
// folder, extracts that archive back into it, and keeps the backup options ("Backup Options")
// and the time of the last backup (the folder's own settings section). Neither operation
// brings the database back into use itself: each ends with a notice to the main frame, which
// the shell handles once the command has returned to the event loop.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "backup/BackupOptions.h"
#include "platform/ZipJob.h"
#include "seams/StringIds.h"

class CErrorList;
class CIniProfile;
class CTessaraDoc;
class IProfileWriter;
class IProgramServices;

class CBackup {
public:
    static constexpr const char* kSection = "Backup Options";
    static constexpr const char* kArchiveName = "Backup.zip";

    // `program` gives the open database folder, the user and the error list; `options` holds
    // the options: loaded now, saved into it when the manager goes (the owner writes the file
    // afterwards); `stamps` writes "Last Backup" at once. All three outlive it.
    CBackup(IProgramServices& program, CIniProfile& options, IProfileWriter& stamps);
    ~CBackup();
    CBackup(const CBackup&) = delete;
    CBackup& operator=(const CBackup&) = delete;

    // Reads the five options; a value outside its range takes its default.
    void LoadSettings();
    // Writes "Backup Folder", "Type", "Frequency", "Reminder Time", "Reminder Type" in order.
    bool SaveSettings();

    // Closes the document's tables, archives the folder's tables, shows a failure's message
    // with the warning icon, and posts the backup notice (with whether it succeeded). 1.
    int DoBackup(CTessaraDoc& doc);
    // Extracts the archive into the current database folder (the document is closed by the
    // caller first), shows a failure's message, and posts the restore notice. 1.
    int DoRestore();
    // Stamps now as "Last Backup" ("%m/%d/%Y %H:%M:%S") into the current folder's section.
    bool RecordBackupTime();

    // The two jobs, for the open database folder; its archive is found in any letter case.
    ZipJob FillZipRecord() const;
    ZipJob FillUnzipRecord() const;

    // A restore cut short by a kill in `folder` (ending in "/") is finished, or undone when it
    // had not begun to replace files or was being undone, and the user is told which, with the
    // archive's date. False, after reporting it, when that failed: the folder must not be
    // opened half restored.
    static bool FinishInterruptedRestore(IProgramServices& program, const std::string& folder);
    // After a successful restore into `folder`: its old files go once the restored folder
    // `opened`, or come back when it did not. False (listed as an error) when that failed.
    static bool SettleRestore(CErrorList& errors, const std::string& folder, bool opened);

    // The messages of an archive's failures; 0 for success.
    static StringId BackupMessage(ZipFailure failure);
    static StringId RestoreMessage(ZipFailure failure);

    BackupOptions GetOptions() const;
    // Takes the options dialog's choices (its Type is the one it was shown: it has no control).
    void SetOptions(const BackupOptions& options);

    // The archive's two calls; tests put in one that fails as they need.
    using ArchiveCall = std::function<ZipStatus(const ZipJob&)>;
    void SetArchiveCalls(ArchiveCall zip, ArchiveCall unzip);
    // Shown the entry being written and the bytes done while a backup or restore runs; false
    // stops it, leaving the old files. `finished` is called once the archive's work is done,
    // before any message: the progress window goes first.
    void SetProgress(UnzipProgress progress, std::function<void()> finished = {})
    {
        m_progress = std::move(progress);
        m_progressFinished = std::move(finished);
    }

    std::string m_strBackupFolder;
    std::time_t m_LastBackup = 0;
    int m_nType = 0;
    int m_nFrequency = 0;
    int m_nReminderTime = 1;
    int m_nReminderType = 1;
    int m_bReopenAfterRestore = 1;
    std::string m_strRestoreFolder;  // the database folder of the last restore

private:
    // Shows the message of a failure (none for success), followed by its detail.
    void ShowFailure(StringId message, const ZipStatus& status);

    IProgramServices& m_program;
    CIniProfile& m_options;
    IProfileWriter& m_stamps;
    ArchiveCall m_zip = &ZipFiles;
    ArchiveCall m_unzip = &UnzipFiles;
    UnzipProgress m_progress;
    std::function<void()> m_progressFinished;
};
