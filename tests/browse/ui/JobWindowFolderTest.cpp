// The job window over a real database folder, made through the table classes and the
// document's row writers: the tree as built from Master, the grid from Tests, the
// document's row keys and test count, a rebuild, and Parent links that loop.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "JobTreeDump.h"
#include "browse/DocumentJobWindow.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "core/DocReportSource.h"
#include "database/StringHelpers.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"
#include "support/GridKeys.h"
#include "support/JobTreeView.h"

namespace {

// Fixture over a real folder: Site A (0000003) under the root, with Job B (0000004) and Floor 2
// (0000005). Job B holds three tests and the wastebasket (0000002) holds one. The frame is not
// built in SetUp, so a test can change Master rows or the wastebasket policy before it calls Open.
class JobWindowOnFolder : public DocumentTest {
protected:
    void SetUp() override
    {
        // Texts the grid is expected to show: the Length column's "N/A" and the unit suffixes in
        // both unit systems.
        strings.texts = {{ids::kLengthSubTest, "Length"}, {ids::kUnitFeet, "ft"}, {ids::kUnitMetres, "m"},
                         {ids::kGridNoLength, "N/A"}, {207, "Autotest"}};
        site = MakeJob("Site A", rootKey);
        jobB = MakeJob("Job B", site);
        floor2 = MakeJob("Floor 2", site);
        // One cable row that every test below points at, which is why the Cable column reads "CAT
        // 6" on each row; an empty key means the save failed, and the ASSERT ends SetUp there.
        CCableRecord cable{};
        cable[rec::CabName] = "CAT 6";
        cableKey = doc.Tests().SaveCable(cable, "");
        ASSERT_FALSE(cableKey.empty());
        // Stored out of order and in mixed case: the grid lists them by From, then To.
        Test(jobB, "b2", "P1", "10.04");
        Test(jobB, "A1", "P9", "55");
        // An empty length writes no Length sub-test, so this row's Length cell shows "N/A m".
        Test(jobB, "B1", "P2", "");
        // A test parented to the wastebasket, which gives the bin its "+tests" mark in the dump.
        Test(wasteKey, "old", "old", "1");
        // Metres are the starting units; the first test switches to feet later to check the grid
        // reformats.
        window.SetOptions({UNITS_METERS, "Arial", 8, 400});
    }
    void TearDown() override { frame.reset(); }

    // A measured test; `metres` empty: no length sub-test.
    std::string Test(const std::string& job, const std::string& from, const std::string& to, const std::string& metres)
    {
        CTestRecord t = MakeTest(job, from, to);
        t[rec::TestCableKey] = cableKey;
        const std::string key = doc.Tests().SaveTest(t, "");
        EXPECT_FALSE(key.empty()) << from;
        // A length is stored as a chain: the sub-test's SubParent is the test key, and the
        // result's ResParent is the key SaveSubTest returns. The metre text goes in ResColData1.
        if (!metres.empty()) {
            CSubTestRecord sub{};
            sub[rec::SubParent] = key;
            sub[rec::SubName] = "Length";
            sub[rec::SubResult] = "P";
            CResultRecord res{};
            res[rec::ResParent] = doc.Tests().SaveSubTest(sub, "");
            res[rec::ResName] = "Length";
            res[rec::ResColData1] = metres;
            EXPECT_TRUE(doc.Tests().AddResults(res));
        }
        return key;
    }
    void Open()
    {
        // The tree is read from Master when the frame is built, so any row written after Open is
        // not seen until a rebuild.
        frame = std::make_unique<CMasterFrame>(theGlobals, window, nullptr);
        frame->resize(900, 400);
        frame->show();
    }
    CJobTreeState& State() { return frame->TreeState(); }
    JobNode* Node(const std::string& key)
    {
        // EXPECT rather than ASSERT, so the test continues after a miss; a caller that
        // dereferences the null result will crash.
        JobNode* node = State().FindNodeByKey(key);
        EXPECT_NE(node, nullptr) << key;
        return node;
    }
    void Click(const std::string& key)
    {
        // The parent's branch is opened first so the job's row is visible and can be clicked; the
        // job must have a parent node.
        frame->TreePane().ExpandJob(Node(key)->parent->key, true);
        ClickJob(JobTreeView(frame.get()), key);
    }
    std::vector<std::string> GridKeys()
    {
        std::vector<std::string> keys;
        const CTestGridState& grid = frame->GridState();
        for (int r = 0; r < grid.GetRowCount(); ++r) keys.push_back(grid.GetRowKey(r));
        return keys;
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        // Each row's text is read through the model's display data, which is what the pane shows.
        for (int r = 0; r < frame->GridState().GetRowCount(); ++r)
            texts.push_back(frame->GridPane().model()->index(r, column).data().toString().toStdString());
        return texts;
    }

