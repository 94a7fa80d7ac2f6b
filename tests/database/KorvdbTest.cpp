// The korvdb tool, judged by independent readers: python3-dbf reads the tables and Perl
// XBase::Index the index files of a new folder; a damaged or missing index is found and
// rebuilt.
#include <filesystem>
#include <functional>
#include <strings.h>
#include <sstream>
#include <string>

#include "DatabaseFixture.h"
#include "database/Master.h"
#include "database/Tests.h"

namespace {

std::string Korvdb(const std::string& args, int* status = nullptr, const std::string& env = "")
{
    std::string out;
    int rc = RunCommand(env + std::string(KORVDB_PATH) + " " + args + " 2>&1", &out);
    if (status) *status = rc;
    return out;
}

TEST(Korvdb, CreateWritesTheFolderLayoutAsIndependentReadersSeeIt)
{
    TempFolder dir;
    int status = -1;
    std::string out = Korvdb("create " + dir.Path(), &status);
    ASSERT_EQ(status, 0) << out;
    const std::string check = "/usr/bin/python3 " + SourceDir() + "/tests/database/peer_layout_check.py " +
                              dir.Path() + " " + SourceDir() + "/tests/fixtures/database/folder_layout.txt 2>&1";
    status = RunCommand(check, &out);
    EXPECT_EQ(status, 0) << out;
}

class KorvdbFolderTest : public DatabaseTest {
protected:
    // The root job 0000001 and its job 0000002: the owners of the tests added.
    void AddJobs()
    {
        UMaster master;
        ASSERT_EQ(master.OpenAt(dir.Path()), 0u);
        for (const auto& [key, parent] : {std::pair{"0000001", "0000000"}, std::pair{"0000002", "0000001"}}) {
            ASSERT_EQ(master.AppendRecord(), 0u);
            Set(master, "KeyNo", key);
            Set(master, "Parent", parent);
            Set(master, "Name", key);
            Commit(master);
        }
        ASSERT_EQ(master.Close(), 0);
    }
    // Three tests of the root job, the third deleted.
    void AddTests()
    {
        AddJobs();
        UTests tests;
        ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
        for (const char* from : {"b", "a", "c"}) {
            ASSERT_EQ(tests.AppendRecord(), 0u);
            Set(tests, "Parent", "0000001");
            Set(tests, "From", from);
            Commit(tests);
        }
        ASSERT_TRUE(tests.DeleteCurrent());
        ASSERT_EQ(tests.Close(), 0);
    }
};

TEST_F(KorvdbFolderTest, DumpListsRowsInTagOrderAndMarksDeletedRows)
{
    AddTests();
    int status = -1;
    const std::string out = Korvdb("dump " + dir.Path() + " tests TESTS2", &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(lines[0].substr(0, 16), "#\tKeyNo\tParent\tF");
    EXPECT_EQ(lines[1].substr(0, 20), "\t0000002\t0000001\ta\t\t");
    EXPECT_EQ(lines[2].substr(0, 20), "\t0000001\t0000001\tb\t\t");
    EXPECT_EQ(lines[3].substr(0, 21), "*\t0000003\t0000001\tc\t\t");
}

TEST_F(KorvdbFolderTest, CheckFindsAStaleIndexAndReindexMendsIt)
{
    AddTests();
    int status = -1;
    std::string out = Korvdb("check " + dir.Path(), &status);
    ASSERT_EQ(status, 0) << out;

    // An index from before the rows were added no longer agrees with the table.
    TempFolder fresh;
    ASSERT_EQ(Korvdb("create " + fresh.Path(), &status), "");
    std::filesystem::copy_file(fresh.Path("Tests1.NTX"), dir.Path("Tests1.NTX"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir.Path("Master2.NTX"));
    out = Korvdb("check " + dir.Path(), &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("Tests1.NTX"), std::string::npos) << out;
    EXPECT_NE(out.find("Master2.NTX: missing"), std::string::npos) << out;

    out = Korvdb("reindex " + dir.Path(), &status);
    ASSERT_EQ(status, 0) << out;
    out = Korvdb("check " + dir.Path(), &status);
    EXPECT_EQ(status, 0) << out;
}

TEST_F(KorvdbFolderTest, CheckWalksIndexesOfSeveralLevels)
{
    // 700 keys fill two levels of 58-key pages in the KEYNO tag, and three levels of 12-key
    // pages in the 64-byte From + To tag.
    AddJobs();
    UTests tests;
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(tests.AppendRecord(), 0u);
        Set(tests, "Parent", i % 2 ? "0000001" : "0000002");
        Set(tests, "From", "R" + std::to_string((i * 37) % 701));
        Commit(tests);
    }
    ASSERT_EQ(tests.Close(), 0);
    int status = -1;
    const std::string out = Korvdb("check " + dir.Path(), &status);
    EXPECT_EQ(status, 0) << out;
}

// Each damaged file is a problem line naming it and exit status 1; the folder is read in
// place and left as it was, and the work folder is gone afterwards whatever happened.
TEST_F(KorvdbFolderTest, CheckReportsDamagedFilesAndChangesNothing)
{
    AddTests();
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> damage;
        const char* line;  // the start of the problem line expected
    } cases[] = {
        {"index is a folder", "Tests1.NTX", [](const std::string& p) { fs::remove(p), fs::create_directory(p); }, "Tests1.NTX: "},
        {"index is /dev/zero", "Tests1.NTX", [](const std::string& p) { fs::remove(p), fs::create_symlink("/dev/zero", p); }, "Tests1.NTX: "},
        {"memo next free past the end", "Tests.dbt",
         [](const std::string& p) {
             std::string b = ReadFileText(p);
             b[3] = '\x40';
             WriteFileText(p, b);
         },
         "Tests.dbf: the engine cannot read it"},
        {"table cut inside a row", "Tests.dbf",
         [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 200); }, "Tests"},
    };
    const std::string file = [&] {
        std::string f;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            if (strcasecmp(e.path().filename().c_str(), "Tests.dbt") == 0) f = e.path().filename();
        return f;
    }();
    ASSERT_FALSE(file.empty());
    const auto good = FolderSnapshot(dir.Path());
    for (const Case& c : cases) {
        const std::string path = dir.Path(std::string(c.file) == "Tests.dbt" ? file : c.file);
        c.damage(path);
        const auto damaged = FolderSnapshot(dir.Path());
        TempFolder tmp;
        int status = -1;
        const std::string out = Korvdb("check " + dir.Path(), &status, "TMPDIR=" + tmp.Path() + " ");
        EXPECT_EQ(status, 1) << c.name << ": " << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(FolderSnapshot(dir.Path()), damaged) << c.name;
        EXPECT_TRUE(FolderSnapshot(tmp.Path()).empty()) << c.name << ": the work folder was left behind";
        fs::remove_all(path);
        WriteFileText(path, good.at(fs::path(path).filename()));
    }
}

}  // namespace
