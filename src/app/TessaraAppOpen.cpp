// CTessaraApp: opening a database folder, File Open and File New, and creating the ten tables
// with the root job.
#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <unistd.h>

#include "app/IAppWindows.h"
#include "app/TessaraApp.h"
#include "backup/Backup.h"
#include "core/AppFolders.h"
#include "core/JobRowSource.h"
#include "core/StatusBarText.h"
#include "database/Master.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableFactory.h"
#include "database/TableSet.h"
#include "platform/CodePage.h"
#include "platform/TextFormat.h"
#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "platform/FileNames.h"
#include "seams/IUserInterface.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kAppSource = "Tessara";

// Trimmed, absolute, with one trailing "/". A relative path is taken from the current folder
// now: opening a database changes the current folder, after which it would name another.
std::string FolderPath(const std::string& path)
{
    std::string folder = path;
    TrimString(folder);
    if (!folder.empty() && folder.front() != '/') {
        std::error_code ec;
        fs::path absolute = fs::absolute(folder, ec);
        if (!ec) folder = absolute.lexically_normal().string();
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool MakeCurrent(const std::string& folder) { return ::chdir(WithoutTrailingSlash(folder).c_str()) == 0; }
}  // namespace

bool CTessaraApp::HasDatabase(const std::string& folder)
{
    const std::string path = FolderPath(folder.empty() ? theGlobals.m_DatabaseFolder : folder);
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (strcasecmp(it->path().filename().c_str(), "Master.dbf") == 0 && !it->is_directory(ec)) return true;
    return false;
}

std::vector<std::string> CTessaraApp::TableFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::vector<std::string>& place : FilesInSyncOrder()) names.insert(names.end(), place.begin(), place.end());
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(FolderPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::string& n) { return strcasecmp(n.c_str(), file.c_str()) == 0; }))
            found.push_back(file);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool CTessaraApp::HasAllTables(const std::string& folder)
{
    const std::vector<std::string> found = TableFilesIn(folder);
    auto has = [&found](const std::string& name) {
        return std::any_of(found.begin(), found.end(),
                           [&](const std::string& f) { return strcasecmp(f.c_str(), name.c_str()) == 0; });
    };
    for (TableId id : TablesIn(TableOrder::Open))
        if (!std::ranges::all_of(FilesOf(id).Required(), has)) return false;
    return true;
}

CTessaraDoc* CTessaraApp::OpenDocumentFile(const std::string& path)
{
    const std::string folder = FolderPath(path);
    if (!IsFolder(folder)) {
        if (!AskYesNo(WithoutTrailingSlash(folder) + "\n" + theGlobals.String(ids::kFolderMissing))) return nullptr;
        OnFileOpen();
        return m_pDocument.get();
    }
    MakeCurrent(folder);
    // A restore that a kill cut short is finished first: never open a half-restored folder.
    if (!CBackup::FinishInterruptedRestore(theGlobals, folder)) return nullptr;
    if (!HasDatabase(folder)) {
        if (!AskYesNo(theGlobals.String(ids::kNotADatabase))) return nullptr;
        OnFileOpen();
        return m_pDocument.get();
    }
    CloseAllDocuments();
    theGlobals.m_DatabaseFolder = folder;
    return OpenDatabase();
}

CTessaraDoc* CTessaraApp::OpenRestoredFolder(const std::string& folder)
{
    // The restore's working folder waits for this open's verdict: not finished beforehand.
    MakeCurrent(folder);
    CloseAllDocuments();
    theGlobals.m_DatabaseFolder = folder;
    return OpenDatabase();
}

CTessaraDoc* CTessaraApp::OpenRecentFile(std::size_t index)
{
    if (index >= m_Settings.m_RecentFiles.size()) return nullptr;
    const std::string folder = m_Settings.m_RecentFiles[index];
    CTessaraDoc* doc = OpenDocumentFile(folder);
    if (!doc) {
        auto& list = m_Settings.m_RecentFiles;
        list.erase(std::remove(list.begin(), list.end(), folder), list.end());
        m_Windows.SetRecentFiles(list);
    }
    return doc;
}

void CTessaraApp::OpenDatabaseFolder(const std::string& path)
{
    if (!OpenDocumentFile(path)) ReportOpenFailed();
}

void CTessaraApp::ReportOpenFailed()
{
    // Through the error list: its oldest entry, shown with the message, names the file that
    // was refused and why.
    theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(ids::kOpenFailed));
}

CTessaraDoc* CTessaraApp::OpenDatabase()
{
    m_Windows.BeginWaitCursor();
    auto doc = std::make_unique<CTessaraDoc>();
    doc->SetProfileWriter(this);
    doc->SetHost(this);
    // A refused open has already closed what it opened without writing (the folder stays as it was).
    bool opened = doc->OnNewDocument();
    if (opened && !m_Windows.OpenJobWindow(*doc)) {
        doc->OnCloseDocument();
        opened = false;
    }
    const std::string copy = WithoutTrailingSlash(theGlobals.m_DatabaseFolder);
    if (opened) {
        m_pDocument = std::move(doc);
        if (!copy.empty()) AddRecentFile(copy);
    } else {
        RemoveRecentFile(copy);
    }
    if (AppSettings::ReadSaveToggle(m_Profile)) m_Windows.SetSaveSettingsCheck(true);
    m_Windows.EndWaitCursor();
    if (m_pDocument) m_pDocument->SetModifiedFlag(false);
    return opened ? m_pDocument.get() : nullptr;
}

