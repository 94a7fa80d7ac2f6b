// The table set: the files it names are the files a new folder holds, and the groups of tables
// the document walks by their owners are the groups the system names.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "database/TableSet.h"
#include "platform/Durability.h"

namespace {

using TableSetTest = DatabaseTest;

// A file the set misnames is synced out of its order, and missed by the restore's check and by
// the question before File New replaces table files.
TEST_F(TableSetTest, NamesEveryFileOfANewFolderAsItIsSpelled)
{
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) made.push_back(entry.path().filename());
    std::vector<std::string> named;
    for (const auto& place : FilesInSyncOrder()) named.insert(named.end(), place.begin(), place.end());
    std::sort(made.begin(), made.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, made);
}

TEST_F(TableSetTest, TheTablesUnderAJobOrATestAreTheirRowsTables)
{
    using enum TableId;
    struct Case {
        TableId top;
        std::vector<TableId> under;
    } cases[] = {
        {Master, {Master, Tests, SubTests, Wiremap, Results, Graph}},
        {Tests, {Tests, SubTests, Wiremap, Results, Graph}},
        {Cable, {Cable, CblLimit, CbleGrph}},
        {Customer, {Customer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SchemaOf(c.top).name);
        EXPECT_EQ(TablesUnder(c.top), c.under);
    }
}

// A table object hands the set's order to the durability unit, which knows no table: a pass cut
// anywhere has synced the rows before their owners, a memo file before its table, and an index
// file with its table.
TEST_F(TableSetTest, ASyncPassTakesTheFilesInTheSetsOrder)
{
    const char* inOrder[] = {"Results.dbf", "Wiremap.NTX", "Tests.dbt",  "Tests.dbf",
                             "Custmer.NTX", "Master.dbt",  "Master.dbf"};
    ASSERT_TRUE(durability::SyncListed().ok());
    for (std::size_t failAt = 1; failAt <= std::size(inOrder); ++failAt) {
        SCOPED_TRACE(failAt);
        for (const char* name : inOrder) durability::NoteWritten(dir.Path() + name);
        durability::InjectIoFailure(static_cast<int>(failAt));
        const Status st = durability::SyncListed();
        durability::InjectIoFailure(0);
        EXPECT_NE(st.message().find(std::string("/") + inOrder[failAt - 1]), std::string::npos) << st.message();
        EXPECT_TRUE(durability::SyncListed().ok());  // the failed one is synced again, and leaves
    }
}

}  // namespace
