// What a process killed in the middle of a write leaves behind, removed when the folder opens:
// rows of appends cut off before their fields, and the engine's temporary files.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

// The texts of the error list's entries for the cleaning, newest first.
std::vector<std::string> CleaningEntries()
{
    std::vector<std::string> out;
    for (const CError& e : theGlobals.m_ErrorList.Entries())
        if (e.GetId() == ids::kCutWritesCleaned) out.push_back(e.GetText());
    return out;
}

// A process id that no process has any more.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DocumentTest, RowsOfCutAppendsAreDeletedAtOpenAndTheTablesStayWritable)
{
    Receive(rootKey, "KORV");
    ASSERT_FALSE(StoreUpload(MakeTest(rootKey, "A01", "B01")).empty());
    // Each append writes its row with the key alone; the process dies before the fields follow.
    CSchemaTable* cut[] = {&doc.GetTestsTable(), &doc.GetSubTestsTable(), &doc.GetResultsTable(),
                           &doc.GetCustomerTable(), &doc.GetMasterTable()};
    for (CSchemaTable* table : cut) ASSERT_EQ(table->AppendRecord(), 0u) << table->Name();
    ASSERT_TRUE(doc.ReopenTables());
    ASSERT_TRUE(doc.ReopenTables());
    const std::vector<std::string> entries = CleaningEntries();
    ASSERT_EQ(entries.size(), 1u) << "one line for the open that cleaned, none for the next";
    EXPECT_NE(entries[0].find("Tests 1, SubTests 1, Results 1, Customer 1"), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find("Master 1"), std::string::npos) << entries[0];

    for (const char* table : {"Tests", "SubTests", "Results", "Customer", "Master"}) {
        SCOPED_TRACE(table);
        for (const DumpedRow& row : LiveRows(table)) {
            const std::string owner = row.fields.count("Parent") ? row.fields.at("Parent") : row.fields.at("Name");
            EXPECT_NE(owner, "") << "a row holding only its key is left";
        }
    }
    EXPECT_EQ(LiveRows("Tests").size(), 1u);
    ASSERT_TRUE(doc.OpenTables());

    // A blank name left in the unique Name tag would refuse every new customer.
    CCustomerRecord acme{};
    acme[rec::CusName] = "Acme";
    EXPECT_FALSE(doc.SaveCustomer(acme, "").empty());
    EXPECT_FALSE(MakeJob("Site", rootKey).empty());
    EXPECT_EQ(CheckFolder(), "");
}

// A power cut keeps the writes made since the last sync in any order: the last test's rows
// may reach the disk without its Tests row. Left, they would be taken by the next test given
// the same key; the open removes them and says so, and leaves the whole tests alone.
TEST_F(DocumentTest, LastRowsWhoseOwnerIsMissingAreDeletedAtOpen)
{
    Receive(rootKey, "KORV");
    const std::string kept = StoreUpload(MakeTest(rootKey, "A01", "B01"));
    const std::string lost = StoreUpload(MakeTest(rootKey, "A02", "B02", "20240305", "10:16:00"), 2, 3);
    ASSERT_FALSE(kept.empty() || lost.empty());
    CSchemaTable& tests = doc.GetTestsTable();
    tests.SelectTag(tests.FirstTag());  // KeyNo
    ASSERT_TRUE(tests.SeekExact(lost));
    ASSERT_TRUE(tests.DeleteCurrent());
    ASSERT_EQ(tests.Unlock(), 0u);
    ASSERT_TRUE(doc.ReopenTables());

    const std::vector<std::string> entries = CleaningEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("SubTests 2, Wiremap 1, Results 6"), std::string::npos) << entries[0];
    for (const char* table : {"SubTests", "Wiremap"})
        for (const DumpedRow& row : LiveRows(table)) EXPECT_EQ(row.fields.at("Parent"), kept) << table;
    EXPECT_EQ(LiveRows("Results").size(), 4u) << "the kept test's two sub-tests of two rows each";
    ASSERT_TRUE(doc.OpenTables());
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(DocumentTest, TemporaryFilesOfAGoneProcessAreRemovedAtOpen)
{
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getppid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    const Leftover files[] = {
        {"Tests.NTX.tmp" + gone + "-0", true},
        {"Master.dbf.tmp" + gone + "-12", true},
        {"master.dbt.tmp" + std::to_string(::getpid()) + "-3", true},  // this process's own
        {"SubTests.NTX.tmp" + alive + "-1", false},                     // another writer's work
        {"notes.txt.tmp" + gone + "-0", false},                         // not beside a table
        {"Tests.NTX.tmp" + gone, false},                                // not a name of ours
    };
    ASSERT_TRUE(doc.CloseTables());
    for (const Leftover& f : files) std::ofstream(dir.Path(f.name)) << "half";
    ASSERT_TRUE(doc.OpenTables());
    for (const Leftover& f : files)
        EXPECT_EQ(access(dir.Path(f.name).c_str(), F_OK) != 0, f.removed) << f.name;
    const std::vector<std::string> entries = CleaningEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("3 temporary files; rows: none"), std::string::npos) << entries[0];
}

}  // namespace