void CTessaraApp::AddRecentFile(const std::string& folderWithoutSlash)
{
    auto& list = m_Settings.m_RecentFiles;
    list.erase(std::remove(list.begin(), list.end(), folderWithoutSlash), list.end());
    list.insert(list.begin(), folderWithoutSlash);
    if (list.size() > AppSettings::kRecentFileCount) list.resize(AppSettings::kRecentFileCount);
    m_Windows.SetRecentFiles(list);
}

void CTessaraApp::RemoveRecentFile(const std::string& folderWithoutSlash)
{
    auto& list = m_Settings.m_RecentFiles;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::string& entry) {
        return strcasecmp(entry.c_str(), folderWithoutSlash.c_str()) == 0;
    });
    if (it == list.end()) return;
    list.erase(it);
    m_Windows.SetRecentFiles(list);
}

void CTessaraApp::CloseAllDocuments()
{
    if (!m_pDocument) return;
    m_Windows.CloseJobWindow();
    m_pDocument->OnCloseDocument();
    m_pDocument.reset();
}

void CTessaraApp::CloseDocumentGivenUp()
{
    if (m_pDocument && m_pDocument->GivenUp()) CloseAllDocuments();
}

void CTessaraApp::OnFileOpen()
{
    if (std::optional<std::string> folder = m_Windows.PickFolder()) OpenDatabaseFolder(*folder);
}

void CTessaraApp::OnFileNew()
{
    std::string preset = CurrentFolder();
    if (preset == theGlobals.m_StartFolder) preset += "Data";
    if (!m_Windows.RunNewDatabaseDialog(preset)) return;
    CloseAllDocuments();
    const std::string folder = FolderPath(preset);

    // A Master table without the other tables is what a creation cut off left: offered for
    // re-creation like any other table files, not opened as a database.
    if (IsFolder(folder) && HasDatabase(folder) && HasAllTables(folder)) {
        if (!AskYesNo(theGlobals.String(ids::kFolderIsDatabase))) return;
        theGlobals.m_DatabaseFolder = folder;
        MakeCurrent(folder);
        if (!CBackup::FinishInterruptedRestore(theGlobals, folder) || !OpenDatabase()) ReportOpenFailed();
        return;
    }
    if (IsFolder(folder)) {
        // Table files without a Master table are another database's remains: creating
        // replaces those of the ten tables' names, so the user decides first.
        if (!TableFilesIn(folder).empty() && !AskYesNo(theGlobals.String(ids::kReplaceTableFiles))) return;
    } else {
        if (!AskYesNo(WithoutTrailingSlash(folder) + "\n" + theGlobals.String(ids::kCreateFolder))) return;
        // The new folder's name is on the disk before the tables that will be called created.
        if (Status made = durability::MakeFolders(folder); !made.ok()) {
            theGlobals.m_ErrorList.Add(ids::kFileCreateFailed, "%s (%s %d)", made.message().c_str(), kAppSource, __LINE__);
            theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kCreateFailed));
            return;
        }
    }
    theGlobals.m_DatabaseFolder = folder;
    CreateAndOpen(folder);
}

void CTessaraApp::CreateAndOpen(const std::string& folder)
{
    MakeCurrent(folder);
    if (CreateDatabase() != 0) {
        theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kCreateFailed));
        return;
    }
    CTessaraDoc* doc = OpenDatabase();
    if (!doc) {
        ReportOpenFailed();
        return;
    }
    // The new database is done, its wastebasket too, once the command that made it ends.
    CTessaraDoc::CCommand command(*doc);
    doc->Jobs().AddJobUnderCurrent("Wastebasket", "T", node_flags::kWastebasket);
    if (IJobTreeState* tree = doc->Views().JobTree()) tree->SelectJob(kRootJobKey);
    // File Save: closing and reopening writes everything to disk.
    CStatusBarText status(0);
    status.SetText(FormatInserts(theGlobals.String(ids::kSavingDatabase), {theGlobals.m_DatabaseFolder}));
    doc->ReopenTables();
    if (!command.Done()) theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kWriteFailed));
}

void CTessaraApp::DeleteDatabaseFiles()
{
    // Exactly the one file by its name: a pattern could reach files the user keeps there.
    const std::string path = theGlobals.m_DatabaseFolder + kLogFileName;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return;
    if (!fs::remove(path, ec)) theGlobals.m_ErrorList.Add(ids::kLogDeleteFailed, "%s %d", kAppSource, __LINE__);
}

