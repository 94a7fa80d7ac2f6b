// The korvdb tool, judged by independent readers: python3-dbf reads the tables and Perl
// XBase::Index the index files of a new folder; a damaged or missing index is found and
// rebuilt.
#include <filesystem>
#include <sstream>
#include <string>

#include "DatabaseFixture.h"
#include "database/Tests.h"

namespace {

std::string Korvdb(const std::string& args, int* status = nullptr)
{
    std::string out;
    int rc = RunCommand(std::string(KORVDB_PATH) + " " + args + " 2>&1", &out);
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
    void AddTests()
    {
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

}  // namespace
