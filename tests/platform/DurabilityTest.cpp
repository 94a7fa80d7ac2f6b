// The durability unit: what it syncs, in what order, what it keeps listed after a failure, and
// the changes it holds for a pass.
#include "platform/Durability.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// Writes a file and lists it, as the engine does for every file it writes.
void Written(const std::string& path, const std::string& text = "rows")
{
    WriteFileText(path, text);
    durability::NoteWritten(path);
}

class Durability : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(durability::SyncListed().ok()); }  // nothing left from before
    void TearDown() override
    {
        durability::InjectIoFailure(0);
        durability::InjectIoFailureFor("");
        durability::DropHeld(this);
        durability::SetSyncOrder({});
        (void)durability::SyncListed();
    }
    TempFolder dir;
};

// A cut in the middle of a pass keeps what was synced before it, so a pass takes the files in
// the order it was handed: here a table's rows before their owner, a memo file before its table.
// A file the order does not name goes first; a replacement made beside a named file (its name
// and a suffix) goes with it; letter case does not count. The n-th sync to fail names the n-th.
TEST_F(Durability, APassSyncsInTheOrderItWasHandedAndNamesTheFileThatFailed)
{
    durability::SetSyncOrder({{"Results.dbf"}, {"SubTests.dbf"}, {"Tests.dbt"}, {"Tests.dbf"}, {"Tests1.NTX"}, {"Master.dbf"}});
    const char* inOrder[] = {"notes.txt",   "Results.dbf", "SubTests.dbf", "Tests.dbt",
                             "TESTS.DBF",   "Tests.dbf.tmp12-0", "Tests1.NTX", "Master.dbf"};
    for (std::size_t failAt = 1; failAt <= std::size(inOrder); ++failAt) {
        SCOPED_TRACE(failAt);
        for (std::size_t i = std::size(inOrder); i-- > 0;) Written(dir.Path(inOrder[i]));
        durability::InjectIoFailure(static_cast<int>(failAt));
        const Status st = durability::SyncListed();
        durability::InjectIoFailure(0);
        ASSERT_FALSE(st.ok());
        EXPECT_NE(st.message().find(std::string("/") + inOrder[failAt - 1]), std::string::npos) << st.message();
        EXPECT_TRUE(durability::SyncListed().ok());  // the failed one is synced again, and leaves
        EXPECT_FALSE(durability::Pending());
    }
}

// A failed sync is told by its own pass; the file stays listed, even when its owner syncs it
// itself, and the next pass syncs it again without failing for the failure already told.
TEST_F(Durability, AFailedSyncIsToldOnceAndTheFileSyncedAgainByTheNextPass)
{
    Written(dir.Path("Tests.dbf"));
    durability::InjectIoFailureFor("/Tests.dbf");
    const Status failed = durability::SyncListed();
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.message().find("Tests.dbf"), std::string::npos) << failed.message();
    durability::InjectIoFailureFor("");
    durability::NoteSynced(dir.Path("Tests.dbf"));
    EXPECT_TRUE(durability::Pending()) << "a file whose sync failed left the list unsynced by a pass";
    EXPECT_TRUE(durability::SyncListed().ok()) << "the next pass failed again for a failure already told";
    EXPECT_FALSE(durability::Pending());
}

TEST_F(Durability, AFileWrittenAndDeletedBeforeThePassIsNoFailure)
{
    Written(dir.Path("gone.tmp"));
    std::filesystem::remove(dir.Path("gone.tmp"));
    EXPECT_TRUE(durability::SyncListed().ok());
}

// A held change (a test's own Status) is made only once a pass has synced what it vouches for,
// and what it writes is synced by a pass of its own. After a failed sync of its rows it is never
// made: a later sync that succeeds proves nothing of them.
TEST_F(Durability, AHeldChangeIsMadeAfterAPassThatSucceededAndNeverAfterOneThatFailed)
{
    durability::SetSyncOrder({{"SubTests.dbf"}, {"Tests.dbf"}});
    int made = 0;
    auto hold = [&] {
        Written(dir.Path("SubTests.dbf"));
        durability::Hold(this, dir.Path("Tests.dbf"), [&] {
            ++made;
            Written(dir.Path("Tests.dbf"), "status");
            return Status();
        });
    };
    hold();
    durability::InjectIoFailureFor("/SubTests.dbf");
    EXPECT_FALSE(durability::MakeDurable({}).ok());
    EXPECT_EQ(made, 0) << "made before its rows were on the disk";
    EXPECT_TRUE(durability::MakeDurable({}).ok()) << "the failed sync was told again";
    EXPECT_EQ(made, 0) << "made over rows whose sync failed";
    EXPECT_FALSE(durability::Pending());

    // Its rows synced, it is made, and its own write synced before the end.
    hold();
    durability::InjectIoFailureFor("/Tests.dbf");
    const Status st = durability::MakeDurable({});
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(st.ok()) << "the held change's own write was not synced";
}

