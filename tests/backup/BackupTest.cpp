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

// Runs a shell command with stderr folded into the output. A status other than expectedStatus
// fails the test and prints the command and output, but the output is returned either way.
std::string Shell(const std::string& command, int expectedStatus = 0)
{
    std::string out;
    EXPECT_EQ(RunCommand(command + " 2>&1", &out), expectedStatus) << command << "\n" << out;
    return out;
}

// A Python zipfile archive of the entries described (see make_zip.py) at `path`.
void MakeZip(const std::string& path, const std::string& entriesJson)
{
    // The path and the JSON are each wrapped in single quotes for the shell.
    Shell("python3 " + SourceDir() + "/tests/backup/make_zip.py '" + path + "' '" + entriesJson + "'");
}

// Members initialise in declaration order. The fake frame exists before the globals point at it,
// and the backup manager is built last, over the document test's profile.
class BackupTest : public DocumentTest {
protected:
    FakeMainFrame frame;
    ScopedGlobals withFrame{{.mainFrame = &frame}};
    CIniProfile options;
    CBackup backup{theGlobals, options, profile};
};

TEST_F(BackupTest, ArchiveHoldsExactlyTheTableFilesInTheirOwnSpelling)
{
    CloseForPeer();
    fs::rename(dir.Path("Tests.dbf"), dir.Path("TESTS.DBF"));
    fs::rename(dir.Path("Custmer1.NTX"), dir.Path("custmer1.ntx"));
    fs::rename(dir.Path("Master.dbt"), dir.Path("Master.DBT"));
    // These three files must stay out of the archive: x.cln matches the exclusion, notes.txt
    // matches no pattern, and the old Backup.zip is the archive being replaced.
    WriteFileText(dir.Path("x.cln"), "a cleaning file");
    WriteFileText(dir.Path("notes.txt"), "the user's notes");
    WriteFileText(dir.Path("Backup.zip"), "an old archive, not even a valid one");
    ASSERT_TRUE(doc.OpenTables());

    // DoBackup returns 1 here, shows no message and sends one successful backup notice to the
    // frame.
    EXPECT_EQ(backup.DoBackup(doc), 1);
    EXPECT_FALSE(doc.TablesOpen()) << "the tables stay closed until the notice is handled";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(frame.backupNotices, std::vector<bool>{true});

    const std::string archive = dir.Path("Backup.zip");
    // The listing is sorted under the C locale, so capitals come before lower case and
    // custmer1.ntx ends the list. The renamed files keep their own spelling, which shows the
    // uppercase patterns also match lower-case names.
    EXPECT_EQ(Shell("zipinfo -1 " + archive + " | LC_ALL=C sort"),
              "Cable.NTX\nCable.dbf\nCable1.NTX\nCable2.NTX\nCable3.NTX\nCblLimit.NTX\nCblLimit.dbf\nCbleGrph.NTX\n"
              "CbleGrph.dbf\nCustmer.NTX\nCustomer.dbf\nGraph.NTX\nGraph.dbf\nMaster.DBT\nMaster.NTX\nMaster.dbf\n"
              "Master1.NTX\nMaster2.NTX\nResults.NTX\nResults.dbf\nSubTest.NTX\nSubTest1.NTX\nSubTests.dbf\n"
              "TESTS.DBF\nTests.NTX\nTests.dbt\nTests1.NTX\nTests2.NTX\nWiremap.NTX\nWiremap.dbf\ncustmer1.ntx\n");
    // unzip -t checks every entry's checksum. Shell fails the test on a non-zero exit.
    Shell("unzip -tq " + archive);
    // The archived TESTS.DBF must be byte for byte the file on disk.
    EXPECT_EQ(Shell("unzip -p " + archive + " TESTS.DBF"), ReadFileText(dir.Path("TESTS.DBF")));
}

TEST_F(BackupTest, AnArchiveSpelledOtherwiseIsReplacedNotDoubled)
{
    // Only BACKUP.ZIP exists beforehand. The backup must write into that spelling rather than
    // create a second Backup.zip beside it.
    WriteFileText(dir.Path("BACKUP.ZIP"), "an old archive copied from Windows");
    backup.DoBackup(doc);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(fs::exists(dir.Path("Backup.zip")));
    Shell("unzip -tq " + dir.Path("BACKUP.ZIP"));
    // The restore then reads the archive under the same spelling the backup found.
    EXPECT_EQ(backup.FillUnzipRecord().archive, dir.Path("BACKUP.ZIP"));
}

