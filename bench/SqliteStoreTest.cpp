// The benchmark's yardstick must do the work our tables do: its duplicate check finds a stored
// test of the same job and cable run, whatever the letter case of the labels, and nothing else;
// its job tree read, like our open's, reaches every job.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "SqliteStore.h"
#include "support/TestSupport.h"

namespace {

TEST(SqliteYardstick, DuplicateCheckFindsTheStoredTestsOfTheJobOnly)
{
    TempFolder dir;
    CSqliteStore store;
    ASSERT_TRUE(store.Create(dir.Path("bench.sqlite")));
    const std::string root = store.AddJob("Root", "0000000");
    const std::string job = store.AddJob("Floor 1", root), other = store.AddJob("Floor 2", root);
    for (int n = 0; n < 3; ++n) {
        UploadTest u = MakeUpload(job, "Site", n);
        ASSERT_FALSE(store.Store(u, false).empty());
    }
    struct Case {
        const char* name;
        std::string job;
        const char* site;
        bool duplicate;
    } cases[] = {{"StoredAgain", job, "Site", true},
                 {"LabelsInAnotherCase", job, "SITE", true},
                 {"AnotherJob", other, "Site", false},
                 {"AnotherCableRun", job, "Elsewhere", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UploadTest again = MakeUpload(c.job, c.site, 1);
        EXPECT_EQ(store.Store(again, false).empty(), c.duplicate);
    }
    store.Close();
}

TEST(SqliteYardstick, JobTreeReadFindsTheJobsHoldingTestsAtEveryDepth)
{
    TempFolder dir;
    CSqliteStore store;
    ASSERT_TRUE(store.Create(dir.Path("bench.sqlite")));
    const std::string root = store.AddJob("Root", "0000000");
    const std::string floor = store.AddJob("Floor 1", root), room = store.AddJob("Room 7", floor);
    (void)store.AddJob("Floor 2", root);
    for (const std::string& job : {floor, room}) {
        UploadTest u = MakeUpload(job, "Site", 0);
        ASSERT_FALSE(store.Store(u, false).empty());
    }
    EXPECT_EQ(store.ReadJobTree(), 2);
    store.Close();
}

TEST(SqliteYardstick, RefusesATestOnceItsSubTestKeysWouldNeedAnEighthDigit)
{
    // As our tables do: "10000000" sorts before "9999999" and would be handed out again.
    TempFolder dir;
    const std::string path = dir.Path("bench.sqlite");
    CSqliteStore store;
    ASSERT_TRUE(store.Create(path));
    const std::string job = store.AddJob("Floor 1", store.AddJob("Root", "0000000"));
    UploadTest first = MakeUpload(job, "Site", 0);
    ASSERT_FALSE(store.Store(first, false).empty());
    store.Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE SubTests SET KeyNo = '9999999' WHERE rowid = (SELECT max(rowid) FROM SubTests)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    ASSERT_TRUE(store.Open(path));
    UploadTest next = MakeUpload(job, "Site", 1);
    EXPECT_TRUE(store.Store(next, false).empty());
    store.Close();
}

}  // namespace
