// Building the job tree from Master rows, and the tree's own rules for pictures, the
// wastebasket and searches.
#include <gtest/gtest.h>

#include "browse/JobTree.h"
#include "browse/JobTreeBuilder.h"
#include "browse/JobTreeDump.h"
#include "database/ProgramGlobals.h"
#include "seams/IJobTreeState.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"

namespace {

class JobTreeBuild : public testing::Test {
protected:
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};  // an empty error list
    FakeJobWindowDocument db;
    CJobTree tree;
};

TEST_F(JobTreeBuild, NestedJobsGetPicturesByTestsAndMarksByChildren)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("0000002", "0000001", "Wastebasket", "T");
    db.AddJob("0000003", "0000001", "Site A");
    db.AddJob("0000004", "0000003", "Floor 1");
    db.AddJob("0000005", "0000003", "Floor 2");
    db.AddJob("0000006", "0000004", "Room 101");
    db.AddTest("0000001", "0000004", "A01", "P01");
    db.AddTest("0000002", "0000002", "X", "Y");

    ASSERT_EQ(BuildJobTree(theGlobals, db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests\n"
              "  Site A [0000003] job +kids\n"
              "    Floor 1 [0000004] job+tests +kids\n"
              "      Room 101 [0000006] job\n"
              "    Floor 2 [0000005] job\n");
    EXPECT_EQ(tree.Wastebasket()->key, "0000002");
}

TEST_F(JobTreeBuild, TheLastWastebasketJobInsertedIsTheWastebasketNode)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("0000002", "0000001", "Wastebasket", "T");
    db.AddJob("0000003", "0000001", "Site");
    db.AddJob("0000004", "0000003", "Old bin", "T");

    ASSERT_EQ(BuildJobTree(theGlobals, db, tree), 0);
    EXPECT_EQ(tree.Wastebasket()->key, "0000004");
    EXPECT_EQ(tree.Wastebasket()->picture, JobPicture::WastebasketWithoutTests);
}

TEST_F(JobTreeBuild, JobsNotReachedFromTheRootAreShownUnderItAndNamed)
{
    // Site loops back to the root, Loop 1 and Loop 2 are each other's parents (Loop 2 with a
    // job of its own), Lost names a parent that is no job, and one row repeats the KeyNo of its
    // own parent: the walk ends, and no job, nor the tests it holds, is hidden.
    db.AddJob("0000001", "0000003", "KORV", "R");
    db.AddJob("0000003", "0000001", "Site");
    db.AddJob("0000004", "0000003", "Floor");
    db.AddJob("0000004", "0000004", "Floor again");
    db.AddJob("0000005", "0000006", "Loop 1");
    db.AddJob("0000006", "0000005", "Loop 2");
    db.AddJob("0000007", "0000006", "Room");
    db.AddJob("0000008", "0000099", "Lost");
    db.AddTest("0000001", "0000007", "A01", "B01");

    std::string damage;
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree, &damage), 0);
    EXPECT_EQ(DumpJobTree(tree),
              "KORV [0000001] job +kids\n"
              "  Site [0000003] job +kids\n"
              "    Floor [0000004] job\n"
              "  Loop 1 [0000005] job +kids\n"
              "    Loop 2 [0000006] job +kids\n"
              "      Room [0000007] job+tests\n"
              "  Lost [0000008] job\n");
    EXPECT_NE(damage.find("<" + std::to_string(ids::kJobsNotUnderRoot) + ">"), std::string::npos) << damage;
    EXPECT_EQ(damage.find("<" + std::to_string(ids::kNoRootJob) + ">"), std::string::npos) << damage;
    // The jobs placed under the root are named; those below them came along.
    for (const char* named : {"0000005  Loop 1", "0000008  Lost  (Parent 0000099)"})
        EXPECT_NE(damage.find(named), std::string::npos) << damage;
    EXPECT_EQ(damage.find("Room"), std::string::npos) << damage;
}

// A job row marked deleted whose tests are live would hide them: it stands under the root and is
// named; one without tests, or whose key a live row holds, is left out.
TEST_F(JobTreeBuild, DeletedJobsThatStillHoldTestsAreShownUnderTheRootAndNamed)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("0000003", "0000001", "Site");
    db.deletedJobs = {{"0000004", "0000003", "Old floor", "C"},
                      {"0000005", "0000003", "Gone", "C"},
                      {"0000003", "0000001", "Site before", "C"}};
    db.AddTest("0000001", "0000004", "A01", "B01");
    db.AddTest("0000002", "0000003", "A02", "B02");

    std::string damage;
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree, &damage), 0);
    EXPECT_EQ(DumpJobTree(tree),
              "KORV [0000001] job +kids\n"
              "  Site [0000003] job+tests\n"
              "  Old floor [0000004] job+tests\n");
    const std::string heading = "<" + std::to_string(ids::kDeletedJobsWithTests) + ">";
    EXPECT_NE(damage.find(heading + "\n0000004  Old floor"), std::string::npos) << damage;
    EXPECT_EQ(damage.find("Gone"), std::string::npos) << damage;
    EXPECT_EQ(damage.find("<" + std::to_string(ids::kJobsNotUnderRoot) + ">"), std::string::npos) << damage;
}

