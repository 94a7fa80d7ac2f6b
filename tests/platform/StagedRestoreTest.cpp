// The staged replacement of a folder's files: whatever change a kill stops at, the next
// Recover leaves the folder wholly as it was or wholly replaced, never a mix.
#include "platform/StagedRestore.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The folder before: three files, one of them to be replaced under another spelling.
const Files kOld = {{"Master.dbf", "old master"}, {"Tests.dbf", "old tests"}, {"keep.txt", "kept"}};
// The staged files under the names they came with, and the folder once they are in place.
const Files kStaged = {{"MASTER.DBF", "new master"}, {"Tests.dbf", "new tests"}, {"Cable.dbf", "new cable"}};
const Files kNew = {{"Master.dbf", "new master"}, {"Tests.dbf", "new tests"}, {"Cable.dbf", "new cable"},
                    {"keep.txt", "kept"}};

void Fill(const TempFolder& dir, const Files& files)
{
    for (const auto& [name, text] : files) WriteFileText(dir.Path(name), text);
}

// A whole restore that ends in Keep or in Undo, stopped at every change in turn: Recover
// leaves the old files or the new ones, and says which.
void KillAtEveryChange(bool keep)
{
    bool completed = false;
    for (int stopAt = 1; !completed && stopAt < 200; ++stopAt) {
        SCOPED_TRACE("stopped at change " + std::to_string(stopAt));
        TempFolder dir;
        Fill(dir, kOld);
        durability::InjectIoFailure(stopAt, durability::kEveryLater);
        Result<CStagedRestore> work = CStagedRestore::Begin(dir.Path());
        std::vector<std::string> names;
        if (work.ok()) {
            for (const auto& [name, text] : kStaged) {
                WriteFileText(work->StagedPath(name), text);
                names.push_back(name);
            }
            if (work->Commit(names).ok())
                completed = (keep ? CStagedRestore::Keep(dir.Path()) : CStagedRestore::Undo(dir.Path())).ok();
        }
        durability::InjectIoFailure(0);  // the process is gone; the next one starts

        Result<CStagedRestore::Outcome> recovered = CStagedRestore::Recover(dir.Path());
        ASSERT_TRUE(recovered.ok()) << recovered.status().message();
        const Files after = FolderSnapshot(dir.Path());
        // Nothing to tell once the outcome was in place: the owner has told it.
        const Files told = *recovered == CStagedRestore::Outcome::Finished ? kNew
                           : *recovered == CStagedRestore::Outcome::Undone ? kOld
                           : keep && work.ok()                             ? kNew
                                                                           : kOld;
        EXPECT_EQ(after, told) << "a mix of old and new files, the working folder left, or the wrong notice";
        if (completed) {
            EXPECT_EQ(*recovered, CStagedRestore::Outcome::Nothing) << "told twice";
        }
    }
    EXPECT_TRUE(completed) << "the restore never completed";
}

// The old tables' durable point says nothing of the restored ones: it is gone before any of
// them is in place.
TEST(StagedRestore, TheDurablePointOfTheTablesReplacedGoesBeforeThem)
{
    TempFolder dir;
    Fill(dir, kOld);
    ASSERT_TRUE(durability::RecordPoint(dir.Path(), {{"Tests.dbf", 1}}).ok());
    Result<CStagedRestore> work = CStagedRestore::Begin(dir.Path());
    ASSERT_TRUE(work.ok()) << work.status().message();
    WriteFileText(work->StagedPath("Tests.dbf"), "new tests with more rows");
    ASSERT_TRUE(work->Commit({"Tests.dbf"}).ok());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::None);
    ASSERT_TRUE(CStagedRestore::Keep(dir.Path()).ok());
}

TEST(StagedRestore, AKillAtAnyChangeOfARestoreKeptLeavesTheOldFilesOrTheNewOnesAndSaysWhich)
{
    KillAtEveryChange(true);
}

TEST(StagedRestore, AKillAtAnyChangeOfARestoreUndoneLeavesTheOldFilesOrTheNewOnesAndSaysWhich)
{
    KillAtEveryChange(false);
}

