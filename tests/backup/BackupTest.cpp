// The backup manager over a real database folder: what goes into the archive (judged by
// Info-ZIP's zipinfo and unzip), archives from elsewhere that the restore must refuse (made
// with Python's zipfile), each failure's message, and the options kept in the settings.
#include "backup/Backup.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "support/DocumentFolder.h"
#include "support/FakeMainFrame.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command, int expectedStatus = 0)
{
    std::string out;
    EXPECT_EQ(RunCommand(command + " 2>&1", &out), expectedStatus) << command << "\n" << out;
    return out;
}

// A Python zipfile archive of the entries described (see make_zip.py) at `path`.
void MakeZip(const std::string& path, const std::string& entriesJson)
{
    Shell("python3 " + SourceDir() + "/tests/backup/make_zip.py '" + path + "' '" + entriesJson + "'");
}

class BackupTest : public DocumentTest {
protected:
    FakeMainFrame frame;
    ScopedGlobals withFrame{{.mainFrame = &frame}};
    CIniProfile options;
    CBackup backup{options, profile};
};

TEST_F(BackupTest, ArchiveHoldsExactlyTheTableFilesInTheirOwnSpelling)
{
    CloseForPeer();
    fs::rename(dir.Path("Tests.dbf"), dir.Path("TESTS.DBF"));
    fs::rename(dir.Path("Custmer1.NTX"), dir.Path("custmer1.ntx"));
    fs::rename(dir.Path("Master.dbt"), dir.Path("Master.DBT"));
    WriteFileText(dir.Path("x.cln"), "a cleaning file");
    WriteFileText(dir.Path("notes.txt"), "the user's notes");
    WriteFileText(dir.Path("Backup.zip"), "an old archive, not even a valid one");
    ASSERT_TRUE(doc.OpenTables());

    EXPECT_EQ(backup.DoBackup(doc), 1);
    EXPECT_FALSE(doc.m_bTablesOpen) << "the tables stay closed until the notice is handled";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(frame.backupNotices, std::vector<bool>{true});

    const std::string archive = dir.Path("Backup.zip");
    EXPECT_EQ(Shell("zipinfo -1 " + archive + " | LC_ALL=C sort"),
              "Cable.NTX\nCable.dbf\nCable1.NTX\nCable2.NTX\nCable3.NTX\nCblLimit.NTX\nCblLimit.dbf\nCbleGrph.NTX\n"
              "CbleGrph.dbf\nCustmer.NTX\nCustomer.dbf\nGraph.NTX\nGraph.dbf\nMaster.DBT\nMaster.NTX\nMaster.dbf\n"
              "Master1.NTX\nMaster2.NTX\nResults.NTX\nResults.dbf\nSubTest.NTX\nSubTest1.NTX\nSubTests.dbf\n"
              "TESTS.DBF\nTests.NTX\nTests.dbt\nTests1.NTX\nTests2.NTX\nWiremap.NTX\nWiremap.dbf\ncustmer1.ntx\n");
    Shell("unzip -tq " + archive);
    EXPECT_EQ(Shell("unzip -p " + archive + " TESTS.DBF"), ReadFileText(dir.Path("TESTS.DBF")));
}

TEST_F(BackupTest, AnArchiveSpelledOtherwiseIsReplacedNotDoubled)
{
    WriteFileText(dir.Path("BACKUP.ZIP"), "an old archive copied from Windows");
    backup.DoBackup(doc);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(fs::exists(dir.Path("Backup.zip")));
    Shell("unzip -tq " + dir.Path("BACKUP.ZIP"));
    EXPECT_EQ(backup.FillUnzipRecord().archive, dir.Path("BACKUP.ZIP"));
}