TEST_F(JobTreeBuild, AWholeTreeTellsNoDamage)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("0000002", "0000001", "Site");
    std::string damage = "left from before";
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree, &damage), 0);
    EXPECT_EQ(damage, "");
}

TEST_F(JobTreeBuild, RowsWithoutKeyAreSkipped)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("", "0000001", "Lost");
    db.AddJob("0000003", "0000001", "Kept");
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree), "KORV [0000001] job +kids\n  Kept [0000003] job\n");
}

TEST_F(JobTreeBuild, OnlyTheRootGivesOneNodeWithoutMark)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddTest("0000001", "0000001", "A", "B");
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree), "KORV [0000001] job+tests\n");
}

TEST_F(JobTreeBuild, AnEmptyTableFailsWithMessage391)
{
    EXPECT_EQ(BuildJobTree(theGlobals, db, tree), 1);
    EXPECT_TRUE(tree.TopLevel().empty());
    ASSERT_FALSE(theGlobals.m_ErrorList.Entries().empty());
    EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kTreeBuildFailed);
}

// A table that lost its root row (its rows deleted, say) still shows every job, under a root
// that stands in for the missing one, and says so.
TEST_F(JobTreeBuild, WithoutARootRowTheJobsStandUnderAStandInRoot)
{
    db.AddJob("0000002", "0000001", "Orphan");
    db.AddJob("0000003", "0000002", "Below it");
    std::string damage;
    ASSERT_EQ(BuildJobTree(theGlobals, db, tree, &damage), 0);
    EXPECT_EQ(DumpJobTree(tree),
              "0000001 [0000001] job +kids\n"
              "  Orphan [0000002] job +kids\n"
              "    Below it [0000003] job\n");
    EXPECT_NE(damage.find("<" + std::to_string(ids::kNoRootJob) + ">"), std::string::npos) << damage;
}

TEST(JobTreePictures, WastebasketTakesAnyNonzeroHasTestsValueOtherJobsOnlyOne)
{
    struct Case {
        bool wastebasket;
        int hasTests;
        JobPicture picture;
    };
    const Case cases[] = {
        {false, 0, JobPicture::JobWithoutTests},         {false, 1, JobPicture::JobWithTests},
        {false, 2, JobPicture::JobWithoutTests},         {true, 0, JobPicture::WastebasketWithoutTests},
        {true, 1, JobPicture::WastebasketWithTests},     {true, 2, JobPicture::WastebasketWithTests},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wastebasket << " " << c.hasTests);
        EXPECT_EQ(CJobTree::PictureForTests(c.wastebasket, c.hasTests), c.picture);
    }
}

TEST(JobTreeShape, WastebasketTestAndRemovalFollowTheTree)
{
    CJobTree tree;
    std::vector<JobNode*> root, kids, inBin;
    ASSERT_EQ(tree.InsertBatch(root, {{"0000001", "KORV", node_flags::kHasChildren}}, nullptr), 0);
    ASSERT_EQ(tree.InsertBatch(kids, {{"0000002", "Bin", node_flags::kWastebasket}, {"0000003", "Job", 0}}, root[0]), 0);
    ASSERT_EQ(tree.InsertBatch(inBin, {{"0000004", "Old", 0}}, kids[0]), 0);

    EXPECT_FALSE(tree.IsInWastebasket(root[0]));
    EXPECT_TRUE(tree.IsInWastebasket(kids[0]));
    EXPECT_TRUE(tree.IsInWastebasket(inBin[0]));
    EXPECT_FALSE(tree.IsInWastebasket(kids[1]));
    // A second top-level node is refused: the root stays the only one.
    std::vector<JobNode*> extra;
    EXPECT_EQ(tree.InsertBatch(extra, {{"0000009", "A", 0}, {"0000010", "B", 0}}, nullptr), 1);

    tree.Remove(kids[0]);
    EXPECT_EQ(tree.Wastebasket(), nullptr);
    EXPECT_EQ(DumpJobTree(tree), "KORV [0000001] job +kids\n  Job [0000003] job\n");
}

}  // namespace
