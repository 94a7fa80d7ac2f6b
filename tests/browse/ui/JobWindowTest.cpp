// The job window on a small database: the tree as shown, choosing jobs, the grid's rows, the
// document's row keys and test count, rebuilds, and the cycle case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>

#include "JobTreeDump.h"
#include "browse/GridRowSet.h"
#include "browse/JobDeletion.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeMainFrame.h"
#include "support/FakeUserInterface.h"
#include "support/JobTreeView.h"
#include "support/ScopedGlobals.h"

namespace {

// Cancels at the given check (0-based); -1 never.
class CancelAt : public CNoProgress {
public:
    explicit CancelAt(int at) : m_at(at) {}
    // Because of the short-circuit, m_checks counts only when m_at is not negative. Example with
    // at 1: the first call compares 0 with 1 and returns false, and the second compares 1 with 1
    // and cancels.
    bool CheckCancel() override { return m_at >= 0 && m_checks++ >= m_at; }

private:
    int m_at;
    int m_checks = 0;
};

// The fixture is the same job tree as above. Job B's tests have lengths 10.04, 55.0 and none. One
// test is in the wastebasket and one is under Floor 2. SetUp does not build the frame, so each
// test can change db before Open.
class JobWindow : public testing::Test {
protected:
    void SetUp() override
    {
        strings.texts = {{ids::kUnitFeet, "ft"}, {ids::kUnitMetres, "m"}, {ids::kGridNoLength, "N/A"}};
        db.AddJob("0000001", "0000000", "KORV", "R");
        db.AddJob("0000002", "0000001", "Wastebasket", "T");
        db.AddJob("0000003", "0000001", "Site A");
        db.AddJob("0000004", "0000003", "Job B");
        db.AddJob("0000005", "0000003", "Floor 2");
        db.AddTest("0000001", "0000004", "b2", "P1", 10.04);
        db.AddTest("0000002", "0000004", "A1", "P9", 55.0);
        db.AddTest("0000003", "0000004", "B1", "P2");
        db.AddTest("0000004", "0000002", "old", "old", 1.0);
        db.AddTest("0000005", "0000005", "C1", "C2", 2.0);
        db.cables["0000001"] = "CAT 6";
        db.options.units = UNITS_METERS;
    }
    void TearDown() override
    {
        frame.reset();
    }

    void Open(int cancelAt = -1)
    {
        // Each call of the factory makes a new CancelAt, so every progress object counts its
        // checks from zero.
        frame = std::make_unique<CMasterFrame>(theGlobals, db,
                                               [cancelAt] { return std::make_unique<CancelAt>(cancelAt); });
        // Zero pacing makes the grid load without waiting for a delay or timer.
        frame->GridPane().SetLoadPacing({.showAfter = std::chrono::milliseconds(0), .interval = std::chrono::milliseconds(0)});
        frame->resize(900, 400);
        frame->show();
    }
    CJobTreeState& State() { return frame->TreeState(); }
    QTreeView* View() { return JobTreeView(frame.get()); }
    CGridPane& Grid() { return frame->GridPane(); }
    JobNode* Node(const std::string& key)
    {
        JobNode* node = State().FindNodeByKey(key);
        // A missing key is reported as a failure, but the null is still returned.
        EXPECT_NE(node, nullptr) << key;
        return node;
    }
    void Expand(const std::string& key) { frame->TreePane().ExpandJob(key, true); }
    // Clicks a job as the user would, with the given modifier keys.
    void Click(const std::string& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ClickJob(View(), key, modifiers);
    }
    std::string CurrentKey()
    {
        std::string key;
        // The return value is ignored. If nothing is current, key stays empty.
        State().GetCurrentJobKey(key);
        return key;
    }
    std::vector<std::string> GridKeys()
    {
        std::vector<std::string> keys;
        for (int r = 0; r < frame->GridState().GetRowCount(); ++r) keys.push_back(frame->GridState().GetRowKey(r));
        return keys;
    }
    QString Cell(int row, int column) { return Grid().model()->index(row, column).data().toString(); }
    void Key(int key, bool press, bool autoRepeat)
    {
        // sendEvent delivers the event at once. The autoRepeat flag lets tests imitate a held key.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(View(), &event);
    }