    // Built on the base fixture's document; frame is declared after it, so the frame is destroyed
    // first.
    CDocumentJobWindow window{doc, nullptr};
    std::unique_ptr<CMasterFrame> frame;
    std::string site, jobB, floor2, cableKey;
};

TEST_F(JobWindowOnFolder, TreeFromMasterAndTestsOfTheChosenJobInFromToOrder)
{
    Open();
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests\n"
              "  Site A [0000003] job +kids\n"
              "    Job B [0000004] job+tests\n"
              "    Floor 2 [0000005] job\n");
    EXPECT_EQ(doc.Views().JobTree(), &State());
    EXPECT_EQ(doc.Views().TestGrid(), &frame->GridState());

    Click(jobB);
    // Rows come back sorted by From, not in the order they were stored; lowercase b2 comes last.
    EXPECT_EQ(Column(grid_col::kFrom), (std::vector<std::string>{"A1", "B1", "b2"}));
    // Lengths show one decimal in metres: "10.04" becomes 10.0 and "55" becomes 55.0. The row
    // without a sub-test shows N/A with the unit.
    EXPECT_EQ(Column(grid_col::kLength), (std::vector<std::string>{"55.0 m", "N/A m", "10.0 m"}));
    EXPECT_EQ(Column(grid_col::kCable), (std::vector<std::string>(3, "CAT 6")));
    EXPECT_EQ(Column(grid_col::kType), (std::vector<std::string>(3, "Autotest")));
    // The report source lists the same keys in the same order as the grid's rows.
    EXPECT_EQ(KeysInGrid(CDocReportSource(doc)), GridKeys());
    EXPECT_EQ(doc.Views().GetTestCount(), 3);

    window.SetOptions({UNITS_FEET, "Arial", 8, 400});
    // RefreshGrid returns the rows it shows; a change of units alone reformats them in place.
    EXPECT_EQ(doc.Views().RefreshGrid(), 3);
    // 55 m × 3.28084 ≈ 180.45 ft. The expected 32.81 ft is 10.0 × 3.28084, whereas 10.04 m would
    // give 32.94, so feet are expected from the rounded metre value.
    EXPECT_EQ(Column(grid_col::kLength), (std::vector<std::string>{"180.45 ft", "N/A ft", "32.81 ft"}));

    Click(floor2);
    EXPECT_TRUE(GridKeys().empty());
    // Choosing a job with no tests empties the grid, the report source and the document's count
    // alike.
    EXPECT_EQ(CDocReportSource(doc).GridRowCount(), 0);
    EXPECT_EQ(doc.Views().GetTestCount(), 0);
}

TEST_F(JobWindowOnFolder, RebuildKeepsTheCurrentJobAndShowsNewJobs)
{
    Open();
    Click(jobB);
    const std::string added = MakeJob("Floor 3", site);
    // A rebuild returns 0 here, keeps Job B current and picks up the job added after the frame was
    // built.
    EXPECT_EQ(doc.Views().RebuildTree(), 0);
    std::string key;
    ASSERT_TRUE(doc.Views().GetCurrentJobKey(key));
    EXPECT_EQ(key, jobB);
    EXPECT_NE(Node(added), nullptr);
    EXPECT_EQ(doc.Views().RefreshGrid(), 3);
}

