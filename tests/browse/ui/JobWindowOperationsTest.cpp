// The job window's operations on a small database in memory: deleting jobs into the
// wastebasket or for good with their questions, moving tests to another job, the pane's job
// commands, and the job popup that follows the current job.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include <memory>

#include "JobTreeDump.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/GridKeys.h"
#include "support/ScopedGlobals.h"

namespace {

// Logs each Start as "file caption" and each Stop as "stop", so a test can check that one
// animation framed a batch deletion.
class RecordingAnimation : public IBusyAnimation {
public:
    void Start(const std::string& file, const std::string& caption) override { shown.push_back(file + " " + caption); }
    void Stop() override { shown.push_back("stop"); }
    std::vector<std::string> shown;
};

// The same window over an in-memory fake document. Old job (0000006) lies inside the wastebasket
// and holds a test, and Job B holds three.
class JobWindowOperations : public testing::Test {
protected:
    void SetUp() override
    {
        // "%1" is replaced by the job's name, as in "Delete Site A?".
        strings.texts = {{ids::kDeleteJobQuestion, "Delete %1?"}, {ids::kDeleteJobsQuestion, "Delete them?"},
                         {ids::kJobMenuTitle, "&Job"}, {ids::kAnimateDeleting, "Deleting"}};
        // The root's Parent is "0000000" and its type "R"; type "T" marks the wastebasket job.
        db.AddJob("0000001", "0000000", "KORV", "R");
        db.AddJob("0000002", "0000001", "Wastebasket", "T");
        db.AddJob("0000003", "0000001", "Site A");
        db.AddJob("0000004", "0000003", "Job B");
        db.AddJob("0000005", "0000003", "Floor 2");
        db.AddJob("0000006", "0000002", "Old job");
        db.AddTest("0000001", "0000004", "A1", "P1");
        db.AddTest("0000002", "0000004", "A2", "P2");
        db.AddTest("0000003", "0000004", "A3", "P3");
        db.AddTest("0000004", "0000006", "old", "old");
        db.options.units = UNITS_METERS;
    }
    void TearDown() override
    {
        // Also called by hand when one test rebuilds the fixture between cases.
        frame.reset();
    }

    void Open()
    {
        frame = std::make_unique<CMasterFrame>(theGlobals, db, nullptr);
        // The animation is set right after construction, before any command can run a deletion.
        frame->TreePane().SetBusyAnimation(&animation);
        frame->resize(900, 400);
        frame->show();
    }
    CTreePane& Pane() { return frame->TreePane(); }
    CJobTreeState& State() { return frame->TreeState(); }
    JobNode* Node(const std::string& key)
    {
        JobNode* node = State().FindNodeByKey(key);
        EXPECT_NE(node, nullptr) << key;
        return node;
    }
    // Makes the job current without selecting it, as the keyboard would.
    void MakeCurrent(const std::string& key)
    {
        State().SetCurrentNode(Node(key));
        // The pane is told after the state changes so the grid and the job popup follow the new
        // current job.
        Pane().OnCurrentNodeChanged();
    }
    void Select(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) State().SelectNode(Node(key), true);
    }
    std::string ParentOf(const std::string& key)
    {
        for (const MasterRow& job : db.jobs)
            if (job.key == key) return job.parent;
        // "(gone)" marks a job whose row the fake no longer holds.
        return "(gone)";
    }
    std::vector<std::string> Questions()
    {
        std::vector<std::string> out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }

    FakeStringSource strings;
    FakeUserInterface ui;
    // Installs the fake texts and user interface; it is declared before db and frame, so it
    // outlives both.
    ScopedGlobals globals{{.strings = &strings, .userInterface = &ui}};
    FakeJobWindowDocument db;
    RecordingAnimation animation;
    std::unique_ptr<CMasterFrame> frame;
};

