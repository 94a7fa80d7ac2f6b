/*
 * Backs up and restores the open database folder through two archive calls that tests can replace,
 * and keeps the backup options in the options profile. The options are read through the range
 * table when the manager is built and written back into the profile when it goes. A backup closes
 * the document's tables and zips the folder's files into the archive inside that same folder. A
 * restore unzips that archive through a restore check into the folder. Both clear old status text,
 * close the progress window before any message, show a mapped failure with its detail, and post a
 * notice to the main frame.
 */
#include "backup/Backup.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "core/TessaraDoc.h"
#include "database/ProgramServices.h"
#include "backup/RestoreCheck.h"
#include "platform/IniProfile.h"
#include "platform/TextFormat.h"
#include "platform/StagedRestore.h"
#include "seams/IMainFrame.h"
#include "seams/IProfileWriter.h"
#include "seams/IUserInterface.h"

namespace {

// Put with a line number into entries of the error list, so an entry names where it was added.
constexpr const char* kSource = "Backup";

// The integer options in the order they are saved, each with its range and the value that
// replaces one outside it.
struct IntOption {
    const char* name;
    int CBackup::*member;
    int low;
    int high;
    int fallback;
};
// Example: a saved "Frequency" of 7 lies outside 0..3, so LoadSettings sets 0 in its place; a
// "Reminder Time" of -1 becomes 1.
constexpr IntOption kIntOptions[] = {
    {"Type", &CBackup::m_nType, 0, 1, 0},
    {"Frequency", &CBackup::m_nFrequency, 0, 3, 0},
    {"Reminder Time", &CBackup::m_nReminderTime, 0, 1, 1},
    {"Reminder Type", &CBackup::m_nReminderType, 0, 1, 1},
};
constexpr const char* kFolderOption = "Backup Folder";

struct FailureMessage {
    ZipFailure failure;
    StringId message;
};
// Any failure missing from a table gets ids::kBackupFailed.
constexpr FailureMessage kBackupMessages[] = {
    {ZipFailure::Memory, ids::kBackupNoMemory},
    {ZipFailure::Read, ids::kFileReadFailed},
    {ZipFailure::Write, ids::kWriteFailed},
    {ZipFailure::Create, ids::kFileCreateFailed},
    {ZipFailure::NoSpace, ids::kBackupNoSpace},
    {ZipFailure::Cancelled, ids::kBackupCancelled},
};
constexpr FailureMessage kRestoreMessages[] = {
    {ZipFailure::Memory, ids::kBackupNoMemory},
    {ZipFailure::MissingArchive, ids::kRestoreNoArchive},
    {ZipFailure::NotAZip, ids::kRestoreNotAZip},
    {ZipFailure::CutShort, ids::kRestoreCutShort},
    {ZipFailure::Foreign, ids::kRestoreForeign},
    {ZipFailure::Damaged, ids::kRestoreDamaged},
    {ZipFailure::NoSpace, ids::kRestoreNoSpace},
    {ZipFailure::Refused, ids::kRestoreRefused},
    {ZipFailure::Cancelled, ids::kRestoreCancelled},
    {ZipFailure::Read, ids::kFileReadFailed},
    {ZipFailure::Create, ids::kFileCreateFailed},
    {ZipFailure::Write, ids::kWriteFailed},
};

template <std::size_t N>
StringId MessageOf(const FailureMessage (&table)[N], ZipFailure failure)
{
    // ZipFailure::None maps to 0, which ShowFailure takes as success and shows nothing for.
    if (failure == ZipFailure::None) return 0;
    auto it = std::find_if(std::begin(table), std::end(table),
                           [&](const FailureMessage& row) { return row.failure == failure; });
    return it != std::end(table) ? it->message : ids::kBackupFailed;
}

// The folder's archive under the spelling it has there (a folder copied from Windows may hold
// "BACKUP.ZIP"), so that a backup replaces it rather than writing a second one beside it.
std::string ArchivePath(const std::string& folder);

// The status text of an earlier backup or restore would claim this one finished.
void ClearStatus(const IProgramServices& program)
{
    // With no main frame there is no status text to clear, and nothing is done.
    if (IMainFrame* frame = program.MainFrame()) frame->SetStatusText("");
}

// The date and time of the folder's archive as the user's settings show dates, for the notice
// of a restore finished or undone at the open; "" when it is gone.
std::string ArchiveDate(const std::string& folder)
{
    struct stat st {};
    // Any stat failure, not only a missing file, gives "".
    if (::stat(ArchivePath(folder).c_str(), &st) != 0) return "";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local);
    return text;
}