// A disk without hard links (a FAT stick refuses them with EPERM) keeps each file replaced by a
// copy for the undo. The plan counts on that copy: it is synced before anything after it, and a
// copy the system cannot sync fails the restore, which leaves the folder as it was.
TEST(StagedRestore, OnADiskWithoutLinksTheCopyKeptForAnUndoIsSyncedBeforeThePlan)
{
    // The changes of a one-file restore, in order: the working folder and its two folders, the
    // staged file's permissions, then the link of the file it replaces.
    constexpr int kLink = 5;
    for (int refused : {1, 2}) {  // the link alone; the link and the change after it
        SCOPED_TRACE(refused);
        TempFolder dir;
        Fill(dir, kOld);
        durability::InjectIoFailure(kLink, refused, EPERM);
        Result<CStagedRestore> work = CStagedRestore::Begin(dir.Path());
        ASSERT_TRUE(work.ok()) << work.status().message();
        WriteFileText(work->StagedPath("Tests.dbf"), "new tests");
        const Status st = work->Commit({"Tests.dbf"});
        durability::InjectIoFailure(0);
        if (refused == 1) {
            ASSERT_TRUE(st.ok()) << st.message();
            ASSERT_TRUE(CStagedRestore::Undo(dir.Path()).ok());
        } else {
            EXPECT_NE(st.message().find("sync " + dir.Path(CStagedRestore::kFolderName) + "/old/Tests.dbf"), std::string::npos)
                << st.message();
        }
        EXPECT_EQ(FolderSnapshot(dir.Path()), kOld);
    }
}

struct LeftBehind {
    const char* name;
    Files work;  // inside the working folder
    Files after;
    Errc recovered;
};
const LeftBehind kLeftBehind[] = {
    // Killed while staging: nothing in the folder was touched yet.
    {"NoPlan", {{"files/Master.dbf", "half"}}, kOld, Errc::Ok},
    {"PlanStillBeingWritten", {{"files/Master.dbf", "new"}, {"plan.tmp1-1", "korv-rename-plan 1\nMast"}}, kOld,
     Errc::Ok},
    // A plan is complete or absent; one that does not parse is not guessed at.
    {"DamagedPlan", {{"files/Master.dbf", "new"}, {"plan", "korv-rename-plan 1\nMaster.dbf Master.dbf\n"}}, {},
     Errc::BadFormat},
    {"PlanNamingAFileOutside",
     {{"files/Master.dbf", "new"}, {"plan", "korv-rename-plan 1\nMaster.dbf\t../Master.dbf\t-\t3:1\t-\n"}}, {},
     Errc::BadFormat},
    // The new file is no longer staged, and the file in its place is not it: nothing proves the
    // rename was made, and the old file is not kept to put back.
    {"RenameThatNothingProves",
     {{"plan", "korv-rename-plan 1\nMaster.dbf\tMaster.dbf\t-\t3:1\t10:2\n"}}, {}, Errc::Exists},
};

void PrintTo(const LeftBehind& row, std::ostream* os) { *os << row.name; }

class StagedRestoreLeftBehind : public testing::TestWithParam<LeftBehind> {};

TEST_P(StagedRestoreLeftBehind, RecoverRollsBackOrRefuses)
{
    TempFolder dir;
    Fill(dir, kOld);
    const std::string work = dir.Path(CStagedRestore::kFolderName) + "/";
    fs::create_directories(work + "files");
    for (const auto& [name, text] : GetParam().work) WriteFileText(work + name, text);
    const Files before = FolderSnapshot(dir.Path());

    Status st = CStagedRestore::Recover(dir.Path()).status();
    EXPECT_EQ(st.code(), GetParam().recovered) << st.message();
    EXPECT_EQ(FolderSnapshot(dir.Path()), st.ok() ? GetParam().after : before);
}

INSTANTIATE_TEST_SUITE_P(Cases, StagedRestoreLeftBehind, testing::ValuesIn(kLeftBehind),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StagedRestore, AFileInPlaceOfTheWorkingFolderIsNotTakenForOne)
{
    TempFolder dir;
    WriteFileText(dir.Path(CStagedRestore::kFolderName), "a file of the user's");
    EXPECT_EQ(CStagedRestore::Recover(dir.Path()).status().code(), Errc::Exists);
    EXPECT_EQ(CStagedRestore::Begin(dir.Path()).status().code(), Errc::Exists);
    EXPECT_EQ(ReadFileText(dir.Path(CStagedRestore::kFolderName)), "a file of the user's");
}

}  // namespace
