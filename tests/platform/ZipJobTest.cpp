// Zip and unzip jobs on real folders. Info-ZIP's zipinfo and unzip judge the archives we write,
// and Info-ZIP's zip writes the archives we read; the entry rules against hostile archives are
// tested with the restore that applies them (tests/backup).
#include "platform/ZipJob.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/RenamePlan.h"
#include "platform/StagedRestore.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The patterns a table backup takes; the first test shows they match names in any letter case,
// such as "Tests1.Ntx" by "*.NTX".
const std::vector<std::string> kTablePatterns = {"*.DBF", "*.NTX", "*.DBT"};

// The tool's error output is merged into the returned text, so a failing command's message shows
// in the test failure; a status other than expectedStatus fails the test, but the output is still
// returned.
std::string Shell(const std::string& command, int expectedStatus = 0)
{
    std::string out;
    EXPECT_EQ(RunCommand(command + " 2>&1", &out), expectedStatus) << command << "\n" << out;
    return out;
}

// Only regular files are taken: the folder "folder.dbf", the link "link.dbf", the archive itself,
// "notes.txt" and the bare "dbf" stay out.
TEST(ZipFiles, TakesTheRegularFilesMatchingAPatternInAnyCase)
{
    TempFolder dir;
    // "x.cln" and "Y.CLN" are dropped by the exclusion, but "x.cln.dbf" is kept, because "*.cln"
    // must match the whole name and that name ends in ".dbf".
    for (const char* name : {"Master.dbf", "TESTS.DBF", "Tests1.Ntx", "master.DBT", "x.cln.dbf", "x.cln", "Y.CLN",
                             "notes.txt", "dbf", "Backup.zip"})
        WriteFileText(dir.Path(name), std::string("bytes of ") + name);
    fs::create_directory(dir.Path("folder.dbf"));
    fs::create_symlink(dir.Path("Master.dbf"), dir.Path("link.dbf"));
    const std::string archive = dir.Path("Backup.zip");

    // "*.cln" among the patterns too: the exclusion wins.
    std::vector<std::string> patterns = kTablePatterns;
    patterns.push_back("*.cln");
    // The fields are the archive, the folder to zip from, the patterns, the exclusion, and the
    // folder to unzip into (empty for a zip).
    ASSERT_TRUE(ZipFiles({archive, dir.Path(), patterns, "*.cln", ""}).ok());

    // The entries come in byte order of their names, capitals before small letters: Master, TESTS,
    // Tests1, master, x.
    EXPECT_EQ(Shell("zipinfo -1 " + archive), "Master.dbf\nTESTS.DBF\nTests1.Ntx\nmaster.DBT\nx.cln.dbf\n");
    // Reads every entry back and checks its CRC; a status other than zero fails the test through
    // Shell.
    Shell("unzip -tq " + archive);
    EXPECT_EQ(Shell("unzip -p " + archive + " TESTS.DBF"), "bytes of TESTS.DBF");
}

// arrange runs after the old archive has been written, so a case can also take the archive's place
// away.
struct ZipFailureCase {
    const char* name;
    std::function<void(const TempFolder&)> arrange;
    ZipFailure failure;
};
// Each case ends in failure; the test asserts the kind of failure and that the folder is left
// exactly as arrange left it.
const ZipFailureCase kZipFailures[] = {
    // libzip would delete the old archive rather than write an empty one.
    {"NoFileMatches", [](const TempFolder& dir) { WriteFileText(dir.Path("notes.txt"), "n"); }, ZipFailure::Other},
    {"FolderInPlaceOfTheArchive",
     [](const TempFolder& dir) {
         // Master.dbf is there so that the zip has a file to take; the failure then comes only
         // from the archive's path.
         WriteFileText(dir.Path("Master.dbf"), "m");
         fs::remove(dir.Path("Backup.zip"));
         fs::create_directory(dir.Path("Backup.zip"));
         // A file inside the folder named Backup.zip means the folder cannot be replaced as if it
         // were an empty place.
         WriteFileText(dir.Path("Backup.zip/inside"), "kept");
     },
     ZipFailure::Create},
    {"ArchiveFolderMissing",
     [](const TempFolder& dir) { WriteFileText(dir.Path("Master.dbf"), "m"); }, ZipFailure::Create},
};

void PrintTo(const ZipFailureCase& row, std::ostream* os) { *os << row.name; }

class ZipFilesFailure : public testing::TestWithParam<ZipFailureCase> {};