// Each archive holds a good "Master.dbf" beside the entry that must be refused, so that a
// restore taking anything at all would show.
struct HostileArchive {
    const char* name;
    const char* entry;  // the JSON of the refused entry
    StringId message;
};
const HostileArchive kHostile[] = {
    {"NameClimbsOut", R"({"name": "../evil.dbf", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    {"AbsoluteName", R"({"name": "/abs.dbf", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    {"FolderPart", R"({"name": "sub/x.dbf", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    {"WindowsFolderPart", R"({"name": "dir\\evil.dbf", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    {"ControlCharacter", R"({"name": "a\nb.dbf", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    {"SymbolicLink", R"({"name": "Tests.dbf", "kind": "link", "target": "/etc/passwd"})", ids::kBackupFailed},
    {"FolderEntry", R"({"name": "Cable.dbf", "kind": "dir"})", ids::kBackupFailed},
    {"Encrypted", R"({"name": "Cable.dbf", "kind": "encrypted", "data": "secret"})", ids::kBackupFailed},
    {"TwiceInAnotherCase", R"({"name": "MASTER.DBF", "kind": "file", "data": "again"})", ids::kBackupFailed},
    {"WorkingFolderName", R"({"name": ".KORV-RESTORE", "kind": "file", "data": "evil"})", ids::kBackupFailed},
    // Bigger than any disk: refused before a byte is written.
    {"HugeDeclaredSize", R"({"name": "Results.dbf", "kind": "huge", "data": "xx", "size": 4611686018427387904})",
     ids::kWriteFailed},
};

void PrintTo(const HostileArchive& row, std::ostream* os) { *os << row.name; }

class BackupRestoreRefuses : public BackupTest, public testing::WithParamInterface<HostileArchive> {};

TEST_P(BackupRestoreRefuses, AndTheDatabaseIsUnchanged)
{
    ASSERT_FALSE(fs::exists("/abs.dbf"));
    MakeZip(dir.Path("Backup.zip"),
            std::string(R"([{"name": "Master.dbf", "kind": "file", "data": "a good new master"}, )") +
                GetParam().entry + "]");
    doc.OnCloseDocument();
    const auto before = FolderSnapshot(dir.Path());
    const fs::path outside = fs::path(dir.Path()).parent_path().parent_path();

    EXPECT_EQ(backup.DoRestore(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.substr(0, ui.messages[0].text.find('\n')), "<" + std::to_string(GetParam().message) + ">");
    EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
    EXPECT_EQ(FolderSnapshot(dir.Path()), before) << "every file byte for byte, and nothing added";
    EXPECT_FALSE(fs::exists(outside / "evil.dbf"));
    EXPECT_FALSE(fs::exists("/abs.dbf"));
    ASSERT_EQ(frame.restoreNotices.size(), 1u);
    EXPECT_FALSE(frame.restoreNotices[0].succeeded);
    EXPECT_TRUE(frame.restoreNotices[0].reopen) << "the database is opened again all the same";
    EXPECT_EQ(frame.restoreNotices[0].folder, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupRestoreRefuses, testing::ValuesIn(kHostile),
                         [](const auto& row) { return std::string(row.param.name); });

// What each kind of failure shows after a backup and after a restore.
struct FailureRow {
    ZipFailure failure;
    StringId backupMessage;   // 0: nothing shown
    StringId restoreMessage;
};
const FailureRow kFailureRows[] = {
    {ZipFailure::None, 0, 0},
    {ZipFailure::Memory, ids::kBackupNoMemory, ids::kBackupNoMemory},
    {ZipFailure::MissingArchive, ids::kBackupFailed, ids::kArchiveMissing},
    {ZipFailure::Read, ids::kFileReadFailed, ids::kFileReadFailed},
    {ZipFailure::Write, ids::kWriteFailed, ids::kWriteFailed},
    {ZipFailure::Create, ids::kFileCreateFailed, ids::kFileCreateFailed},
    {ZipFailure::Other, ids::kBackupFailed, ids::kBackupFailed},
};

ZipStatus Failing(ZipFailure failure)
{
    switch (failure) {
    case ZipFailure::None: return ZipStatus::Ok();
    case ZipFailure::Memory: return ZipStatus::Memory("detail");
    case ZipFailure::MissingArchive: return ZipStatus::MissingArchive("detail");
    case ZipFailure::Read: return ZipStatus::Read("detail");
    case ZipFailure::Write: return ZipStatus::Write("detail");
    case ZipFailure::Create: return ZipStatus::Create("detail");
    case ZipFailure::Other: return ZipStatus::Other("detail");
    }
    return ZipStatus::Other("unknown");
}

TEST_F(BackupTest, EachFailureShowsItsMessageAndOnlyMemoryIsListed)
{
    for (const FailureRow& row : kFailureRows) {
        SCOPED_TRACE("failure " + std::to_string(static_cast<int>(row.failure)));
        ui.messages.clear();
        theGlobals.m_ErrorList.DeleteAll();
        frame.backupNotices.clear();
        frame.restoreNotices.clear();
        const ZipStatus result = Failing(row.failure);
        backup.SetArchiveCalls([&](const ZipJob&) { return result; }, [&](const ZipJob&) { return result; });

        const bool memory = row.failure == ZipFailure::Memory;
        for (bool restore : {false, true}) {
            SCOPED_TRACE(restore ? "restore" : "backup");
            ui.messages.clear();
            theGlobals.m_ErrorList.DeleteAll();
            const StringId expected = restore ? row.restoreMessage : row.backupMessage;
            if (restore) backup.DoRestore();
            else backup.DoBackup(doc);
            if (expected == 0) {
                EXPECT_TRUE(ui.messages.empty());
            } else {
                ASSERT_EQ(ui.messages.size(), 1u);
                EXPECT_EQ(ui.messages[0].text, "<" + std::to_string(expected) + ">\n\ndetail");
                EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
            }
            ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), memory ? 1u : 0u);
            if (memory) {
                EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kGridOutOfMemory);
                EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetText().rfind("<251> - Backup ", 0), 0u);
            }
        }
        EXPECT_EQ(frame.backupNotices, std::vector<bool>{row.failure == ZipFailure::None});
        ASSERT_EQ(frame.restoreNotices.size(), 1u);
        EXPECT_EQ(frame.restoreNotices[0].succeeded, row.failure == ZipFailure::None);
        ASSERT_TRUE(doc.OpenTables());
    }
}

TEST_F(BackupTest, JobsNameTheArchiveInTheDatabaseFolderAndTheTablePatterns)
{
    const ZipJob zip = backup.FillZipRecord();
    EXPECT_EQ(zip.archive, dir.Path("Backup.zip"));
    EXPECT_EQ(zip.folder, dir.Path());
    EXPECT_EQ(zip.patterns, (std::vector<std::string>{"*.DBF", "*.NTX", "*.DBT"}));
    EXPECT_EQ(zip.exclusion, "*.cln");
    const ZipJob unzip = backup.FillUnzipRecord();
    EXPECT_EQ(unzip.archive, dir.Path("Backup.zip"));
    EXPECT_EQ(unzip.destination, dir.Path());
    EXPECT_EQ(unzip.patterns, std::vector<std::string>{"*"});
}

struct OptionsCase {
    const char* name;
    const char* section;  // the "Backup Options" lines as stored
    BackupOptions loaded;
};
const OptionsCase kOptionsCases[] = {
    {"Defaults", "", {"", 0, 0, 1, 1}},
    {"KeptInRange", "Backup Folder=/srv/backups\nType=1\nFrequency=3\nReminder Time=0\nReminder Type=0\n",
     {"/srv/backups", 1, 3, 0, 0}},
    {"CorrectedOutOfRange", "Backup Folder=\nType=7\nFrequency=9\nReminder Time=5\nReminder Type=-1\n",
     {"", 0, 0, 1, 1}},
    {"NegativeAndText", "Type=-1\nFrequency=-2\nReminder Time=2\nReminder Type=x\n", {"", 0, 0, 1, 0}},
};

void PrintTo(const OptionsCase& row, std::ostream* os) { *os << row.name; }

class BackupOptionsLoad : public testing::TestWithParam<OptionsCase> {};

TEST_P(BackupOptionsLoad, CorrectsValuesOutsideTheirRange)
{
    CIniProfile profile = CIniProfile::Parse(std::string("[Backup Options]\n") + GetParam().section);
    FakeProfileWriter stamps;
    const BackupOptions& want = GetParam().loaded;
    CBackup backup(profile, stamps);
    const BackupOptions got = backup.GetOptions();
    EXPECT_EQ(got.folder, want.folder);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.frequency, want.frequency);
    EXPECT_EQ(got.reminderTime, want.reminderTime);
    EXPECT_EQ(got.reminderType, want.reminderType);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupOptionsLoad, testing::ValuesIn(kOptionsCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BackupOptionsSave, GoingSavesTheFiveValuesInTheirOrder)
{
    CIniProfile profile;
    FakeProfileWriter stamps;
    {
        CBackup backup(profile, stamps);
        backup.SetOptions({"/srv/backups", 1, 2, 0, 0});
    }
    EXPECT_EQ(profile.ToText(), "[Backup Options]\nBackup Folder=/srv/backups\nType=1\nFrequency=2\n"
                                "Reminder Time=0\nReminder Type=0\n");
    EXPECT_EQ(stamps.writes, 0) << "the options wait for the settings file's own write";
}

}  // namespace