std::string ArchivePath(const std::string& folder)
{
    std::error_code ec;
    // The folder must end in "/" because names are appended to it directly. An error opening or
    // reading the folder ends the scan and falls back to kArchiveName. Example: "/data/db/"
    // holding "BACKUP.ZIP" gives "/data/db/BACKUP.ZIP", and the first match in any letter case
    // wins.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (strcasecmp(name.c_str(), CBackup::kArchiveName) == 0) return folder + name;
    }
    return folder + CBackup::kArchiveName;
}

}  // namespace

CBackup::CBackup(IProgramServices& program, CIniProfile& options, IProfileWriter& stamps)
    : m_program(program), m_options(options), m_stamps(stamps)
{
    // The members' initial values are the defaults the profile falls back to for a missing entry.
    LoadSettings();
}

CBackup::~CBackup() { SaveSettings(); }

void CBackup::LoadSettings()
{
    m_strBackupFolder = m_options.GetString(kSection, kFolderOption, m_strBackupFolder);
    for (const IntOption& option : kIntOptions) {
        // The range check runs on the long long before narrowing, so the cast only ever sees
        // values within low..high.
        const long long value = m_options.GetInt(kSection, option.name, this->*option.member);
        this->*option.member = value >= option.low && value <= option.high ? static_cast<int>(value) : option.fallback;
    }
}

bool CBackup::SaveSettings()
{
    m_options.Set(kSection, kFolderOption, m_strBackupFolder);
    for (const IntOption& option : kIntOptions) m_options.SetInt(kSection, option.name, this->*option.member);
    return true;  // in memory; the owner writes the file
}

StringId CBackup::BackupMessage(ZipFailure failure) { return MessageOf(kBackupMessages, failure); }

StringId CBackup::RestoreMessage(ZipFailure failure) { return MessageOf(kRestoreMessages, failure); }

ZipJob CBackup::FillZipRecord() const
{
    const std::string& folder = m_program.DatabaseFolder();
    // Only the .DBF, .NTX and .DBT files go into the archive, which lies in the folder it
    // archives.
    return {ArchivePath(folder), folder, {"*.DBF", "*.NTX", "*.DBT"}, "*.cln", ""};
}

ZipJob CBackup::FillUnzipRecord() const
{
    // Static because the job holds only its address, so the check must outlive the returned job.
    static const CRestoreCheck kCheck;
    const std::string& folder = m_program.DatabaseFolder();
    // Every entry, proven a file of the database; the old files wait for the reopen.
    return {ArchivePath(folder), "", {"*"}, "", folder, &kCheck, true, {}};
}

int CBackup::DoBackup(CTessaraDoc& doc)
{
    // The tables are closed first, so the document no longer has their files open while they are
    // read into the archive.
    doc.CloseTables();
    ClearStatus(m_program);
    ZipJob job = FillZipRecord();
    // The progress call is copied into each job, so a SetProgress made after construction still
    // takes effect.
    job.progress = m_progress;
    const ZipStatus st = m_zip(job);
    // Called before any message box, so the progress window is gone before the user is asked
    // anything.
    if (m_progressFinished) m_progressFinished();
    // An out-of-memory failure is also listed in the error list with source and line, besides the
    // message box.
    if (st.failure() == ZipFailure::Memory) m_program.Errors().Add(ids::kGridOutOfMemory, "%s %d", kSource, __LINE__);
    ShowFailure(BackupMessage(st.failure()), st);
    // The result goes to the main frame as a posted notice rather than being acted on here; the
    // return is 1 whatever the outcome.
    if (IMainFrame* frame = m_program.MainFrame()) frame->PostBackupDone(st.ok());
    return 1;
}