TEST_F(JobWindowOperations, DeletingTheCurrentJobAsksAndMovesItsBranchIntoTheWastebasket)
{
    Open();
    MakeCurrent("0000003");
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(Pane().OnCommand(cmd::kDelete));
    EXPECT_EQ(Questions(), std::vector<std::string>{"Delete Site A?"});
    // One question with Yes and No buttons and the question icon.
    EXPECT_EQ(ui.messages[0].flags, mb::kYesNo | mb::kIconQuestion);
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin +kids\n"
              "    Old job [0000006] job+tests\n"
              "    Site A [0000003] job +kids\n"
              "      Job B [0000004] job+tests\n"
              "      Floor 2 [0000005] job\n");
    // Only the moved job's row changes its Parent; nothing is deleted and nothing animated.
    EXPECT_EQ(ParentOf("0000003"), "0000002");
    EXPECT_EQ(ParentOf("0000004"), "0000003");
    EXPECT_TRUE(db.deleteCalls.empty());
    EXPECT_TRUE(animation.shown.empty());

    // No to the question deletes nothing; the root is never deleted.
    MakeCurrent("0000004");
    ui.answers = {mb::kIdNo};
    Pane().OnCommand(cmd::kDelete);
    MakeCurrent("0000001");
    Pane().OnCommand(cmd::kDelete);
    // Two messages in all: Site A's question and Job B's refused one. Deleting the root asked
    // nothing.
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ParentOf("0000004"), "0000003");
    EXPECT_EQ(ParentOf("0000001"), "0000000");
}

TEST_F(JobWindowOperations, DirectDeletionDeletesForGoodAndMarksAParentLeftWithoutChildren)
{
    // With direct deletion each job goes for good; the fake logs every delete call in order.
    db.wastebasket.m_bDeleteDirectly = true;
    Open();
    for (const char* key : {"0000004", "0000005"}) {
        MakeCurrent(key);
        ui.answers = {mb::kIdYes};
        Pane().OnCommand(cmd::kDelete);
    }
    EXPECT_EQ(db.deleteCalls, (std::vector<std::string>{"0000004", "0000005"}));
    EXPECT_EQ(DumpJobTree(State().Nodes()),
              "KORV [0000001] job +kids\n"
              "  Wastebasket [0000002] bin +kids\n"
              "    Old job [0000006] job+tests\n"
              "  Site A [0000003] job -kids\n");
    EXPECT_EQ(ParentOf("0000004"), "(gone)");
    EXPECT_TRUE(db.ReadJobTests("0000004").empty());
}

TEST_F(JobWindowOperations, SelectedJobsAreHandledEachByItsOwnPlace)
{
    struct Case {
        const char* name;
        bool confirm;
        std::vector<std::string> questions;
    };
    // The first selected job lies outside the wastebasket: the question is always asked.
    // A selection that starts inside it asks only when the policy says so.
    for (const Case& c : {Case{"ConfirmSet", true, {"Delete them?"}}, Case{"ConfirmClear", false, {"Delete them?"}}}) {
        // Labels any failure with the case, since one test body runs both policies.
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand so each case starts from the same jobs, fakes and empty
        // animation log.
        TearDown();
        db = FakeJobWindowDocument{};
        ui = FakeUserInterface{};
        animation.shown.clear();
        SetUp();
        db.wastebasket.m_bConfirm = c.confirm;
        Open();
        MakeCurrent("0000003");
        Pane().ExpandJob("0000003", true);
        Select({"0000004", "0000006"});  // Job B comes after the wastebasket's job in tree order
        ui.answers = {mb::kIdYes};
        Pane().OnCommand(cmd::kDelete);
        EXPECT_GE(db.recallClears, 1);
        // One animation covers the whole selection, not one per job.
        EXPECT_EQ(animation.shown, (std::vector<std::string>{"FILEDELR.AVI Deleting", "stop"}));
        EXPECT_EQ(db.deleteCalls, std::vector<std::string>{"0000006"});  // inside: for good
        EXPECT_EQ(ParentOf("0000004"), "0000002");                       // outside: moved
        EXPECT_EQ(State().GetSelectedCount(), 0);
        // The question follows the first selected job: Old job, inside the wastebasket.
        EXPECT_EQ(Questions(), c.confirm ? c.questions : std::vector<std::string>{});
    }
}

TEST_F(JobWindowOperations, ASelectionWithTheRootDeletesNothingAndAsksNothing)
{
    Open();
    // A selection that holds the root is dropped as a whole: no question, no move, and the
    // selection stays.
    Select({"0000001", "0000003"});
    Pane().OnCommand(cmd::kDelete);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ParentOf("0000003"), "0000001");
    EXPECT_EQ(State().GetSelectedCount(), 2);
}

TEST_F(JobWindowOperations, ARefusedJobInTheSelectionIsPassedOverAndTheRestDeleted)
{
    db.wastebasket.m_bDeleteDirectly = true;
    Open();
    Pane().ExpandJob("0000003", true);
    MakeCurrent("0000003");
    Select({"0000002", "0000004"});  // the wastebasket job itself cannot be deleted
    ui.answers = {mb::kIdYes};
    Pane().OnCommand(cmd::kDelete);
    // The fake logs the call for the wastebasket too, yet its row keeps Parent 0000001; Job B is
    // gone.
    EXPECT_EQ(db.deleteCalls, (std::vector<std::string>{"0000002", "0000004"}));
    EXPECT_EQ(ParentOf("0000002"), "0000001");
    EXPECT_EQ(ParentOf("0000004"), "(gone)");
    EXPECT_EQ(State().GetSelectedCount(), 0);
}

