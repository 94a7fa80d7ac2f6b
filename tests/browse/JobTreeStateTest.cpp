// The job tree's state without a window: the current node, the selection and the upload node
// across changes of the tree, rebuilds, the keyed changes the document makes, moves, and the
// deletion of jobs into the wastebasket or for good.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/JobDeletion.h"
#include "browse/JobNameMatch.h"
#include "browse/JobTreeDump.h"
#include "browse/JobTreeState.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeTreePane.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "support/TreeStateDump.h"

namespace {

// Notes every notice, by the key of the node it names ("-" for none).
class NoticeLog : public IJobTreeStateObserver {
public:
    // Each notice is recorded as one word plus, where it names a node, that node's key, so a test
    // can compare the whole sequence of notices against a list.
    void BeginInsert(JobNode*, int, int) override { log.push_back("insert"); }
    void BeginRemove(JobNode*, int, int) override { log.push_back("remove"); }
    void CurrentChanged(JobNode* node) override { log.push_back("current " + Key(node)); }
    // The word is taken from node->selected at the moment the notice arrives, so it reports the
    // flag as it stands then.
    void SelectionChanged(JobNode* node) override { log.push_back((node->selected ? "select " : "deselect ") + Key(node)); }
    void RevealRequested(JobNode* node) override { log.push_back("reveal " + Key(node)); }
    void BuildStarted() override { log.push_back("build"); }
    void BuildFinished() override { log.push_back("built"); }
    Strings log;

private:
    static std::string Key(const JobNode* node) { return node ? node->key : "-"; }
};

// The fixture's document holds a root KORV with two children, a Wastebasket of type T and Site A.
// Job B and Floor 2 sit under Site A, and Old job sits in the wastebasket. Job B and Old job each
// hold one test.
class JobTreeStateTest : public testing::Test {
protected:
    JobTreeStateTest()
    {
        db.AddJob("0000001", "0000000", "KORV", "R");
        db.AddJob("0000002", "0000001", "Wastebasket", "T");
        db.AddJob("0000003", "0000001", "Site A");
        db.AddJob("0000004", "0000003", "Job B");
        db.AddJob("0000005", "0000003", "Floor 2");
        db.AddJob("0000006", "0000002", "Old job");
        db.AddTest("0000001", "0000004", "A1", "P1");
        db.AddTest("0000002", "0000006", "old", "old");
        // Linking the document to this state and pane lets the keyed changes and the delete
        // commands reach them.
        db.jobTree = &state;
        db.tree = &pane;
        // %1 takes the job's name, as the delete tests check with "Delete Site A?".
        strings.texts = {{ids::kDeleteJobQuestion, "Delete %1?"}, {ids::kDeleteJobsQuestion, "Delete them?"}};
        EXPECT_EQ(state.Rebuild(), 0);
        // The observer is added after the first build, so the log starts empty.
        state.AddObserver(&notices);
    }
    // Members are destroyed in reverse order, notices before state, so the observer is removed
    // here while both still exist.
    ~JobTreeStateTest() override { state.RemoveObserver(&notices); }

    // A missing key is reported as a failure but still returns nullptr, and the test goes on.
    JobNode* Node(const std::string& key)
    {
        JobNode* node = state.FindNodeByKey(key);
        EXPECT_NE(node, nullptr) << key;
        return node;
    }
    std::string CurrentKey() const { return state.GetCurrentNode() ? state.GetCurrentNode()->key : "-"; }
    Strings SelectedKeys() const
    {
        Strings keys;
        for (const JobNode* n = state.GetFirstSelected(); n; n = state.GetNextSelected(n)) keys.push_back(n->key);
        return keys;
    }