int CBackup::DoRestore()
{
    // Records which folder was restored, so that folder goes with the notice.
    m_strRestoreFolder = m_program.DatabaseFolder();
    ClearStatus(m_program);
    ZipJob job = FillUnzipRecord();
    job.progress = m_progress;
    const ZipStatus st = m_unzip(job);
    if (m_progressFinished) m_progressFinished();
    if (st.failure() == ZipFailure::Memory) m_program.Errors().Add(ids::kGridOutOfMemory, "%s %d", kSource, __LINE__);
    ShowFailure(RestoreMessage(st.failure()), st);
    if (IMainFrame* frame = m_program.MainFrame())
        frame->PostRestoreDone(st.ok(), m_bReopenAfterRestore != 0, m_strRestoreFolder);
    return 1;
}

void CBackup::ShowFailure(StringId message, const ZipStatus& status)
{
    // 0 means success: no message is shown.
    if (message == 0) return;
    // The mapped message alone would not say which file or entry failed, nor why.
    ShowMessage(m_program.UserInterface(), m_program.String(message) + "\n\n" + status.message(),
                mb::kOk | mb::kIconExclamation);
}

bool CBackup::RecordBackupTime()
{
    // The time is kept in m_LastBackup, and the stamp is written under a section named by the
    // database folder's path.
    m_LastBackup = std::time(nullptr);
    std::tm local{};
    localtime_r(&m_LastBackup, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    return m_stamps.WriteProfileString(m_program.DatabaseFolder(), "Last Backup", stamp);
}

bool CBackup::FinishInterruptedRestore(IProgramServices& program, const std::string& folder)
{
    // If recovery fails, the failure is reported under the backup-failed heading, and false keeps
    // the caller from opening the folder half restored.
    const Result<CStagedRestore::Outcome> outcome = CStagedRestore::Recover(folder);
    if (!outcome.ok()) {
        program.Errors().AddDetail(ids::kWriteFailed, std::string(kSource) + " " + std::to_string(__LINE__) + ": " +
                                                          outcome.status().message());
        program.Errors().Report(mb::kIconExclamation, program.String(ids::kBackupFailed));
        return false;
    }
    // Nothing means there was no interrupted restore, so the user is told nothing.
    if (*outcome == CStagedRestore::Outcome::Nothing) return true;
    // Told once: the working folder that said so is gone now.
    const StringId message =
        *outcome == CStagedRestore::Outcome::Finished ? ids::kRestoreFinishedAtOpen : ids::kRestoreUndoneAtOpen;
    // The archive's date is inserted into the message, and it is empty when the archive is gone.
    ShowMessage(program.UserInterface(), FormatInserts(program.String(message), {ArchiveDate(folder)}),
                mb::kOk | mb::kIconInformation);
    return true;
}

bool CBackup::SettleRestore(CErrorList& errors, const std::string& folder, bool opened)
{
    // Keep discards the old files once the restored folder opened; Undo puts them back when it did
    // not.
    const Status st = opened ? CStagedRestore::Keep(folder) : CStagedRestore::Undo(folder);
    if (st.ok()) return true;
    errors.AddDetail(ids::kWriteFailed, std::string(kSource) + " " + std::to_string(__LINE__) + ": " + st.message());
    return false;
}

BackupOptions CBackup::GetOptions() const
{
    return {m_strBackupFolder, m_nType, m_nFrequency, m_nReminderTime, m_nReminderType};
}

void CBackup::SetOptions(const BackupOptions& options)
{
    // Values are taken as given, with no range check like the one in LoadSettings.
    m_strBackupFolder = options.folder;
    m_nReminderType = options.reminderType;
    m_nFrequency = options.frequency;
    m_nType = options.type;
    m_nReminderTime = options.reminderTime;
}

void CBackup::SetArchiveCalls(ArchiveCall zip, ArchiveCall unzip)
{
    m_zip = std::move(zip);
    m_unzip = std::move(unzip);
}