TEST_F(JobWindowOperations, TheFirstMoveMakesTheWastebasketAndKeepsTheOtherSelectedJobs)
{
    // Both the wastebasket and the job inside it are removed, so the tree opens without a bin.
    std::erase_if(db.jobs, [](const MasterRow& r) { return r.key == "0000002" || r.key == "0000006"; });
    Open();
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, nullptr);
    Pane().ExpandJob("0000003", true);
    Select({"0000004", "0000005"});
    ui.answers = {mb::kIdYes};
    Pane().OnCommand(cmd::kDelete);
    // The first move appends a new Wastebasket row of type "T" under the root, and both selected
    // jobs move there, not just the first.
    ASSERT_EQ(db.jobs.back().name, "Wastebasket");
    const std::string bin = db.jobs.back().key;
    EXPECT_EQ(db.jobs.back().type, "T");
    EXPECT_EQ(db.jobs.back().parent, "0000001");
    EXPECT_EQ(ParentOf("0000004"), bin);
    EXPECT_EQ(ParentOf("0000005"), bin);
    EXPECT_TRUE(db.deleteCalls.empty());
    // The policy is handed the new bin's node.
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, HandleOf(State().GetWastebasketNode()));
    EXPECT_TRUE(Node("0000003")->children.empty());
}

TEST_F(JobWindowOperations, TheWastebasketPolicyKnowsTheTreesNodeOnlyWhileItExists)
{
    Open();
    // The policy holds the tree's wastebasket node only while the tree has one: set on build, null
    // after ClearTree or after the frame is destroyed.
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, HandleOf(Node("0000002")));
    State().ClearTree();
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, nullptr);
    State().Rebuild();
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, HandleOf(Node("0000002")));
    frame.reset();
    EXPECT_EQ(db.wastebasket.m_hWastebasketNode, nullptr);
}

TEST_F(JobWindowOperations, MovingSelectedTestsTakesTheirRowsAndLeavesTheOthers)
{
    Open();
    Pane().ExpandJob("0000003", true);
    MakeCurrent("0000004");
    CGridPane& grid = frame->GridPane();
    ASSERT_EQ(frame->GridState().GetRowCount(), 3);
    grid.selectRow(0);
    // Rows 0 and 2 are selected, leaving test 0000002 between them.
    grid.selectionModel()->select(grid.model()->index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.MoveSelectedTestsToJob("0000005"), 2);
    EXPECT_EQ(db.parents["0000001"], "0000005");
    EXPECT_EQ(db.parents["0000003"], "0000005");
    EXPECT_EQ(db.parents["0000002"], "0000004");
    EXPECT_EQ(KeysInGrid(frame->GridState()), std::vector<std::string>{"0000002"});
    EXPECT_EQ(db.testCount, 1);

    // A test whose write fails keeps its row.
    db.moveWriteFails = true;
    // With the write failing, the current row's test keeps its row in the grid.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(grid.MoveSelectedTestsToJob("0000005"), 1);
    EXPECT_EQ(KeysInGrid(frame->GridState()), std::vector<std::string>{"0000002"});

    // The job's last test gone, its node shows a job without tests.
    db.moveWriteFails = false;
    EXPECT_EQ(grid.MoveSelectedTestsToJob("0000005"), 1);
    EXPECT_EQ(frame->GridState().GetRowCount(), 0);
    EXPECT_EQ(Node("0000004")->picture, JobPicture::JobWithoutTests);
    EXPECT_EQ(grid.MoveSelectedTestsToJob("0000005"), 0);  // no current row: nothing
}