    FakeStringSource strings;
    FakeUserInterface ui;
    // The globals come before state, which is declared after them and after db, so theGlobals and
    // the document are ready when state is built from them.
    ScopedGlobals globals{{.strings = &strings, .userInterface = &ui}};
    FakeJobWindowDocument db;
    FakeTreePane pane;
    CJobTreeState state{theGlobals, db};
    NoticeLog notices;
};

TEST_F(JobTreeStateTest, CurrentPassesToANeighbourWhenItsNodeLeaves)
{
    struct Case {
        const char* name;
        const char* current;
        const char* removed;
        const char* after;  // "-": no current node
    };
    // Job B lies within Site A, which is KORV's last child, so current passes to Site A's
    // neighbour above, the Wastebasket. Old job is the wastebasket's only child, so removing it
    // leaves no current node.
    const Case cases[] = {
        {"LastSiblingGoesToTheOneAbove", "0000005", "0000005", "0000004"},
        {"FirstSiblingGoesToTheOneBelow", "0000004", "0000004", "0000005"},
        {"OnlyChildLeavesNone", "0000006", "0000006", "-"},
        {"InsideARemovedBranchGoesToItsNeighbour", "0000004", "0000003", "0000002"},
        {"ElsewhereStays", "0000005", "0000006", "0000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DeleteNode changes only the tree and leaves the document's rows, so each case's rebuild
        // restores the full tree.
        ASSERT_EQ(state.Rebuild(), 0);
        state.SetCurrentNode(Node(c.current));
        // The log is cleared after SetCurrentNode, so only the notices of the removal are
        // compared.
        notices.log.clear();
        state.DeleteNode(Node(c.removed));
        EXPECT_EQ(CurrentKey(), c.after);
        EXPECT_EQ(state.FindNodeByKey(c.removed), nullptr);
        if (std::string(c.after) != c.current) {
            // A view moves its focus while the leaving row still stands.
            EXPECT_EQ(notices.log, (Strings{std::string("current ") + c.after, "remove"}));
        }
    }
}

TEST_F(JobTreeStateTest, SelectionRunsInTreeOrderAndLeavesWithItsNodes)
{
    // The nodes are picked out of tree order, but they come back in tree order, where the
    // wastebasket's Old job precedes Site A's children.
    for (const char* key : {"0000005", "0000001", "0000006", "0000004"}) state.SelectNode(Node(key), true);
    EXPECT_EQ(SelectedKeys(), (Strings{"0000001", "0000006", "0000004", "0000005"}));
    EXPECT_EQ(state.GetSelectedCount(), 4);

    // Removing Site A drops its selected children from the selection as well.
    state.DeleteNode(Node("0000003"));
    EXPECT_EQ(SelectedKeys(), (Strings{"0000001", "0000006"}));
    state.DeselectSubtree(Node("0000001"));
    EXPECT_EQ(SelectedKeys(), Strings{"0000001"}) << "the node itself stays selected";
    // After the removal only KORV, the Wastebasket and Old job remain, hence a count of 3.
    state.SelectAll(true);
    EXPECT_EQ(state.GetSelectedCount(), 3);
    state.SelectAll(false);
    EXPECT_EQ(state.GetFirstSelected(), nullptr);
}

TEST_F(JobTreeStateTest, UploadNodeIsForgottenWithItsNode)
{
    // The upload job is named by key, and SelectUploadNode makes its node current.
    state.SetUploadJob("0000004");
    state.SelectUploadNode();
    EXPECT_EQ(CurrentKey(), "0000004");
    state.DeleteNode(Node("0000003"));
    EXPECT_EQ(state.UploadNode(), nullptr);
    // With the upload node gone, SelectUploadNode leaves the current node where it was.
    state.SetCurrentNode(Node("0000006"));
    state.SelectUploadNode();
    EXPECT_EQ(CurrentKey(), "0000006");
    state.SetUploadJob("0000099");
    EXPECT_EQ(state.UploadNode(), nullptr) << "a key no node has";
}

TEST_F(JobTreeStateTest, RebuildKeepsTheCurrentJobElseTheLastJobElseTheRoot)
{
    struct Case {
        const char* name;
        const char* current;  // nullptr: none before the rebuild
        JobChoice lastJob;
        bool dropCurrentRow;
        const char* after;
    };
    // The last job's name is matched as a padded beginning without regard to case, so "floor"
    // finds Floor 2. A remembered key counts only while its job keeps the remembered name, so key
    // 0000004 with the name Floor 2 gives Floor 2's node.
    const Case cases[] = {
        {"CurrentStays", "0000005", {"", "Site"}, false, "0000005"},
        {"LastJobByPaddedNameAnyCase", nullptr, {"", "floor"}, false, "0000005"},
        {"LastJobByKeyWhileItKeepsItsName", nullptr, {"0000006", "Old job"}, false, "0000006"},
        // a key remembered from another database names another job here: the name decides
        {"KeyOfAnotherNameGivesWayToTheName", nullptr, {"0000004", "Floor 2"}, false, "0000005"},
        {"CurrentGoneFallsToTheLastJob", "0000004", {"", "Old"}, true, "0000006"},
        {"NothingMatchesTheRoot", nullptr, {"", "Nowhere"}, false, "0000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own state from a copy of the document, so dropped rows and the last
        // job choice do not reach the fixture.
        FakeJobWindowDocument rows = db;
        if (c.dropCurrentRow) std::erase_if(rows.jobs, [&](const MasterRow& r) { return r.key == c.current; });
        rows.lastJob = c.lastJob;
        CJobTreeState tree(theGlobals, rows);
        ASSERT_EQ(tree.Rebuild(), 0);
        tree.SetCurrentNode(c.current ? tree.FindNodeByKey(c.current) : nullptr);
        // An upload job and a selection are set before the second build, so the checks below show
        // that a rebuild drops both.
        tree.SetUploadJob("0000003");
        tree.SelectNode(tree.FindNodeByKey("0000003"), true);
        EXPECT_EQ(tree.Rebuild(), 0);
        ASSERT_NE(tree.GetCurrentNode(), nullptr);
        EXPECT_EQ(tree.GetCurrentNode()->key, c.after);
        EXPECT_EQ(tree.UploadNode(), nullptr);
        EXPECT_EQ(tree.GetSelectedCount(), 0);
        // The document's wastebasket handle is pointed at the rebuilt Wastebasket node.
        EXPECT_EQ(rows.wastebasket.m_hWastebasketNode, HandleOf(tree.FindNodeByKey("0000002")));
    }
    // The job current when the tree was cleared is the one kept.
    state.SetCurrentNode(Node("0000004"));
    // ClearTree empties the current node and the wastebasket handle, yet the next Rebuild restores
    // Job B as current, so its key outlasts the clear.
    state.ClearTree();
    EXPECT_EQ(state.GetCurrentNode(), nullptr);
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, nullptr);
    notices.log.clear();
    EXPECT_EQ(state.Rebuild(), 0);
    EXPECT_EQ(CurrentKey(), "0000004");
    EXPECT_EQ(notices.log.front(), "build");
    EXPECT_EQ(notices.log.back(), "built");
}

TEST_F(JobTreeStateTest, KeyedChangesOfTheDocument)
{
    // The new job goes under Site A after its existing children and is the only node the dump
    // marks with '*' and '+sel'.
    ASSERT_TRUE(state.InsertJob("0000003", "0000009", "Floor 3", 0));
    EXPECT_EQ(DumpTreeState(state),
              "KORV [0000001] kids\n"
              "  Wastebasket [0000002] kids\n"
              "    Old job [0000006] tests\n"
              "  Site A [0000003] kids\n"
              "    Job B [0000004] tests\n"
              "    Floor 2 [0000005]\n"
              "    Floor 3 [0000009] * +sel\n");
    const std::string before = DumpTreeState(state);
    // An unknown parent key makes InsertJob return false.
    EXPECT_FALSE(state.InsertJob("0000099", "0000010", "Lost", 0));
    EXPECT_EQ(DumpTreeState(state), before) << "no parent node: nothing inserted, nothing selected";

    // SelectJob makes the job current and its only selection; Old job lies under the Wastebasket,
    // so the current job is in it.
    EXPECT_TRUE(state.SelectJob("0000006"));
    EXPECT_EQ(SelectedKeys(), Strings{"0000006"});
    EXPECT_TRUE(state.IsCurrentInWastebasket());
    // A key with no node returns false and keeps the current job.
    EXPECT_FALSE(state.SelectJob("0000099"));
    EXPECT_EQ(CurrentKey(), "0000006");

    state.RenameCurrentJob("Older job");
    EXPECT_EQ(state.GetCurrentNode()->text, "Older job");

    // The picture follows the job's Type: the wastebasket has its own.
    state.UpdateCurrentJobPicture(false);
    // Old job holds a test, yet its picture is the one without tests: the argument decides, not
    // the stored tests.
    EXPECT_EQ(Node("0000006")->picture, JobPicture::JobWithoutTests);
    state.SelectJob("0000002");
    state.UpdateCurrentJobPicture(false);
    EXPECT_EQ(Node("0000002")->picture, JobPicture::WastebasketWithoutTests);
    // A count of 2 turns the wastebasket to its picture with tests.
    state.UpdateNodePicture(Node("0000002"), 2);
    EXPECT_EQ(Node("0000002")->picture, JobPicture::WastebasketWithTests);
}

TEST_F(JobTreeStateTest, MoveCopiesTheBranchReparentsItsTopAndDeselectsItsChildren)
{
    state.SelectNode(Node("0000004"), true);
    JobNode* moved = nullptr;
    JobNode* old = Node("0000003");
    // MoveSubtree copies Site A's branch under the Wastebasket and leaves the old branch in place
    // with its children deselected; the test then removes the old branch itself.
    ASSERT_EQ(state.MoveSubtree(moved, old, Node("0000002"), true), 0);
    EXPECT_FALSE(old->children[0]->selected);
    state.DeleteNode(old);
    EXPECT_EQ(DumpJobTree(state.Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin +kids\n"
              "    Old job [0000006] job+tests\n"
              "    Site A [0000003] job +kids\n"
              "      Job B [0000004] job+tests\n"
              "      Floor 2 [0000005] job\n");
    // Only the top row's Parent is rewritten; the rows below keep theirs, since they still point
    // at Site A's unchanged key.
    EXPECT_EQ(db.jobs[2].parent, "0000002");  // Site A
    EXPECT_EQ(db.jobs[3].parent, "0000003");  // Job B keeps its Parent
    EXPECT_EQ(state.GetSelectedCount(), 0);
    // Each level shows the branch it was copied into.
    Strings reveals;
    // There are two reveals of Site A, one for each child copied into it, and one of the
    // Wastebasket for Site A itself.
    for (const std::string& n : notices.log)
        if (n.rfind("reveal", 0) == 0) reveals.push_back(n);
    EXPECT_EQ(reveals, (Strings{"reveal 0000003", "reveal 0000003", "reveal 0000002"}));

    // Moving Site A under its own child Job B is refused with a nonzero result, no moved node and
    // no copy under Job B.
    EXPECT_NE(state.MoveSubtree(moved, Node("0000003"), Node("0000004"), true), 0) << "below itself";
    EXPECT_EQ(moved, nullptr);
    EXPECT_TRUE(Node("0000004")->children.empty());
}

TEST_F(JobTreeStateTest, AMoveTheTableRefusesLeavesTheTreeAsItIs)
{
    // A node whose job the table does not hold: its row cannot move.
    JobNode* stray = state.InsertNode("0000099", "Stray", 0, Node("0000003"));
    const std::string before = DumpJobTree(state.Nodes());
    JobNode* moved = nullptr;
    // A result of 1, no moved node and an unchanged dump show the refused move left nothing half
    // done.
    EXPECT_EQ(state.MoveSubtree(moved, stray, Node("0000002"), true), 1);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(DumpJobTree(state.Nodes()), before);
}

TEST_F(JobTreeStateTest, DeletingTheCurrentJobMovesItIntoTheWastebasketOrDeletesItForGood)
{
    struct Case {
        const char* name;
        bool direct;
        const char* tree;
        Strings deleted;
    };
    const Case cases[] = {
        {"IntoTheWastebasket", false,
         "KORV [0000001] job +kids\n"
         "  Wastebasket [0000002] bin +kids\n"
         "    Old job [0000006] job+tests\n"
         "    Site A [0000003] job +kids\n"
         "      Job B [0000004] job+tests\n"
         "      Floor 2 [0000005] job\n",
         {}},
        {"ForGood", true,
         "KORV [0000001] job +kids\n"
         "  Wastebasket [0000002] bin +kids\n"
         "    Old job [0000006] job+tests\n",
         {"0000003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own copy of the document, pane and state, with the document pointing
        // at this state, so the deletion changes nothing in the fixture.
        FakeJobWindowDocument rows = db;
        FakeTreePane view;
        CJobTreeState tree(theGlobals, rows);
        rows.jobTree = &tree;
        rows.wastebasket.m_bDeleteDirectly = c.direct;
        ASSERT_EQ(tree.Rebuild(), 0);
        tree.SetCurrentNode(tree.FindNodeByKey("0000003"));
        ui.messages.clear();
        // One yes answers the single confirmation, whose text names Site A through %1.
        ui.answers = {mb::kIdYes};
        // Either way Site A leaves KORV and current moves to its neighbour above, the Wastebasket;
        // only the for-good case calls the document's delete, with Site A's key.
        DeleteJobCommand(theGlobals, tree, view, rows, nullptr);
        EXPECT_EQ(DumpJobTree(tree.Nodes()), c.tree);
        EXPECT_EQ(rows.deleteCalls, c.deleted);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Delete Site A?");
        EXPECT_EQ(view.currentNotices, 1) << "the menu and the grid follow the new current job";
        ASSERT_NE(tree.GetCurrentNode(), nullptr);
        EXPECT_EQ(tree.GetCurrentNode()->key, "0000002");
        EXPECT_TRUE(rows.compressions.empty()) << "the current job alone is not followed by a compression";
    }
}

TEST_F(JobTreeStateTest, SelectedJobsPassOverARefusalAndTheFirstMoveMakesTheWastebasket)
{
    // Without a wastebasket: moving the first job makes one, and the other selected jobs stay
    // selected across its making. The root job is refused when deleted for good.
    std::erase_if(db.jobs, [](const MasterRow& r) { return r.key == "0000002" || r.key == "0000006"; });
    // With the Wastebasket and Old job rows dropped, the rebuilt tree has no wastebasket, so the
    // handle is null.
    ASSERT_EQ(state.Rebuild(), 0);
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, nullptr);
    state.SelectNode(Node("0000004"), true);
    state.SelectNode(Node("0000005"), true);
    ui.answers = {mb::kIdYes};
    // The new Wastebasket row is appended last to the document, and its key is taken from there
    // for the checks below.
    DeleteJobCommand(theGlobals, state, pane, db, nullptr);
    ASSERT_EQ(db.jobs.back().name, "Wastebasket");
    const std::string bin = db.jobs.back().key;
    // Site A, now empty, shows the -kids mark, and both jobs sit in the new Wastebasket.
    EXPECT_EQ(DumpJobTree(state.Nodes()),
              "KORV [0000001] job +kids\n"
              "  Site A [0000003] job -kids\n"
              "  Wastebasket [" + bin + "] bin +kids\n"
              "    Job B [0000004] job+tests\n"
              "    Floor 2 [0000005] job\n");
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, HandleOf(state.GetWastebasketNode()));
    EXPECT_EQ(state.GetSelectedCount(), 0);
    EXPECT_TRUE(db.deleteCalls.empty());
    EXPECT_TRUE(db.compressions.empty()) << "moved, not deleted: nothing to pack";

    db.wastebasket.m_bDeleteDirectly = true;
    state.SelectAll(false);
    state.SelectNode(Node(bin), true);
    state.SelectNode(Node("0000004"), true);
    // Both selected jobs reach the document's delete, the wastebasket first. Its node stays while
    // Job B's goes, and the tables are packed once.
    DeleteSelectedJobNodes(theGlobals, state, pane, db, nullptr);
    EXPECT_EQ(db.deleteCalls, (Strings{bin, "0000004"})) << "the refused wastebasket is passed over";
    EXPECT_NE(state.FindNodeByKey(bin), nullptr);
    EXPECT_EQ(state.FindNodeByKey("0000004"), nullptr);
    EXPECT_EQ(state.GetSelectedCount(), 0);
    EXPECT_EQ(db.compressions, Strings{"PackAndReindex"}) << "deleted for good: the tables are packed";
}

TEST_F(JobTreeStateTest, TheWastebasketPolicyForgetsTheNodeWithTheState)
{
    // The copy's wastebasket handle is set by the rebuild and reset to null when the state goes
    // out of scope.
    FakeJobWindowDocument rows = db;
    {
        CJobTreeState tree(theGlobals, rows);
        ASSERT_EQ(tree.Rebuild(), 0);
        EXPECT_EQ(rows.wastebasket.m_hWastebasketNode, HandleOf(tree.FindNodeByKey("0000002")));
    }
    EXPECT_EQ(rows.wastebasket.m_hWastebasketNode, nullptr);
}

TEST(JobNameBeginsWith, PaddedNameAgainstTheWholeText)
{
    struct Case {
        std::string name;
        std::string text;
        bool matchCase;
        bool expected;
    };
    const std::string cafe = "Caf\xC3\xA9";  // 4 characters, 5 bytes
    // The name is padded with blanks to 32 characters, and the text must match its beginning.
    // "Job" plus 29 blanks fills the 32 and matches; one blank more does not. cafe plus 28 blanks
    // is 32 characters, though 33 bytes.
    const Case cases[] = {
        {"Job", "Job", true, true},
        {"Job B", "job", false, true},
        {"Job B", "job", true, false},
        {"Job", "Job  ", true, true},  // the padding counts
        {"Job B", "Job  ", true, false},
        {"Job", "Job" + std::string(29, ' '), true, true},  // exactly the 32 characters
        {"Job", "Job" + std::string(30, ' '), true, false},  // one past them
        {"\xC3\xA9tage 2", "\xC3\x89TAGE", false, true},  // é and É, any alphabet
        {"\xC3\xA9tage 2", "\xC3\x89TAGE", true, false},
        {"\xE7\xAC\xAC\x31\xE5\x8F\xB7\xE6\xA3\x9F", "\xE7\xAC\xAC\x31", false, true},  // no case
        {cafe, cafe + std::string(28, ' '), true, true},  // padded by characters, not bytes
        {"Bad\xFF", "bad\xFF", false, true},  // a stray byte is one character
        {"", "", true, true},
    };
    for (const Case& c : cases) {
        // The trace shows the name, the text and the match-case flag of a failing case.
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" \"" << c.text << "\" " << c.matchCase);
        EXPECT_EQ(JobNameBeginsWith(c.name, c.text, c.matchCase), c.expected);
    }
}

}  // namespace