TEST_P(ZipFilesFailure, LeavesTheOldArchiveAsItWas)
{
    TempFolder dir;
    WriteFileText(dir.Path("Backup.zip"), "the old archive");
    GetParam().arrange(dir);
    const auto before = FolderSnapshot(dir.Path());
    // Only this case writes the archive into the subfolder "gone", which does not exist; the other
    // cases write it to Backup.zip in the folder itself.
    const bool elsewhere = std::string(GetParam().name) == "ArchiveFolderMissing";
    const std::string archive = elsewhere ? dir.Path("gone/Backup.zip") : dir.Path("Backup.zip");

    ZipStatus st = ZipFiles({archive, dir.Path(), kTablePatterns, "*.cln", ""});
    EXPECT_EQ(st.failure(), GetParam().failure) << st.message();
    EXPECT_FALSE(st.message().empty());
    // The snapshot taken after arrange must match byte for byte, so a temporary archive left
    // behind also fails the test.
    EXPECT_EQ(FolderSnapshot(dir.Path()), before) << "no temporary file is left either";
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipFilesFailure, testing::ValuesIn(kZipFailures),
                         [](const auto& row) { return std::string(row.param.name); });

// dir is the folder restored into; source holds the archive and the files it is made from, so
// Info-ZIP's inputs never show in dir's snapshot.
class UnzipFilesTest : public testing::Test {
public:
    // An archive written by Info-ZIP, stored uncompressed, from files named as given, each
    // holding "new NAME".
    std::string InfoZip(const std::vector<std::string>& names)
    {
        fs::create_directories(source.Path("in"));
        // -0 stores each entry uncompressed, so an entry's bytes appear in the archive as written,
        // which the DataFailsItsCrc case depends on. -X leaves out extra file attributes.
        std::string command = "cd " + source.Path("in") + " && zip -qX0 " + source.Path("Backup.zip");
        for (const std::string& name : names) {
            WriteFileText(source.Path("in/" + name), "new " + name);
            command += " " + name;
        }
        Shell(command);
        return source.Path("Backup.zip");
    }
    // Takes every entry ("*") into dir, with no exclusion.
    ZipStatus Unzip(const std::string& archive) { return UnzipFiles({archive, "", {"*"}, "", dir.Path()}); }

    TempFolder dir;
    TempFolder source;
};