TEST_F(JobWindowOperations, AddAndEditActOnlyOutsideTheWastebasket)
{
    Open();
    struct Case {
        const char* key;
        int dialogs;
    };
    // The dialogs open only for Site A; the wastebasket and Old job, which lies inside it, open
    // neither.
    for (const Case c : {Case{"0000003", 1}, Case{"0000002", 0}, Case{"0000006", 0}}) {
        SCOPED_TRACE(c.key);
        db.addJobDialogs = db.editJobDialogs = 0;
        MakeCurrent(c.key);
        Pane().OnCommand(cmd::kAddJob);
        Pane().OnCommand(cmd::kEditJob);
        EXPECT_EQ(db.addJobDialogs, c.dialogs);
        EXPECT_EQ(db.editJobDialogs, c.dialogs);
    }
    EXPECT_EQ(Pane().CommandEnabled(cmd::kDelete), false);  // Old job lies in the wastebasket
    MakeCurrent("0000001");
    // The root can be deleted as a command, but not edited.
    EXPECT_EQ(Pane().CommandEnabled(cmd::kEditJob), false);
    EXPECT_EQ(Pane().CommandEnabled(cmd::kDelete), true);
    Pane().OnCommand(cmd::kSelectCurrentJob);
    EXPECT_EQ(State().GetSelectedCount(), 1);
    Pane().OnCommand(cmd::ID_EDIT_SELECT_ALL);
    // Select All takes all six jobs, the bin's included.
    EXPECT_EQ(State().GetSelectedCount(), 6);
    EXPECT_FALSE(Pane().OnCommand(cmd::kUpload));  // the document's
}

// A main window whose menu bar has the given popups, with the job window in its centre.
class JobPopup : public JobWindowOperations {
protected:
    void OpenIn(const std::vector<QString>& titles)
    {
        // The job popup carries Add Job, a separator and Upload. The same MenuItem is then reused
        // for a wastebasket popup holding only Restore.
        MenuItem popup{MenuItem::Kind::Popup, 0, "&Job", {}};
        popup.items = {{MenuItem::Kind::Command, cmd::kAddJob, "&Add Job...", {}},
                       {MenuItem::Kind::Separator, 0, {}, {}},
                       {MenuItem::Kind::Command, cmd::kUpload, "&Upload...", {}}};
        db.menus[res::kMenuJobPopup].items = {popup};
        popup.items = {{MenuItem::Kind::Command, cmd::kRestoreFromWastebasket, "&Restore", {}}};
        db.menus[res::kMenuWastebasketPopup].items = {popup};
        // The bar's menus exist before the frame is built, so the frame finds a third item it can
        // replace.
        for (const QString& title : titles) main.menuBar()->addMenu(title);
        frame = std::make_unique<CMasterFrame>(theGlobals, db, nullptr);
        main.setCentralWidget(frame.get());
        main.show();
    }
    ~JobPopup() override { frame.release(); }  // the main window owns it now
    QStringList Bar()
    {
        QStringList out;
        for (QAction* a : main.menuBar()->actions()) out << a->text();
        return out;
    }
    // The popup at the job popup's place, when it is the pane's.
    QMenu* Popup()
    {
        const QList<QAction*> items = main.menuBar()->actions();
        // The third bar item counts only when its menu is named "jobPopup", meaning the pane put
        // it there.
        QMenu* menu = items.size() > 2 ? items[2]->menu() : nullptr;
        return menu && menu->objectName() == "jobPopup" ? menu : nullptr;
    }
    QMainWindow main;
};

TEST_F(JobPopup, FollowsTheCurrentJobAndCarriesOutItsCommands)
{
    OpenIn({"&File", "&Edit", "&Job", "T&est", "&Help"});
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Bar(), (QStringList{"&File", "&Edit", "&Job", "T&est", "&Help"}));
    EXPECT_EQ(main.menuBar()->actions()[2]->menu(), Popup());
    ASSERT_NE(Popup()->findChild<QAction*>("command32806"), nullptr);

    // Triggering the first action opens the fake's add-job dialog. The Upload action is not the
    // pane's own, so it goes out through commandRequested.
    Popup()->findChild<QAction*>("command32806")->trigger();
    EXPECT_EQ(db.addJobDialogs, 1);
    QSignalSpy forwarded(&Pane(), &CTreePane::commandRequested);
    Popup()->findChild<QAction*>("command32774")->trigger();
    ASSERT_EQ(forwarded.size(), 1);
    EXPECT_EQ(forwarded[0][0].toInt(), static_cast<int>(cmd::kUpload));

    // Making a job inside the wastebasket current puts the wastebasket popup in the same place;
    // the bar keeps five items.
    MakeCurrent("0000006");
    EXPECT_EQ(Bar().size(), 5);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_NE(Popup()->findChild<QAction*>("command32870"), nullptr);
    EXPECT_EQ(Popup()->findChild<QAction*>("command32806"), nullptr);
}

TEST_F(JobPopup, ABarOfFourItemsIsLeftAlone)
{
    // With four items the third is left as it is, and no popup of the pane's appears.
    OpenIn({"&File", "&Job", "&Options", "&Help"});
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Bar(), (QStringList{"&File", "&Job", "&Options", "&Help"}));
}

}  // namespace