    FakeStringSource strings;
    // Only the strings are set here. Tests that need a user interface or a main frame add a nested
    // ScopedGlobals.
    ScopedGlobals globals{{.strings = &strings}};
    FakeJobWindowDocument db;
    std::unique_ptr<CMasterFrame> frame;
};

TEST_F(JobWindow, TreeShowsNestedJobsWithPicturesMarksAndTheWastebasket)
{
    Open();
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests\n"
              "  Site A [0000003] job +kids\n"
              "    Job B [0000004] job+tests\n"
              "    Floor 2 [0000005] job+tests\n");
    EXPECT_EQ(State().GetWastebasketNode(), Node("0000002"));
    EXPECT_TRUE(State().IsInWastebasket(Node("0000002")));
    EXPECT_FALSE(State().IsInWastebasket(Node("0000004")));
    // The root is expanded; the jobs below Site A wait in its collapsed branch.
    EXPECT_FALSE(IsJobHidden(View(), "0000003"));
    EXPECT_TRUE(IsJobHidden(View(), "0000004"));
    // Right after Open, the root is the current job.
    EXPECT_EQ(CurrentKey(), "0000001");
    // The frame hands its panes and states to the document.
    EXPECT_EQ(db.tree, &frame->TreePane());
    EXPECT_EQ(db.jobTree, &State());
    EXPECT_EQ(db.grid, &Grid());
    EXPECT_EQ(db.testGrid, &frame->GridState());
}

TEST_F(JobWindow, BuildShowsItsStatusTextAndPutsTheOldOneBack)
{
    FakeMainFrame mainFrame;
    mainFrame.status = "Ready";
    {
        ScopedGlobals withMainFrame({.mainFrame = &mainFrame});
        Open();
    }
    // While building, the window shows one status text. Afterwards it shows the text that was
    // there before, "Ready".
    EXPECT_EQ(mainFrame.shown, (std::vector<std::string>{"<223>", "Ready"}));
}

TEST_F(JobWindow, ChoosingAJobListsItsTestsInFromToOrderWithLengthsAndCount)
{
    Open();
    Expand("0000003");
    Click("0000004");
    EXPECT_EQ(CurrentKey(), "0000004");
    // The rows sort by From: A1 (0000002), B1 (0000003), b2 (0000001).
    EXPECT_EQ(GridKeys(), (std::vector<std::string>{"0000002", "0000003", "0000001"}));
    EXPECT_EQ(db.testCount, 3);
    EXPECT_EQ(Cell(0, grid_col::kFrom), "A1");
    // In metres, 10.04 shows with one decimal. The test without a length still gets the unit after
    // "N/A".
    EXPECT_EQ(Cell(2, grid_col::kLength), "10.0 m");
    EXPECT_EQ(Cell(1, grid_col::kLength), "N/A m");
    EXPECT_EQ(Cell(0, grid_col::kCable), "CAT 6");
    EXPECT_TRUE(Grid().isColumnHidden(grid_col::kKey));

    db.options.units = UNITS_FEET;
    EXPECT_EQ(db.RefreshGrid(), 3);
    // Refreshing after the switch to feet rewrites the lengths with two decimals.
    EXPECT_EQ(Cell(2, grid_col::kLength), "32.81 ft");
    EXPECT_EQ(Cell(0, grid_col::kLength), "180.45 ft");
}

TEST_F(JobWindow, CurrentJobIsKeptAcrossARebuild)
{
    Open();
    Expand("0000003");
    Click("0000004");
    db.AddJob("0000006", "0000003", "New job");
    State().ClearTree();
    // Rebuild returns 0. Job B stays current, and the new job appears under Site A, the root's
    // second child.
    EXPECT_EQ(State().Rebuild(), 0);
    EXPECT_EQ(CurrentKey(), "0000004");
    EXPECT_NE(State().GetRootNode()->children[1]->children.size(), 0u);
    EXPECT_EQ(db.RefreshGrid(), 3);
}