// Each archive holds the database's own "Master.dbf" beside what must be refused, so that a
// restore taking anything at all would show. "$D/" stands for the database folder.
struct HostileArchive {
    const char* name;
    const char* entries;  // the JSON of the other entries; null: the archive is not a zip at all
    StringId message;
    const char* why;      // in the detail under the message: the entry and the reason
    // False for the two cases that must control Master.dbf themselves: one supplies a cut
    // Master.dbf, the other must lack it entirely.
    bool withMaster = true;
};
const HostileArchive kHostile[] = {
    // Names and kinds of entry that would write outside the folder or through a link.
    {"NameClimbsOut", R"({"name": "../evil.dbf", "kind": "file", "data": "evil"})", ids::kRestoreRefused, "names a folder above"},
    {"AbsoluteName", R"({"name": "/abs.dbf", "kind": "file", "data": "evil"})", ids::kRestoreRefused, "holds a folder part"},
    {"FolderPart", R"({"name": "sub/x.dbf", "kind": "file", "data": "evil"})", ids::kRestoreRefused, "holds a folder part"},
    {"WindowsFolderPart", R"({"name": "dir\\evil.dbf", "kind": "file", "data": "evil"})", ids::kRestoreRefused,
     "holds a folder part"},
    {"ControlCharacter", R"({"name": "a\nb.dbf", "kind": "file", "data": "evil"})", ids::kRestoreRefused,
     "holds a control character"},
    {"SymbolicLink", R"({"name": "Tests.dbf", "kind": "link", "target": "/etc/passwd"})", ids::kRestoreRefused, "is a link"},
    {"FolderEntry", R"({"name": "Cable.dbf", "kind": "dir"})", ids::kRestoreRefused, "is a folder"},
    {"Encrypted", R"({"name": "Cable.dbf", "kind": "encrypted", "data": "secret"})", ids::kRestoreRefused, "is encrypted"},
    {"TwiceInAnotherCase", R"({"name": "MASTER.DBF", "kind": "copy", "from": "$D/Master.dbf"})", ids::kRestoreRefused,
     "is there twice"},
    {"WorkingFolderName", R"({"name": ".KORV-RESTORE", "kind": "file", "data": "evil"})", ids::kRestoreRefused,
     "working folder"},
    // Bigger than any disk: refused before a byte is written.
    {"HugeDeclaredSize", R"({"name": "Results.dbf", "kind": "huge", "data": "xx", "size": 4611686018427387904})",
     ids::kRestoreNoSpace, "are free"},
    // Files that are not what their names say, or longer or shorter than their headers allow.
    {"TableOfTwoGibibytesOfZeros", R"({"name": "TESTS.DBF", "kind": "zeros", "size": 2147483648})",
     ids::kRestoreRefused, "\"TESTS.DBF\": not a table"},
    {"TableNotATable", R"({"name": "Cable.dbf", "kind": "file", "data": "a good new cable"})", ids::kRestoreRefused,
     "\"Cable.dbf\": shorter than a table header"},
    {"TablePromisesMoreRowsThanItHolds",
     R"({"name": "Results.dbf", "kind": "copy", "from": "$D/Results.dbf", "patch": {"4": "e8030000"}})",
     ids::kRestoreRefused, "Results.dbf: 866 bytes, where its header allows 307865 to 307866"},
    {"TableCutShort", R"({"name": "Master.dbf", "kind": "copy", "from": "$D/Master.dbf", "cut": 3})",
     ids::kRestoreRefused, "Master.dbf: 449 bytes, where its header allows 451 to 452", false},
    {"MemoNextFreePastItsEnd",
     R"({"name": "Master.dbt", "kind": "copy", "from": "$D/Master.dbt", "patch": {"0": "00010000"}})",
     ids::kRestoreRefused, "Master.dbt: 512 bytes, where its header allows 130561 to 131072"},
    {"IndexOfAnotherTable",
     R"({"name": "Tests.dbf", "kind": "copy", "from": "$D/Tests.dbf"},
        {"name": "Tests1.NTX", "kind": "copy", "from": "$D/Master.NTX"})",
     ids::kRestoreRefused, "\"Tests1.NTX\": its key \"KEYNO\" is not the key \"PARENT\""},
    {"IndexWithoutItsTable", R"({"name": "Cable1.NTX", "kind": "copy", "from": "$D/Cable1.NTX"})",
     ids::kRestoreRefused, "an index without its table Cable.dbf"},
    {"FileOfAnotherKind", R"({"name": "notes.txt", "kind": "file", "data": "notes"})", ids::kRestoreRefused,
     "\"notes.txt\": not a table, memo or index file"},
    // Whole archives that are not a backup of a database, or only a part of one.
    {"ArchiveWithoutTheMasterTable", R"({"name": "Cable.dbf", "kind": "copy", "from": "$D/Cable.dbf"})",
     ids::kRestoreForeign, "holds no Master.dbf", false},
    {"ArchiveWithoutATable", R"({"name": "Master.dbt", "kind": "copy", "from": "$D/Master.dbt"})", ids::kRestoreRefused,
     "holds no Tests.dbf"},
    {"NotAZip", nullptr, ids::kRestoreNotAZip, "Not a zip archive"},
};

