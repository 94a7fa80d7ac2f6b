// When a command that writes the database is done: every file it wrote is on the disk when it
// returns (or its window closes), whatever road it writes by; the writes of a command made of
// many share its one done point; a failure there is told with its cause.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "browse/CustomerForm.h"
#include "browse/JobDeletion.h"
#include "browse/JobDrop.h"
#include "browse/OperatorChange.h"
#include "browse/TestClipboard.h"
#include "browse/TestDeletion.h"
#include "browse/WastebasketCommands.h"
#include "platform/Durability.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

// Job A with three tests, job B, and the wastebasket holding test W; all on the disk, and the
// fixture's command ended, so that each command runs as the user runs it.
class DonePoints : public DocumentTest {
public:
    void SetUp() override
    {
        jobA = MakeJob("A", rootKey);
        jobB = MakeJob("B", rootKey);
        Receive(jobA);
        for (const char* from : {"A1", "A2", "A3"}) testsA.push_back(StoreUpload(MakeTest(jobA, from, "T")));
        Receive(wasteKey);
        inBin = StoreUpload(MakeTest(wasteKey, "W", "T"));
        ASSERT_TRUE(doc.Durability().MakeDurable());
        testCommand.reset();
        ASSERT_FALSE(durability::Pending());
    }
    void TearDown() override
    {
        durability::InjectIoFailureFor("");
        (void)durability::MakeDurable({});
    }
    // The job current in the tree, `tests` in the grid, all selected with `select`.
    void Show(const std::string& job, const std::vector<std::string>& tests, bool select)
    {
        tree.SetCurrentNode(NodeOf(job));
        ShowInGrid(tests);
        for (int row = 0; select && row < static_cast<int>(tests.size()); ++row) gridState.SelectRow(row, true);
    }
    std::string FromOf(const std::string& key)
    {
        CTestRecord t{};
        return doc.Tables().Get<UTests>().ReadRecord(t, key) ? t[rec::TestFrom] : "-";
    }
    std::string ParentOf(const std::string& key)
    {
        CTestRecord t{};
        return doc.Tables().Get<UTests>().ReadRecord(t, key) ? t[rec::TestParent] : "-";
    }
    std::string JobParentOf(const std::string& key)
    {
        CMasterRecord j{};
        return doc.Tables().Get<UMaster>().ReadNode(j, key) ? j[rec::MasParent] : "-";
    }
    CWastebasketCommands Wastebasket(const std::string& targetKey)
    {
        CWastebasketCommands commands(theGlobals, tree, gridState, treePane, window);
        commands.SetDialogs({[this, targetKey](const std::function<void(const JobChoice&)>& restore) {
                                 restore(JobChoice{targetKey, "target"});
                                 RecordClosing();
                             },
                             {}});
        return commands;
    }

    // What a dialog that closes after OK leaves: whether its change was in the tables, and
    // whether anything written was still off the disk.
    struct Closing {
        bool changed = false;
        bool pending = true;
    };
    void RecordClosing() { closings.push_back({changedNow && changedNow(), durability::Pending()}); }

    std::string jobA, jobB, inBin;
    std::vector<std::string> testsA;
    std::function<bool()> changedNow;
    std::vector<Closing> closings;
};

struct Command {
    const char* name;
    std::function<void(DonePoints&)> run;
    std::function<bool(DonePoints&)> changed;  // the command's change is in the tables
    bool dialog = false;                       // a dialog's OK runs it
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.name; }

class EachCommand : public DonePoints, public testing::WithParamInterface<Command> {};

TEST_P(EachCommand, LeavesNothingItWroteOffTheDiskWhenItReturns)
{
    changedNow = [this] { return GetParam().changed(*this); };
    dialogs.onClosing = [this] { RecordClosing(); };
    GetParam().run(*this);
    ASSERT_TRUE(GetParam().changed(*this)) << "the command did not run";
    EXPECT_FALSE(durability::Pending()) << "written but not on the disk when it returned";
    EXPECT_TRUE(ui.lists.empty()) << Reports().front();
    // A dialog that writes closes only once its change is on the disk.
    EXPECT_EQ(closings.size(), GetParam().dialog ? 1u : 0u);
    for (const Closing& closing : closings) {
        EXPECT_TRUE(closing.changed) << "the dialog closed before its change was made";
        EXPECT_FALSE(closing.pending) << "the dialog closed before its change was on the disk";
    }
}