TEST_F(JobWindow, ANewWindowReselectsTheJobCurrentWhenTheLastOneClosed)
{
    struct Case {
        const char* name;
        bool deleteJob;
        const char* namesake;  // parent of another "Job B", none when null
        const char* current;
    };
    // Each case reopens the window after Job B was current. The case gives the job expected to be
    // current in the new window.
    for (const Case c : {Case{"JobStillThere", false, nullptr, "0000004"}, Case{"JobDeleted", true, nullptr, "0000001"},
                         // found by its key, not by the name a job in the wastebasket shares
                         Case{"NamesakeInTheWastebasket", false, "0000002", "0000004"},
                         // a key that names another job (another database) gives way to the name
                         Case{"KeyOfAnotherJob", true, "0000003", "0000006"}}) {
        SCOPED_TRACE(c.name);
        // The document was replaced with an empty one at the end of the previous case, so SetUp
        // fills it again.
        SetUp();
        if (c.namesake && !c.deleteJob) db.AddJob("0000006", c.namesake, "Job B");
        Open();
        Expand("0000003");
        Click("0000004");
        // Closing the window saves Job B's name and key as the last job.
        frame.reset();
        EXPECT_EQ(db.lastJob.name, "Job B");
        EXPECT_EQ(db.lastJob.key, "0000004");
        if (c.deleteJob) std::erase_if(db.jobs, [](const MasterRow& r) { return r.key == "0000004"; });
        if (c.namesake && c.deleteJob) {
            // Key 0000004 now names Floor 9, and a job named Job B has key 0000006. The new window
            // takes 0000006, matched by name.
            db.AddJob("0000004", "0000003", "Floor 9");
            db.AddJob("0000006", c.namesake, "Job B");
        }
        Open();
        EXPECT_EQ(CurrentKey(), c.current);
        frame.reset();
        // A fresh document, so the next case starts empty.
        db = FakeJobWindowDocument{};
    }
}

TEST_F(JobWindow, JobsWhoseParentLinksLoopOpenUnderTheRootAndAreToldOnce)
{
    FakeUserInterface seen;
    ScopedGlobals withUi({.strings = &strings, .userInterface = &seen});
    // The root's parent becomes Site A, which is the root's own child, so the two form a loop.
    db.jobs.front().parent = "0000003";                   // the root below its own child
    db.AddJob("0000007", "0000008", "Loop 1");             // two jobs that own each other
    db.AddJob("0000008", "0000007", "Loop 2");
    Open();
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests\n"
              "  Site A [0000003] job +kids\n"
              "    Job B [0000004] job+tests\n"
              "    Floor 2 [0000005] job+tests\n"
              "  Loop 1 [0000007] job +kids\n"
              "    Loop 2 [0000008] job\n");
    // The looping jobs are reported once, as a list shown through the user interface, and the list
    // includes "0000007  Loop 1".
    ASSERT_EQ(seen.lists.size(), 1u);
    EXPECT_NE(seen.lists[0].second.at(0).find("0000007  Loop 1"), std::string::npos) << seen.lists[0].second.at(0);
    State().Rebuild();  // still damaged: not told again
    EXPECT_EQ(seen.lists.size(), 1u);
    Expand("0000003");
    Click("0000005");
    // Choosing Floor 2 lists its one test.
    EXPECT_EQ(GridKeys(), std::vector<std::string>{"0000005"});
}

TEST_F(JobWindow, HeldArrowKeyRefreshesTheGridOnceOnRelease)
{
    Open();
    Expand("0000003");
    View()->setFocus();
    const int before = db.refreshCalls;
    // The first press does not repeat. The three release and press pairs carry autoRepeat, as a
    // held key sends them. None of them refreshes the grid.
    Key(Qt::Key_Down, true, false);
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Down, false, true);
        Key(Qt::Key_Down, true, true);
    }
    EXPECT_EQ(db.refreshCalls, before);
    Key(Qt::Key_Down, false, false);
    EXPECT_EQ(db.refreshCalls, before + 1);
    // Four Downs with Site A open: KORV, then Wastebasket, Site A, Job B and Floor 2.
    EXPECT_EQ(CurrentKey(), "0000005");
    EXPECT_EQ(GridKeys(), std::vector<std::string>{"0000005"});
}