// The held change is made once everything but the table it writes is synced: the rows it
// vouches for, the cable its test names, the memo file of its table; that table and its index
// files wait for the pass after it, so that each is synced once. A failure injected from inside
// the change hits only a file whose sync is still to come.
TEST_F(Durability, AHeldChangeComesAfterEverythingButItsOwnTable)
{
    const struct {
        const char* name;
        bool syncedBefore;
    } cases[] = {{"Results.dbf", true}, {"SubTests.dbf", true}, {"Tests.dbt", true}, {"Cable.dbf", true},
                 {"Master.dbf", true},  {"Tests.dbf", false},   {"Tests1.NTX", false}};
    durability::SetSyncOrder({{"Results.dbf"}, {"SubTests.dbf"}, {"Tests.dbt"}, {"Tests.dbf", "Tests1.NTX"}, {"Cable.dbf"}, {"Master.dbf"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : cases) Written(dir.Path(file.name));
        durability::Hold(this, dir.Path("Tests.dbf"), [&c] {
            durability::InjectIoFailureFor(std::string("/") + c.name);
            return Status();
        });
        EXPECT_EQ(durability::MakeDurable({}).ok(), c.syncedBefore);
        durability::InjectIoFailureFor("");
        ASSERT_TRUE(durability::SyncListed().ok());  // a failed one is synced again, and leaves
    }
}

// One held change that fails (its write refused) stays held, and the ones after it are still
// made. Its failure is told once: tried again at each later MakeDurable, it fails none of them,
// and is made once its write goes through. Dropping it, or stopping at it, would leave its test
// and every later one unfinished; failing every later MakeDurable for it would refuse every
// later command.
TEST_F(Durability, AHeldChangeThatFailsStaysHeldIsToldOnceAndNeverStopsTheOthers)
{
    const std::string first = dir.Path("first"), second = dir.Path("second");
    for (const std::string& path : {first, second})
        durability::Hold(this, path, [path] { return durability::ReplaceFile(path, "made"); });
    durability::InjectIoFailureFor("/first");
    const Status told = durability::MakeDurable({});
    EXPECT_FALSE(told.ok()) << "a held change that failed is told";
    EXPECT_NE(told.message().find("/first"), std::string::npos) << told.message();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(ReadFileText(second), "made") << "the change after the failed one was not made";
    EXPECT_TRUE(durability::Pending()) << "the failed change is no longer held";

    durability::InjectIoFailureFor("/first");
    EXPECT_TRUE(durability::MakeDurable({}).ok()) << "the same failure told again";
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(durability::Pending());

    EXPECT_TRUE(durability::MakeDurable({}).ok());
    EXPECT_EQ(ReadFileText(first), "made");
    EXPECT_FALSE(durability::Pending());
}

// A folder opened lets go of what another left listed: a sync that failed there (a drive
// pulled out) fails no command of the new folder, while its own failed files are synced again.
TEST_F(Durability, WhatAnotherFolderLeftListedIsLetGoWhenAFolderOpens)
{
    TempFolder other;
    Written(dir.Path("Tests.dbf"));
    durability::InjectIoFailureFor("/Tests.dbf");
    EXPECT_FALSE(durability::SyncListed().ok());
    Written(dir.Path("Master.dbf"));  // listed, never synced

    durability::LetGoOutside(other.Path());
    Written(other.Path("Master.dbf"));
    EXPECT_TRUE(durability::SyncListed().ok()) << "another folder's failed sync was told in this one";
    EXPECT_FALSE(durability::Pending());

    Written(other.Path("Tests.dbf"));
    durability::InjectIoFailureFor(other.Path("Tests.dbf"));
    EXPECT_FALSE(durability::SyncListed().ok());
    durability::LetGoOutside(other.Path());
    EXPECT_TRUE(durability::Pending()) << "the open folder's own failed file was let go unsynced";
    EXPECT_TRUE(durability::SyncListed().ok());
}

}  // namespace