TEST_F(JobWindowOnFolder, ParentLinksThatLoopBackToTheRootEndWithThePlacedJobs)
{
    CMasterRecord rootRow{};
    // Master now loops: root → Site A → Job B → root. The built tree is expected to equal the
    // unlooped one, with the root still at the top.
    rootRow[rec::MasParent] = jobB;  // the root now hangs below its own grandchild
    rootRow[rec::MasName] = "KORV";
    rootRow[rec::MasType] = "R";
    ASSERT_EQ(doc.Jobs().SaveJob(rootRow, rootKey), rootKey);
    Open();
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests\n"
              "  Site A [0000003] job +kids\n"
              "    Job B [0000004] job+tests\n"
              "    Floor 2 [0000005] job\n");
    Click(jobB);
    EXPECT_EQ(doc.Views().GetTestCount(), 3);
}

TEST_F(JobWindowOnFolder, DeletedJobGoesToTheWastebasketThenForGoodWithItsTests)
{
    Open();
    std::string test;
    {
        // The comma operator clicks Job B first, then reads the grid it filled.
        std::vector<std::string> keys = (Click(jobB), GridKeys());
        ASSERT_EQ(keys.size(), 3u);
        test = keys.front();
    }
    State().SelectAll(false);
    State().SetCurrentNode(Node(site));
    // The first delete of Site A asks, and Yes moves only Site A under the wastebasket; Job B
    // keeps Site A as its Parent, so the branch moves whole.
    ui.answers = {mb::kIdYes};
    frame->TreePane().OnCommand(cmd::kDelete);
    CMasterRecord row{};
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(row, site));
    EXPECT_EQ(row[rec::MasParent], wasteKey);
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(row, jobB));
    EXPECT_EQ(row[rec::MasParent], site);
    EXPECT_TRUE(State().IsInWastebasket(Node(jobB)));

    // Inside the wastebasket, with confirmation off: for good, without a question.
    window.Wastebasket().m_bConfirm = false;
    State().SetCurrentNode(Node(rootKey));
    frame->TreePane().ExpandJob(wasteKey, true);
    frame->TreePane().ExpandJob(site, true);
    // Job B now lies inside the wastebasket, so its delete removes the job row and its tests for
    // good.
    State().SelectNode(Node(jobB), true);
    ui.messages.clear();
    frame->TreePane().OnCommand(cmd::kDelete);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(doc.Tables().Get<UMaster>().ReadNode(row, jobB));
    CTestRecord gone{};
    EXPECT_FALSE(doc.Tables().Get<UTests>().ReadRecord(gone, test));
    // Site A had two children; only Job B went.
    EXPECT_EQ(Node(site)->children.size(), 1u);  // Floor 2 stays
}

TEST_F(JobWindowOnFolder, TheRefusedWastebasketJobStaysAndSaysWhy)
{
    window.Wastebasket().m_bDeleteDirectly = true;
    Open();
    State().SetCurrentNode(Node(wasteKey));
    // The wastebasket job is refused even with direct deletion on: one message with the stop icon,
    // and the node stays the tree's wastebasket.
    EXPECT_FALSE(frame->TreePane().DeleteNode(Node(wasteKey)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].flags & mb::kIconMask, mb::kIconStop);
    EXPECT_EQ(Node(wasteKey), State().GetWastebasketNode());
}

TEST_F(JobWindowOnFolder, MovedTestsTakeTheNewParentAndLeaveTheGrid)
{
    Open();
    Click(jobB);
    const std::vector<std::string> keys = GridKeys();
    frame->GridPane().selectAll();
    // All three selected tests move; the return value counts them, and each stored test takes
    // Floor 2 as Parent.
    EXPECT_EQ(frame->GridPane().MoveSelectedTestsToJob(floor2), 3);
    EXPECT_TRUE(GridKeys().empty());
    for (const std::string& key : keys) {
        CTestRecord t{};
        ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(t, key));
        EXPECT_EQ(t[rec::TestParent], floor2);
    }
    // With its last test gone, Job B's picture changes without a rebuild.
    EXPECT_EQ(Node(jobB)->picture, JobPicture::JobWithoutTests);
    Click(floor2);
    EXPECT_EQ(GridKeys().size(), 3u);
}

}  // namespace