// MASTER.DBF and TESTS1.NTX replace Master.dbf and tests1.ntx under the names already there.
// CABLE.DBF matches no file and is created with the archive's spelling. keep.txt is not in the
// archive and stays as it was.
TEST_F(UnzipFilesTest, EachEntryReplacesTheFileOfItsNameInAnyCaseKeepingSpellingAndPermissions)
{
    WriteFileText(dir.Path("Master.dbf"), "old master");
    WriteFileText(dir.Path("tests1.ntx"), "old index");
    WriteFileText(dir.Path("keep.txt"), "not in the archive");
    ::chmod(dir.Path("Master.dbf").c_str(), 0640);

    ZipStatus st = Unzip(InfoZip({"MASTER.DBF", "TESTS1.NTX", "CABLE.DBF"}));
    ASSERT_TRUE(st.ok()) << st.message();

    const std::map<std::string, std::string> expected = {{"Master.dbf", "new MASTER.DBF"},
                                                         {"tests1.ntx", "new TESTS1.NTX"},
                                                         {"CABLE.DBF", "new CABLE.DBF"},
                                                         {"keep.txt", "not in the archive"}};
    EXPECT_EQ(FolderSnapshot(dir.Path()), expected) << "one file per name, and no working folder left";
    // The 0640 mode of the replaced Master.dbf survives the replacement.
    EXPECT_EQ(fs::status(dir.Path("Master.dbf")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct ArchiveFault {
    const char* name;
    // Returns the archive's path; a case may write into the fixture's folders before returning it.
    std::function<std::string(UnzipFilesTest&)> archive;  // its path, made in the test's folders
    ZipFailure failure;
};

const ArchiveFault kArchiveFaults[] = {
    {"Missing", [](UnzipFilesTest&) { return std::string("/nonexistent/korv/Backup.zip"); },
     ZipFailure::MissingArchive},
    {"NotAnArchive",
     [](UnzipFilesTest& t) {
         WriteFileText(t.source.Path("Backup.zip"), std::string(200, 'x'));
         return t.source.Path("Backup.zip");
     },
     ZipFailure::NotAZip},
    {"CutShort",
     [](UnzipFilesTest& t) {
         std::string path = t.InfoZip({"MASTER.DBF", "TESTS.DBF"});
         // Cutting off the last 30 bytes takes away the end of the archive, where zip keeps its
         // central directory.
         fs::resize_file(path, fs::file_size(path) - 30);
         return path;
     },
     ZipFailure::CutShort},
    // Found only while the second entry is extracted, when the first is staged already.
    {"DataFailsItsCrc",
     [](UnzipFilesTest& t) {
         // CABLE.DBF comes first in the archive, so it is already staged when the damaged
         // MASTER.DBF is reached.
         std::string path = t.InfoZip({"CABLE.DBF", "MASTER.DBF"});
         std::string bytes = ReadFileText(path);
         const std::size_t at = bytes.find("new MASTER.DBF");
         if (at == std::string::npos) ADD_FAILURE() << "the data is not stored as it is";
         else bytes[at] = 'N';
         WriteFileText(path, bytes);
         return path;
     },
     ZipFailure::Damaged},
};

void PrintTo(const ArchiveFault& row, std::ostream* os) { *os << row.name; }

class UnzipFilesFault : public UnzipFilesTest, public testing::WithParamInterface<ArchiveFault> {};

TEST_P(UnzipFilesFault, ChangesNothing)
{
    WriteFileText(dir.Path("Master.dbf"), "old master");
    WriteFileText(dir.Path("Cable.dbf"), "old cable");
    const auto before = FolderSnapshot(dir.Path());
    const std::string archive = GetParam().archive(*this);

    ZipStatus st = Unzip(archive);
    EXPECT_EQ(st.failure(), GetParam().failure) << st.message();
    // Whatever the fault, both old files stay unchanged and nothing is added.
    EXPECT_EQ(FolderSnapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnzipFilesFault, testing::ValuesIn(kArchiveFaults),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(UnzipFilesTest, AFolderInTheWayOfAnEntryChangesNothing)
{
    WriteFileText(dir.Path("Master.dbf"), "old master");
    // This folder's name matches the entry CABLE.DBF in another letter case. MASTER.DBF could have
    // been replaced on its own, yet the whole restore is refused.
    fs::create_directory(dir.Path("cable.dbf"));
    const auto before = FolderSnapshot(dir.Path());
    ZipStatus st = Unzip(InfoZip({"MASTER.DBF", "CABLE.DBF"}));
    EXPECT_EQ(st.failure(), ZipFailure::Create) << st.message();
    EXPECT_EQ(FolderSnapshot(dir.Path()), before);
}

TEST_F(UnzipFilesTest, ARestoreCutShortEarlierIsFinishedBeforeTheNextOne)
{
    WriteFileText(dir.Path("Master.dbf"), "old master");
    // What a kill between two renames leaves: the plan, one file still staged.
    const std::string work = dir.Path(CStagedRestore::kFolderName);
    // The layout of a staged restore that was cut short: its working folder, with Tests.dbf still
    // staged under files.
    fs::create_directories(work + "/files");
    WriteFileText(work + "/files/Tests.dbf", "tests of the earlier restore");
    // Its Master.dbf was renamed into place already: the file there is the one the plan names.
    const auto seal = [](const std::string& path) {
        // A seal is the file's size and its checksum in hex, such as "10:1a2b". The 17 chars hold
        // up to 16 hex digits and the terminating NUL.
        const Result<FileSeal> s = SealOf(path);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(s->checksum));
        return std::to_string(s->size) + ":" + hex;
    };
    // Master.dbf's seal is taken from the file in place, which marks its rename as done;
    // Tests.dbf's seal is taken from the staged copy, which marks it as still to be moved.
    WriteFileText(work + "/plan", "korv-rename-plan 1\nMaster.dbf\tMaster.dbf\t-\t" + seal(dir.Path("Master.dbf")) +
                                      "\t-\nTests.dbf\tTests.dbf\t-\t" + seal(work + "/files/Tests.dbf") + "\t-\n");

    // The earlier restore is finished first, which moves Tests.dbf into place; then the archive's
    // MASTER.DBF replaces Master.dbf, and the working folder is gone.
    ASSERT_TRUE(Unzip(InfoZip({"MASTER.DBF"})).ok());
    const std::map<std::string, std::string> expected = {{"Master.dbf", "new MASTER.DBF"},
                                                         {"Tests.dbf", "tests of the earlier restore"}};
    EXPECT_EQ(FolderSnapshot(dir.Path()), expected);
}

}  // namespace

namespace {

// What a job told its progress, and a stop after `stopAfter` calls (0: never).
struct Watch {
    // The number of the call that returns false; with 2, the first call returns true and the
    // second returns false.
    int stopAfter = 0;
    std::vector<std::string> files;  // each file once, in the order first named
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;

    UnzipProgress Call()
    {
        return [this](const std::string& file, std::uint64_t bytes, std::uint64_t all) {
            // A name is added only when it differs from the last one added, and empty names are
            // skipped, so a file named over several calls in a row is listed once.
            if (!file.empty() && (files.empty() || files.back() != file)) files.push_back(file);
            done.push_back(bytes);
            total = all;
            // Each call's byte count goes into done, and total keeps the most recent overall size
            // reported.
            return stopAfter == 0 || static_cast<int>(done.size()) < stopAfter;
        };
    }
};

// Three files large enough that writing them takes several calls.
void FillLarge(const TempFolder& dir)
{
    for (const char* name : {"Cable.dbf", "Master.dbf", "Tests.dbf"}) {
        std::string bytes(300 * 1024, '\0');
        // The bytes depend on position and on the name's first letter, so the three files differ
        // from each other.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919 + name[0]) % 251);
        WriteFileText(dir.Path(name), bytes);
    }
}

TEST(ZipJobProgress, NamesEachFileInTurnAndCountsUpToTheWhole)
{
    // The same checks run once for a zip and once for an unzip.
    for (bool unzip : {false, true}) {
        SCOPED_TRACE(unzip ? "unzip" : "zip");
        TempFolder from, to;
        FillLarge(from);
        const std::string archive = to.Path("Backup.zip");
        Watch watch;
        // For the unzip pass, Info-ZIP writes an archive of all three files, compressed this time.
        if (unzip) Shell("cd " + from.Path() + " && zip -qX " + archive + " *");
        ZipJob job = unzip ? ZipJob{archive, "", {"*"}, "", to.Path()} : ZipJob{archive, from.Path(), kTablePatterns, "", ""};
        job.progress = watch.Call();
        ZipStatus st = unzip ? UnzipFiles(job) : ZipFiles(job);
        ASSERT_TRUE(st.ok()) << st.message();
        EXPECT_EQ(watch.files, (std::vector<std::string>{"Cable.dbf", "Master.dbf", "Tests.dbf"}));
        EXPECT_TRUE(std::is_sorted(watch.done.begin(), watch.done.end()));
        // The whole is the three files together: 3 × 307200 = 921600 bytes.
        EXPECT_EQ(watch.total, 3u * 300 * 1024);
        ASSERT_FALSE(watch.done.empty());
        // The last call reports the whole, so a count that stopped short fails here.
        EXPECT_EQ(watch.done.back(), watch.total);
    }
}

TEST(ZipJobProgress, AStopLeavesTheOldArchiveOrTheOldFiles)
{
    for (bool unzip : {false, true}) {
        SCOPED_TRACE(unzip ? "unzip" : "zip");
        TempFolder from, to;
        FillLarge(from);
        const std::string archive = to.Path("Backup.zip");
        if (unzip) {
            Shell("cd " + from.Path() + " && zip -qX " + archive + " *");
            WriteFileText(to.Path("Master.dbf"), "old master");
        } else {
            // For the zip pass, an old archive stands at the archive's path; a stop must leave it
            // exactly as it was.
            WriteFileText(archive, "the old archive");
        }
        const auto before = FolderSnapshot(to.Path());
        Watch watch;
        // Stops at the second progress call, while the job is still writing the first large file.
        watch.stopAfter = 2;
        ZipJob job = unzip ? ZipJob{archive, "", {"*"}, "", to.Path()} : ZipJob{archive, from.Path(), kTablePatterns, "", ""};
        job.progress = watch.Call();
        ZipStatus st = unzip ? UnzipFiles(job) : ZipFiles(job);
        EXPECT_EQ(st.failure(), ZipFailure::Cancelled) << st.message();
        // The snapshot is taken after the setup, so neither a half-written archive nor a partly
        // restored file may appear.
        EXPECT_EQ(FolderSnapshot(to.Path()), before) << "nothing replaced, nothing left behind";
    }
}

}  // namespace