namespace {

// Moves the staged files into `target`, replacing those of the same names in any letter case.
// The old Master table goes first and the new one comes last, so that until every file is in
// place the folder holds no Master.dbf.
bool MoveStagedFiles(const std::string& staging, const std::string& target)
{
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec) return false;
    auto isMaster = [](const std::string& n) { return strcasecmp(n.c_str(), "Master.dbf") == 0; };
    std::stable_partition(names.begin(), names.end(), [&](const std::string& n) { return !isMaster(n); });
    auto removeAnyCase = [&](const std::string& name) {
        for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec))
            if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0 && !it->is_directory(ec))
                fs::remove(it->path(), ec);
    };
    removeAnyCase("Master.dbf");
    for (const std::string& name : names) {
        removeAnyCase(name);
        fs::rename(staging + name, target + name, ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace

unsigned CTessaraApp::CreateDatabase()
{
    m_Windows.BeginWaitCursor();
    DeleteDatabaseFiles();
    const std::string target = theGlobals.m_DatabaseFolder;
    const std::string staging = target + kStagingFolder;
    std::error_code ec;
    fs::remove_all(staging, ec);  // what a creation cut off left
    if (!fs::create_directory(staging, ec)) {
        m_Windows.EndWaitCursor();
        return theGlobals.m_ErrorList.Add(ids::kFileCreateFailed, "%s: %s (%s %d)", staging.c_str(),
                                          ec.message().c_str(), kAppSource, __LINE__);
    }
    theGlobals.m_DatabaseFolder = staging;
    std::vector<std::unique_ptr<CSchemaTable>> tables;
    for (TableId id : TablesIn(TableOrder::Create)) tables.push_back(MakeTableObject(id));
    // Japanese names and texts need cp932; every other language writes cp1252.
    const std::uint8_t driver = m_Language.LoadedLanguage() == CLanguageLibrary::kJapanese
                                    ? DriverFromCodePage(CodePage::Cp932)
                                    : CTable::kDriverCp1252;

    unsigned result = 0;
    bool allCreated = true;
    for (auto& table : tables) {
        StringId rc = table->RecreateAt(staging, driver);
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kAppSource, __LINE__);
            allCreated = false;
        }
        result |= rc;
    }
    if (allCreated) {
        for (auto& table : tables) {
            StringId rc = table->ReindexAt(staging);
            if (rc != 0) theGlobals.m_ErrorList.Add(rc, "%s %d", kAppSource, __LINE__);
            result |= rc;
        }
    }
    for (auto& table : tables) {
        StringId rc = static_cast<StringId>(table->Close());
        if (rc != 0) theGlobals.m_ErrorList.Add(rc, "%s %d", kAppSource, __LINE__);
        result |= rc;
    }
    result |= CreateRootJob();
    theGlobals.m_DatabaseFolder = target;
    // The new files are on the disk before their names replace the old ones, and the names after;
    // the old tables' durable point goes first, as it describes tables that are going.
    if (result == 0) {
        Status synced = durability::ForgetPoint(target);
        if (synced.ok()) synced = durability::SyncListed();
        if (synced.ok() && !MoveStagedFiles(staging, target)) synced = Status::Io("move the new tables into " + target);
        if (synced.ok()) synced = durability::SyncFolder(target);
        if (!synced.ok())
            result |= theGlobals.m_ErrorList.Add(ids::kFileCreateFailed, "%s (%s %d)", synced.message().c_str(),
                                                 kAppSource, __LINE__);
    }
    fs::remove_all(staging, ec);
    m_Windows.EndWaitCursor();
    return result;
}

unsigned CTessaraApp::CreateRootJob()
{
    UMaster master;
    unsigned result = static_cast<unsigned>(master.Open());
    if (result != 0) {
        theGlobals.m_ErrorList.Add(result, "%s %d", kAppSource, __LINE__);
        return result;
    }
    bool written = master.AppendNode() == 0;
    if (written) {
        std::string today;
        TodayDate(today);
        written = master.SetString(master.Field("Name"), "KORV") == 0 &&
                  master.SetString(master.Field("Type"), "R") == 0 &&
                  master.SetString(master.Field("Parent"), "0000000") == 0 &&
                  master.SetDate(master.Field("DateMod"), today) == 0 &&
                  master.SetDate(master.Field("Created"), today) == 0;
        StringId rc = master.Unlock();
        if (rc != 0) theGlobals.m_ErrorList.Add(rc, "%s %d", kAppSource, __LINE__);
        written = written && rc == 0;
    }
    if (!written) {
        theGlobals.m_ErrorList.Add(ids::kJobWriteFailed, "%s %d", kAppSource, __LINE__);
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kWriteFailed) + " " + master.Name() + ".dbf");
        result = ids::kWriteFailed;
    }
    StringId rc = static_cast<StringId>(master.Close());
    if (rc != 0) {
        theGlobals.m_ErrorList.Add(rc, "%s %d", kAppSource, __LINE__);
        result |= rc;
    }
    return result;
}