// Lets gtest print a row by its name instead of dumping its bytes.
void PrintTo(const HostileArchive& row, std::ostream* os) { *os << row.name; }

// Replaces every occurrence of `from`. The search resumes after the inserted text, so a
// replacement containing `from` is not expanded again. Example: Replaced("$D/a $D/b", "$D/",
// "/t/") gives "/t/a /t/b".
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class BackupRestoreRefuses : public BackupTest, public testing::WithParamInterface<HostileArchive> {};

TEST_P(BackupRestoreRefuses, AndTheDatabaseIsUnchanged)
{
    ASSERT_FALSE(fs::exists("/abs.dbf"));
    doc.OnCloseDocument();
    const std::string archive = dir.Path("Backup.zip");
    // A null entry list means the archive is a plain text file whose first bytes are "PK".
    if (!GetParam().entries) {
        WriteFileText(archive, "PK but a text file that the user named Backup.zip\n");
    } else {
        // The Master.dbf entry ends in ", " so it joins the case's own entries. The whole list is
        // then wrapped in brackets as one JSON array, with "$D/" turned into the database folder.
        std::string entries = GetParam().withMaster ? R"({"name": "Master.dbf", "kind": "copy", "from": "$D/Master.dbf"}, )"
                                                    : "";
        MakeZip(archive, "[" + Replaced(entries + GetParam().entries, "$D/", dir.Path()) + "]");
    }
    // Two independent records of the folder before the restore, one by checksums and one by
    // snapshot. Both must match afterwards.
    const auto before = FolderSnapshot(dir.Path());
    const std::string sums = Shell("cd " + dir.Path() + " && sha256sum * | sort");
    const fs::path outside = fs::path(dir.Path()).parent_path().parent_path();

    // DoRestore returns 1 even when it refuses. The refusal shows only through the single message
    // and the failed notice.
    EXPECT_EQ(backup.DoRestore(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    // The fake interface shows a string id as "<id>" on the message's first line, and the detail
    // follows it.
    EXPECT_EQ(text.substr(0, text.find('\n')), "<" + std::to_string(GetParam().message) + ">") << text;
    EXPECT_NE(text.find(GetParam().why), std::string::npos) << text;
    EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
    EXPECT_EQ(Shell("cd " + dir.Path() + " && sha256sum * | sort"), sums);
    EXPECT_EQ(FolderSnapshot(dir.Path()), before) << "every file byte for byte, and nothing added";
    EXPECT_FALSE(fs::exists(outside / "evil.dbf"));
    EXPECT_FALSE(fs::exists("/abs.dbf"));
    ASSERT_EQ(frame.restoreNotices.size(), 1u);
    EXPECT_FALSE(frame.restoreNotices[0].succeeded);
    // Even after a refusal, the notice asks for the database in the same folder to be opened
    // again.
    EXPECT_TRUE(frame.restoreNotices[0].reopen) << "the database is opened again all the same";
    EXPECT_EQ(frame.restoreNotices[0].folder, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupRestoreRefuses, testing::ValuesIn(kHostile),
                         [](const auto& row) { return std::string(row.param.name); });

// Where a copy of the folder's own archive may have stopped, from the layout of the archive:
// its first entry's header at 0, the directory at the offset its end record gives, that end
// record (22 bytes, no comment) last.
struct ArchiveCut {
    const char* name;
    // Maps the archive's total size and its directory offset to the length to cut it to.
    // Captureless lambdas convert to this plain function pointer.
    std::size_t (*at)(std::size_t size, std::size_t directory);
};
const ArchiveCut kArchiveCuts[] = {
    {"Empty", [](std::size_t, std::size_t) -> std::size_t { return 0; }},
    {"InsideTheSignature", [](std::size_t, std::size_t) -> std::size_t { return 2; }},
    {"InsideTheFirstEntrysHeader", [](std::size_t, std::size_t) -> std::size_t { return 20; }},
    {"InsideTheEntriesData", [](std::size_t, std::size_t directory) { return directory / 2; }},
    {"AtTheDirectory", [](std::size_t, std::size_t directory) { return directory; }},
    {"InsideTheDirectory",
     [](std::size_t size, std::size_t directory) { return directory + (size - 22 - directory) / 2; }},
    {"AtTheEndRecord", [](std::size_t size, std::size_t) { return size - 22; }},
    {"OneByteShortOfTheEnd", [](std::size_t size, std::size_t) { return size - 1; }},
};

void PrintTo(const ArchiveCut& row, std::ostream* os) { *os << row.name; }

class BackupRestoreCutArchive : public BackupTest, public testing::WithParamInterface<ArchiveCut> {};

TEST_P(BackupRestoreCutArchive, IsToldAsIncompleteAndTheDatabaseIsUnchanged)
{
    // Starts from a real archive of the folder, made by the backup itself, so only the cut makes
    // it invalid.
    backup.DoBackup(doc);
    ASSERT_TRUE(ui.messages.empty());
    const std::string archive = dir.Path("Backup.zip");
    std::string bytes = ReadFileText(archive);
    ASSERT_GT(bytes.size(), 22u);
    // The 22-byte end record begins with its signature exactly 22 bytes from the end only when it
    // has no comment. The offsets below rely on that.
    ASSERT_EQ(bytes.compare(bytes.size() - 22, 4, "PK\x05\x06"), 0) << "an end record without a comment";
    std::size_t directory = 0;
    // The directory's start offset is the end record's four little-endian bytes at size - 6. The
    // loop reads them from the last byte down. Example: bytes 34 12 00 00 give 0x1234, which is
    // 4660.
    for (int i = 3; i >= 0; --i) directory = directory << 8 | static_cast<unsigned char>(bytes[bytes.size() - 6 + i]);
    ASSERT_LT(directory, bytes.size() - 22);
    bytes.resize(GetParam().at(bytes.size(), directory));
    WriteFileText(archive, bytes);
    const std::string sums = Shell("cd " + dir.Path() + " && sha256sum * | sort");
    const auto before = FolderSnapshot(dir.Path());

    backup.DoRestore();
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.substr(0, text.find('\n')), "<" + std::to_string(ids::kRestoreCutShort) + ">") << text;
    // The message names the length the truncated file actually has, which is bytes.size() after
    // the resize.
    EXPECT_NE(text.find("ends after " + std::to_string(bytes.size()) + " bytes"), std::string::npos) << text;
    EXPECT_EQ(Shell("cd " + dir.Path() + " && sha256sum * | sort"), sums);
    EXPECT_EQ(FolderSnapshot(dir.Path()), before) << "every file byte for byte, and nothing added";
    ASSERT_EQ(frame.restoreNotices.size(), 1u);
    EXPECT_FALSE(frame.restoreNotices[0].succeeded);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupRestoreCutArchive, testing::ValuesIn(kArchiveCuts),
                         [](const auto& row) { return std::string(row.param.name); });

// What each kind of failure shows after a backup and after a restore.
struct FailureRow {
    ZipFailure failure;
    // The restore column uses 0 the same way; only the None row has it.
    StringId backupMessage;   // 0: nothing shown
    StringId restoreMessage;
};
const FailureRow kFailureRows[] = {
    {ZipFailure::None, 0, 0},
    {ZipFailure::Memory, ids::kBackupNoMemory, ids::kBackupNoMemory},
    {ZipFailure::MissingArchive, ids::kBackupFailed, ids::kRestoreNoArchive},
    {ZipFailure::Read, ids::kFileReadFailed, ids::kFileReadFailed},
    {ZipFailure::Write, ids::kWriteFailed, ids::kWriteFailed},
    {ZipFailure::Create, ids::kFileCreateFailed, ids::kFileCreateFailed},
    {ZipFailure::NotAZip, ids::kBackupFailed, ids::kRestoreNotAZip},
    {ZipFailure::CutShort, ids::kBackupFailed, ids::kRestoreCutShort},
    {ZipFailure::Damaged, ids::kBackupFailed, ids::kRestoreDamaged},
    {ZipFailure::NoSpace, ids::kBackupNoSpace, ids::kRestoreNoSpace},
    {ZipFailure::Refused, ids::kBackupFailed, ids::kRestoreRefused},
    {ZipFailure::Foreign, ids::kBackupFailed, ids::kRestoreForeign},
    {ZipFailure::Cancelled, ids::kBackupCancelled, ids::kRestoreCancelled},
    {ZipFailure::Other, ids::kBackupFailed, ids::kBackupFailed},
};

// Builds the status each failure kind reports. Every failing status carries the detail "detail",
// which the message must end with. The return after the switch covers values outside the enum.
ZipStatus Failing(ZipFailure failure)
{
    switch (failure) {
    case ZipFailure::None: return ZipStatus::Ok();
    case ZipFailure::Memory: return ZipStatus::Memory("detail");
    case ZipFailure::MissingArchive: return ZipStatus::MissingArchive("detail");
    case ZipFailure::Read: return ZipStatus::Read("detail");
    case ZipFailure::Write: return ZipStatus::Write("detail");
    case ZipFailure::Create: return ZipStatus::Create("detail");
    case ZipFailure::NotAZip: return ZipStatus::NotAZip("detail");
    case ZipFailure::CutShort: return ZipStatus::CutShort("detail");
    case ZipFailure::Damaged: return ZipStatus::Damaged("detail");
    case ZipFailure::NoSpace: return ZipStatus::NoSpace("detail");
    case ZipFailure::Refused: return ZipStatus::Refused("detail");
    case ZipFailure::Foreign: return ZipStatus::Foreign("detail");
    case ZipFailure::Cancelled: return ZipStatus::Cancelled("detail");
    case ZipFailure::Other: return ZipStatus::Other("detail");
    }
    return ZipStatus::Other("unknown");
}

TEST_F(BackupTest, EachFailureShowsItsMessageAndOnlyMemoryIsListed)
{
    for (const FailureRow& row : kFailureRows) {
        SCOPED_TRACE("failure " + std::to_string(static_cast<int>(row.failure)));
        // Messages, errors and notices are cleared for each row, so each row's counts start from
        // zero.
        ui.messages.clear();
        theGlobals.m_ErrorList.DeleteAll();
        frame.backupNotices.clear();
        frame.restoreNotices.clear();
        const ZipStatus result = Failing(row.failure);
        // Both archive calls are replaced by one that returns this row's status. The lambdas
        // capture result by reference; it lives until the row ends.
        backup.SetArchiveCalls([&](const ZipJob&) { return result; }, [&](const ZipJob&) { return result; });

        // Only a memory failure is expected to add an entry to the program's error list. The error
        // list is cleared before each run for this check.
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
                // The full text is the message, a blank line, then the detail.
                EXPECT_EQ(ui.messages[0].text, "<" + std::to_string(expected) + ">\n\ndetail");
                EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
            }
            ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), memory ? 1u : 0u);
            if (memory) {
                EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kGridOutOfMemory);
                EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetText().rfind("<251> - Backup ", 0), 0u);
            }
        }
        // The row's one backup leaves one notice, true only when it succeeded. The same holds for
        // its one restore.
        EXPECT_EQ(frame.backupNotices, std::vector<bool>{row.failure == ZipFailure::None});
        ASSERT_EQ(frame.restoreNotices.size(), 1u);
        EXPECT_EQ(frame.restoreNotices[0].succeeded, row.failure == ZipFailure::None);
        // The backup leaves the tables closed, so they are reopened before the next row's backup.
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
    // Appended under a "[Backup Options]" header before parsing.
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
    CBackup backup(theGlobals, profile, stamps);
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
        CBackup backup(theGlobals, profile, stamps);
        backup.SetOptions({"/srv/backups", 1, 2, 0, 0});
    }
    EXPECT_EQ(profile.ToText(), "[Backup Options]\nBackup Folder=/srv/backups\nType=1\nFrequency=2\n"
                                "Reminder Time=0\nReminder Type=0\n");
    // The values are written into the profile only. The profile writer itself is never called.
    EXPECT_EQ(stamps.writes, 0) << "the options wait for the settings file's own write";
}

}  // namespace