TEST_F(JobWindow, CtrlClickAddsToTheSelectionWithoutChangingTheGrid)
{
    Open();
    Expand("0000003");
    Click("0000004");
    const int before = db.refreshCalls;
    Click("0000005", Qt::ControlModifier);
    EXPECT_EQ(db.refreshCalls, before);
    // The grid still holds Job B's three rows.
    EXPECT_EQ(GridKeys().size(), 3u);
    EXPECT_EQ(State().GetSelectedCount(), 2);
}

TEST_F(JobWindow, CancelledRefreshLeavesKeysAndCountInStepWithTheRows)
{
    // With cancel at check 1, the first check passes and the second cancels. Only one row is
    // loaded, and its key and the count match that row.
    Open(1);
    Expand("0000003");
    Click("0000004");
    EXPECT_EQ(frame->GridState().GetRowCount(), 1);
    EXPECT_EQ(GridKeys(), std::vector<std::string>{"0000002"});
    EXPECT_EQ(db.testCount, 1);
}

TEST_F(JobWindow, RemovingRowsKeepsKeysCountAndCurrentRow)
{
    Open();
    Expand("0000003");
    Click("0000004");
    auto currentRow = [this] { return Grid().currentIndex().row(); };

    Grid().setCurrentIndex(Grid().model()->index(0, grid_col::kFrom));
    // Row 0 was current. After the row above the others is removed, the current row stays row 0,
    // now 0000003.
    Grid().RemoveRowByKey("0000002", grid_hint::kNoRedraw);  // the first row
    EXPECT_EQ(GridKeys(), (std::vector<std::string>{"0000003", "0000001"}));
    EXPECT_EQ(db.testCount, 2);
    EXPECT_EQ(currentRow(), 0);

    Grid().RemoveRowByKey("0000001", grid_hint::kMovedTest);  // the last row
    EXPECT_EQ(GridKeys(), std::vector<std::string>{"0000003"});
    EXPECT_EQ(currentRow(), 0);
    // Only one row is left, so removing row 1 fails, and the count stays 1.
    EXPECT_FALSE(Grid().RemoveRow(1, grid_hint::kMovedTest));
    EXPECT_EQ(db.testCount, 1);

    std::string key;
    ASSERT_TRUE(frame->GridState().GetCurrentTestKey(key));
    EXPECT_EQ(key, "0000003");
}

TEST_F(JobWindow, ClickingTheChildrenMarkOpensAndClosesTheBranch)
{
    Open();
    const QRect rect = View()->visualRect(JobIndex(View(), "0000003"));
    // A point five pixels inside the left edge of Site A's row.
    const QPoint mark(rect.left() + 5, rect.center().y());
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
    EXPECT_FALSE(IsJobHidden(View(), "0000004"));
    EXPECT_EQ(CurrentKey(), "0000001");  // opening a branch does not choose the job
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
    EXPECT_TRUE(IsJobHidden(View(), "0000004"));
}

TEST_F(JobWindow, FindByTextComparesThePaddedNameAsAPrefix)
{
    db.AddJob("0000006", "0000001", "job 2");
    db.AddJob("0000007", "0000001", "Job");
    Open();
    struct Case {
        const char* sought;
        bool matchCase;
        bool hiddenOnly;
        const char* found;  // nullptr: no match
    };
    const Case cases[] = {
        {"Job", false, false, "0000004"},  // Job B comes first in tree order
        {"job ", false, false, "0000004"},
        {"job 2", true, false, "0000006"},
        {"Job ", true, false, "0000004"},
        {"Job  ", true, false, "0000007"},  // only the padded "Job" has two blanks after it
        {"JOB", true, false, nullptr},
        {"Floor", false, true, "0000005"},  // inside the collapsed Site A
        {"Site", false, true, nullptr},     // shown, so not searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.sought << "\" " << c.matchCase << c.hiddenOnly);
        const JobNode* found = frame->TreePane().FindNodeByText(nullptr, c.sought, c.matchCase, c.hiddenOnly);
        // Found or not found is checked first. Keys are compared only when both sides have one.
        EXPECT_EQ(found != nullptr, c.found != nullptr);
        if (c.found && found) {
            EXPECT_EQ(found->key, c.found);
        }
    }
}