const Command kCommands[] = {
    {"AddJobDialog",
     [](DonePoints& f) {
         f.dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) { return d.name = "C", true; };
         f.tree.SetCurrentNode(f.NodeOf(f.rootKey));
         f.doc.Jobs().OnAddJob();
     },
     [](DonePoints& f) { return !f.ChildJob(f.rootKey, "C").empty(); },
     true},
    {"EditJobDialog",
     [](DonePoints& f) {
         f.dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) { return d.name = "B2", true; };
         f.tree.SetCurrentNode(f.NodeOf(f.jobB));
         f.doc.Jobs().OnEditJob();
     },
     [](DonePoints& f) { return f.ChildJob(f.rootKey, "B2") == f.jobB; },
     true},
    {"EditTestLabels",
     [](DonePoints& f) {
         f.dialogs.onTest = [](TestDialogData& d) { return d.from = "X1", true; };
         f.Show(f.jobA, {f.testsA[0]}, false);
         f.doc.Tests().EditCurrentTest();
     },
     [](DonePoints& f) { return f.FromOf(f.testsA[0]) == "X1"; },
     true},
    {"ChangeOperator",
     [](DonePoints& f) {
         f.dialogs.onOperator = [](OperatorDialogData& d) { return d.name = "Bea", true; };
         f.Show(f.jobA, f.testsA, true);
         ChangeOperatorCommand(f.gridState, f.window);
     },
     [](DonePoints& f) { return f.TestsOf(f.jobA).back()[rec::TestOperator] == "Bea"; },
     true},
    {"DragJob",
     [](DonePoints& f) {
         f.tree.SelectNode(f.NodeOf(f.jobB), true);
         DropJobsOn(f.tree, f.window, f.NodeOf(f.jobA));
     },
     [](DonePoints& f) { return f.JobParentOf(f.jobB) == f.jobA; }},
    {"MoveTest", [](DonePoints& f) { f.window.MoveTest(f.testsA[0], f.jobB); },
     [](DonePoints& f) { return f.ParentOf(f.testsA[0]) == f.jobB; }},
    {"DeleteTestsIntoTheWastebasket",
     [](DonePoints& f) {
         f.Show(f.jobA, f.testsA, true);
         CTestDeletion(theGlobals, f.gridState, f.tree, f.window).ConfirmAndDeleteSelection();
     },
     [](DonePoints& f) { return f.TestsOf(f.wasteKey).size() == 4; }},
    {"DeleteTestForGood", [](DonePoints& f) { f.window.DeleteTest(f.testsA[0]); },
     [](DonePoints& f) { return f.ParentOf(f.testsA[0]) == "-"; }},
    {"DeleteJobIntoTheWastebasket",
     [](DonePoints& f) {
         f.tree.SetCurrentNode(f.NodeOf(f.jobA));
         DeleteJobCommand(theGlobals, f.tree, f.treePane, f.window, nullptr);
     },
     [](DonePoints& f) { return f.JobParentOf(f.jobA) == f.wasteKey; }},
    {"RestoreFromTheWastebasket",
     [](DonePoints& f) {
         f.Show(f.wasteKey, {f.inBin}, false);
         f.Wastebasket(f.jobB).RestoreSelected(true);
     },
     [](DonePoints& f) { return f.ParentOf(f.inBin) == f.jobB; },
     true},
    {"EmptyTheWastebasket", [](DonePoints& f) { f.Wastebasket(f.jobB).Empty(); },
     [](DonePoints& f) { return f.ParentOf(f.inBin) == "-"; }},
    {"CopyAndPaste",
     [](DonePoints& f) {
         CTestClipboard clipboard{theGlobals};
         f.Show(f.jobA, f.testsA, true);
         clipboard.Copy(f.doc);
         f.tree.SetCurrentNode(f.NodeOf(f.jobB));
         clipboard.Paste(f.doc);
     },
     [](DonePoints& f) { return f.TestsOf(f.jobB).size() == 3; }},
};

INSTANTIATE_TEST_SUITE_P(DonePoints, EachCommand, testing::ValuesIn(kCommands),
                         [](const testing::TestParamInfo<Command>& info) { return info.param.name; });

// Rows written by the commands a larger one runs reach the disk at its end, together: the
// deletion of a selection, an upload, a paste sync once, not once a row.
TEST_F(DonePoints, TheWritesOfACommandInsideALargerOneWaitForItsEnd)
{
    window.AsOneCommand([&] {
        ASSERT_TRUE(window.MoveTest(testsA[0], jobB));
        EXPECT_TRUE(durability::Pending()) << "made durable before the command it is part of ended";
        ASSERT_TRUE(window.MoveTest(testsA[1], jobB));
    });
    EXPECT_FALSE(durability::Pending());
}

// The customer button of the job dialog: the customer dialog stores the customer, and is done
// as it closes, while the job dialog stays open (and may yet be cancelled).
TEST_F(DonePoints, TheCustomerDialogIsDoneAsItClosesInsideTheJobDialog)
{
    dialogs.onCustomer = [](CustomerDialogData& d, CTessaraDoc& folder) {
        CCustomerForm form(folder);
        int preset = -1;
        (void)form.Open(d.customerKey, preset);
        (void)form.FindCustomer("Acme");
        d.customerKey = form.OnOK("Acme", CCustomerRecord{});
        return !d.customerKey.empty();
    };
    bool durableWhileOpen = false;
    dialogs.onJob = [&](JobDialogData&, CTessaraDoc& folder) {
        durableWhileOpen = folder.Jobs().ChooseCustomer("").has_value() && !durability::Pending();
        return false;  // the job dialog cancelled
    };
    doc.Jobs().OnAddJob();
    EXPECT_TRUE(durableWhileOpen);
    EXPECT_EQ(Keys(doc.Tables().Get<UCustomer>()).size(), 1u);
}

// A command whose writes cannot be put on the disk says so when it ends, with the file and the
// system's words: the dialog that ran it has closed, and the user must not take it for done.
TEST_F(DonePoints, AFailureAtTheDonePointIsToldWithItsCause)
{
    {
        CTessaraDoc::CCommand move(doc);
        ASSERT_TRUE(window.MoveTest(testsA[0], jobB));
        durability::InjectIoFailureFor("/Tests.dbf");
    }
    ASSERT_EQ(ui.lists.size(), 1u);
    const std::vector<std::string>& told = ui.lists[0].second;
    EXPECT_EQ(told.at(0).substr(0, told.at(0).find('\n')), "<" + std::to_string(ids::kWriteFailed) + ">");
    std::string all;
    for (const std::string& line : told) all += line + "\n";
    EXPECT_NE(all.find(dir.Path("Tests.dbf")), std::string::npos) << all;
    EXPECT_NE(all.find(std::strerror(EIO)), std::string::npos) << all;
}

}  // namespace
