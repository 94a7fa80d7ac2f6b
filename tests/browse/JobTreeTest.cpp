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
#include "support/ScopedGlobals.h"

namespace {

class JobTreeBuild : public testing::Test {
protected:
    ScopedGlobals globals;  // an empty error list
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

    ASSERT_EQ(BuildJobTree(db, tree), 0);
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

    ASSERT_EQ(BuildJobTree(db, tree), 0);
    EXPECT_EQ(tree.Wastebasket()->key, "0000004");
    EXPECT_EQ(tree.Wastebasket()->picture, JobPicture::WastebasketWithoutTests);
}

TEST_F(JobTreeBuild, ParentLinksThatLoopEndAndShowThePlacedJobs)
{
    // Site loops back to the root, Loop 1 and Loop 2 are each other's parents, and one row
    // repeats the KeyNo of its own parent: the walk must end with every job it could place.
    db.AddJob("0000001", "0000003", "KORV", "R");
    db.AddJob("0000003", "0000001", "Site");
    db.AddJob("0000004", "0000003", "Floor");
    db.AddJob("0000004", "0000004", "Floor again");
    db.AddJob("0000005", "0000006", "Loop 1");
    db.AddJob("0000006", "0000005", "Loop 2");

    ASSERT_EQ(BuildJobTree(db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree),
              "KORV [0000001] job +kids\n"
              "  Site [0000003] job +kids\n"
              "    Floor [0000004] job\n");
    EXPECT_FALSE(theGlobals.m_ErrorList.Entries().empty());
}

TEST_F(JobTreeBuild, RowsWithoutKeyAreSkipped)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("", "0000001", "Lost");
    db.AddJob("0000003", "0000001", "Kept");
    ASSERT_EQ(BuildJobTree(db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree), "KORV [0000001] job +kids\n  Kept [0000003] job\n");
}

TEST_F(JobTreeBuild, OnlyTheRootGivesOneNodeWithoutMark)
{
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddTest("0000001", "0000001", "A", "B");
    ASSERT_EQ(BuildJobTree(db, tree), 0);
    EXPECT_EQ(DumpJobTree(tree), "KORV [0000001] job+tests\n");
}

TEST_F(JobTreeBuild, NoRootRowFailsWithMessage391)
{
    struct Case {
        const char* name;
        bool withOtherRow;
    };
    for (const Case c : {Case{"EmptyTable", false}, Case{"NoRootRow", true}}) {
        SCOPED_TRACE(c.name);
        theGlobals.m_ErrorList.DeleteAll();
        FakeJobWindowDocument noRoot;
        if (c.withOtherRow) noRoot.AddJob("0000002", "0000001", "Orphan");
        EXPECT_EQ(BuildJobTree(noRoot, tree), 1);
        EXPECT_TRUE(tree.TopLevel().empty());
        ASSERT_FALSE(theGlobals.m_ErrorList.Entries().empty());
        EXPECT_EQ(theGlobals.m_ErrorList.Entries().front().GetId(), ids::kTreeBuildFailed);
    }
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