TEST_F(JobWindow, MoveSubtreeCopiesTheBranchAndReparentsOnlyItsTop)
{
    db.AddJob("0000006", "0000004", "Room");
    Open();
    JobNode* moved = nullptr;
    JobNode* old = Node("0000003");
    // Returns 0 when the move succeeds. The branch is copied, and the old one is deleted apart.
    ASSERT_EQ(State().MoveSubtree(moved, old, Node("0000002"), true), 0);
    State().DeleteNode(old);
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin+tests +kids\n"
              "    Site A [0000003] job +kids\n"
              "      Job B [0000004] job+tests +kids\n"
              "        Room [0000006] job\n"
              "      Floor 2 [0000005] job+tests\n");
    EXPECT_TRUE(State().IsInWastebasket(Node("0000006")));
    // db.jobs keeps insertion order: index 2 is Site A and index 3 is Job B.
    EXPECT_EQ(db.jobs[2].parent, "0000002");  // Site A
    EXPECT_EQ(db.jobs[3].parent, "0000003");  // Job B keeps its Parent
    // A branch cannot be moved below itself.
    EXPECT_NE(State().MoveSubtree(moved, Node("0000003"), Node("0000006"), true), 0);
}

TEST_F(JobWindow, TreeColumnStartsAt200PixelsAndNeverBelow10)
{
    Open();
    auto* splitter = frame->findChild<QSplitter*>("jobSplitter");
    ASSERT_NE(splitter, nullptr);
    // The tree column starts 200 pixels wide. Squeezing it to zero must still leave at least 10.
    EXPECT_EQ(splitter->sizes().front(), 200);
    splitter->setSizes({0, 900});
    EXPECT_GE(splitter->sizes().front(), 10);
}

TEST_F(JobWindow, JobWhoseLastChildWasDeletedShowsNoMarkAtOnce)
{
    db.AddJob("0000008", "0000001", "Empty");  // no tests, never had children
    // Deleted jobs are removed directly instead of going to the wastebasket.
    db.wastebasket.m_bDeleteDirectly = true;
    Open();
    // Draws a job's icon at the view's icon size, so two icons can be compared as images.
    auto picture = [&](const std::string& key) {
        return JobIndex(View(), key).data(Qt::DecorationRole).value<QIcon>().pixmap(View()->iconSize()).toImage();
    };
    Expand("0000003");
    // Empty never had children, so its picture is the one without the children mark.
    ASSERT_NE(picture("0000003"), picture("0000008")) << "Site A shows its children mark";
    for (const char* child : {"0000004", "0000005"})
        ASSERT_NE(DeleteJobNode(theGlobals, State(), db, Node(child)), JobDeleteOutcome::Refused) << child;
    // Site A lost its last child: it shows as a job that never had one, without a rebuild.
    EXPECT_EQ(picture("0000003"), picture("0000008"));
}

TEST_F(JobWindow, CutJobNameShowsWholeInATooltip)
{
    const std::string name = "Riverside Tower, Level 14, East Riser Cabinet 3";
    db.AddJob("0000009", "0000001", name);
    Open();
    // A 150-pixel tree column is too narrow for the long name, so the name is cut.
    frame->findChild<QSplitter*>("jobSplitter")->setSizes({150, 750});
    auto tipAt = [&](const std::string& key) {
        const QPoint at = View()->visualRect(JobIndex(View(), key)).center();
        QHelpEvent help(QEvent::ToolTip, at, View()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(View()->viewport(), &help);
        // Returns an empty string when no tooltip is visible.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt("0000003"), "") << "a name shown whole needs no tooltip";
    EXPECT_EQ(tipAt("0000009"), QString::fromStdString(name));
}

TEST_F(JobWindow, GridsLastColumnFillsTheRemainingWidth)
{
    Open();
    QHeaderView* header = Grid().horizontalHeader();
    int last = -1;
    // Finds the last column that is not hidden.
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) last = c;
    ASSERT_GE(last, 0);
    // The last visible column's right edge must meet the viewport's right edge.
    EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), header->viewport()->width());
}

}  // namespace
