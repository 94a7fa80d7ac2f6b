// The wastebasket's commands on a real database folder: emptying it (deepest jobs first, the
// grid's rows of a current job inside, the pack that follows and its failure), restoring tests
// and jobs into the job picked by key, and the options dialog's two flags.
#include <gtest/gtest.h>

#include "browse/WastebasketCommands.h"
#include "database/Wastebasket.h"
#include "platform/Durability.h"
#include "platform/xbase/File.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"

namespace {

class RecordingAnimation : public IBusyAnimation {
public:
    void Start(const std::string& file, const std::string& caption) override { shown.push_back(file + " " + caption); }
    void Stop() override { shown.push_back("stop"); }
    Strings shown;
};

// The names of the nodes leaving the tree one by one, in order, until a build empties it.
class Removals : public IJobTreeStateObserver {
public:
    void BeginRemove(JobNode* parent, int first, int) override
    {
        if (!building) names.push_back(parent->children[static_cast<std::size_t>(first)]->text);
    }
    void BuildStarted() override { building = true; }
    void BuildFinished() override { building = false; }
    Strings names;
    bool building = false;
};

// The tree:             KORV
//                         Wastebasket: 3 tests
//                           Old: 1 test
//                             Older: 2 tests
//                               Oldest: 1 test
//                         Job10
//                         Job1: 1 test
class WastebasketTest : public DocumentTest {
protected:
    void SetUp() override
    {
        strings.texts[ids::kItemsProgressCount] = "%1 of %2";
        old = MakeJob("Old", wasteKey);
        older = MakeJob("Older", old);
        oldest = MakeJob("Oldest", older);
        job10 = MakeJob("Job10", rootKey);
        job1 = MakeJob("Job1", rootKey);
        for (int i = 1; i <= 3; ++i) binTests.push_back(StoreUpload(MakeTest(wasteKey, "B" + std::to_string(i), "T")));
        oldTest = StoreUpload(MakeTest(old, "O", "T"));
        olderTests = {StoreUpload(MakeTest(older, "R1", "T")), StoreUpload(MakeTest(older, "R2", "T"))};
        oldestTest = StoreUpload(MakeTest(oldest, "S", "T"));
        keptTest = StoreUpload(MakeTest(job1, "K", "T"));
        tree.UpdateNodePicture(NodeOf(wasteKey), 1);
        commands.SetAnimation(&animation);
        commands.SetProgress([this](StringId caption) { return host.MakeProgress(caption); });
        commands.SetDialogs({[this](const std::function<void(const JobChoice&)>& restore) {
                                 ++picks;
                                 if (pick) restore(*pick);
                             },
                             [this](const WastebasketFlags& shown) {
                                 optionsShown = shown;
                                 return options;
                             }});
    }
    // Makes the job current, its tests in the grid.
    void Show(const std::string& job, const Strings& tests)
    {
        tree.SetCurrentNode(NodeOf(job));
        ShowInGrid(tests);
    }
    std::string ParentOfTest(const std::string& key)
    {
        CTestRecord t{};
        return doc.Tables().Get<UTests>().ReadRecord(t, key) ? t[rec::TestParent] : "-";
    }
    std::string ParentOfJob(const std::string& key)
    {
        for (const DumpedRow& row : LiveRows("Master"))
            if (row.fields.at("KeyNo") == key) return row.fields.at("Parent");
        return "-";
    }
    Strings GridKeys()
    {
        Strings out;
        for (int r = 0; r < gridState.GetRowCount(); ++r) out.push_back(gridState.GetRowKey(r));
        return out;
    }
    Strings ChildNames(const std::string& key)
    {
        Strings out;
        for (const auto& child : NodeOf(key)->children) out.push_back(child->text);
        return out;
    }
    Strings Messages() const
    {
        Strings out;
        for (const FakeUserInterface::Shown& shown : ui.messages) out.push_back(shown.text);
        return out;
    }
    // Every row and how many are marked deleted, per table, as python3-dbf (Debian's
    // interpreter, where it is installed) reads the files.
    std::string PeerCounts()
    {
        CloseForPeer();
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 -c 'import dbf, sys\n"
                             "for name in sys.argv[2:]:\n"
                             "    t = dbf.Table(sys.argv[1] + \"/\" + name + \".dbf\")\n"
                             "    t.open(mode=dbf.READ_ONLY)\n"
                             "    print(name, len(t), sum(1 for r in t if dbf.is_deleted(r)))\n"
                             "    t.close()' " +
                                 dir.Path() + " Master Tests SubTests Wiremap Results",
                             &out),
                  0)
            << out;
        return out;
    }

    std::string old, older, oldest, job10, job1;
    Strings binTests, olderTests;
    std::string oldTest, oldestTest, keptTest;
    RecordingAnimation animation;
    CWastebasketCommands commands{theGlobals, tree, gridState, treePane, window};
    std::optional<JobChoice> pick;
    int picks = 0;
    std::optional<WastebasketFlags> options;
    std::optional<WastebasketFlags> optionsShown;
};

TEST_F(WastebasketTest, EmptyingDeletesDeepestFirstAndLeavesOnlyTheWastebasketJobPacked)
{
    window.Wastebasket().m_bConfirm = true;  // asks nothing all the same
    Show(older, olderTests);
    Removals removals;
    tree.AddObserver(&removals);
    commands.Empty();
    tree.RemoveObserver(&removals);

    EXPECT_EQ(removals.names, (Strings{"Oldest", "Older", "Old"}));
    EXPECT_TRUE(GridKeys().empty()) << "the current job's rows left the grid as its tests went";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(animation.shown, (Strings{"FILEDELR.AVI <242>", "stop"}));
    ASSERT_EQ(host.progress.size(), 2u);
    EXPECT_EQ(host.progress[0].caption, ids::kPackAllCaption);
    EXPECT_EQ(host.progress[1].caption, ids::kPackAndReindexCaption);

    // The tree was built anew by the reindex: the wastebasket is there, empty.
    JobNode* bin = NodeOf(wasteKey);
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(tree.GetWastebasketNode(), bin);
    EXPECT_EQ(bin->picture, JobPicture::WastebasketWithoutTests);
    EXPECT_TRUE(bin->children.empty());
    EXPECT_EQ(ParentOfTest(keptTest), job1);

    // What remains is the root, the wastebasket, the two jobs and the one kept test (two
    // sub-tests of two results each), with no deleted row left.
    EXPECT_EQ(PeerCounts(), "Master 4 0\nTests 1 0\nSubTests 2 0\nWiremap 1 0\nResults 4 0\n");
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(WastebasketTest, EmptyingAnEmptyWastebasketStillPacksEveryTable)
{
    commands.Empty();
    // A test deleted for good elsewhere leaves its rows marked until the next pack.
    ASSERT_TRUE(doc.Tests().DeleteTest(keptTest));
    animation.shown.clear();
    host.progress.clear();
    commands.Empty();
    EXPECT_EQ(animation.shown, (Strings{"FILEDELR.AVI <242>", "stop"}));
    ASSERT_EQ(host.progress.size(), 2u);
    EXPECT_EQ(host.progress[1].steps, 10);
    EXPECT_EQ(PeerCounts(), "Master 4 0\nTests 0 0\nSubTests 0 0\nWiremap 0 0\nResults 0 0\n");
}

TEST_F(WastebasketTest, APackFailureAtTestsStopsThePackThereIsToldOnceAndTheReindexStillRuns)
{
    // The deletions first, while the tables can be written; the pack then fails at Tests.
    commands.DeleteJobTree(tree.GetWastebasketNode());
    ASSERT_TRUE(ui.messages.empty());
    ASSERT_TRUE(doc.Durability().MakeDurable());  // the deletions on the disk: the failure below is the pack's
    durability::InjectIoFailureFor("/Tests.dbf");
    commands.Empty();
    durability::InjectIoFailureFor("");
    // The built-in text, then the cause and the file it met.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].substr(0, Messages()[0].find("\n\n")), "Database Compression failed.");
    EXPECT_NE(Messages()[0].find("<" + std::to_string(ids::kCauseDiskError) + "> - "), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(dir.Path("Tests.dbf")), std::string::npos) << Messages()[0];
    ASSERT_EQ(host.progress.size(), 2u);
    EXPECT_EQ(host.progress[0].messages, (Strings{"Master", "Tests"})) << "no table after Tests was packed";
    EXPECT_FALSE(host.progress[0].alive);
    // The reindex after it packs every table, the later ones too.
    EXPECT_EQ(host.progress[1].steps, 10);
    EXPECT_EQ(PeerCounts(), "Master 4 0\nTests 1 0\nSubTests 2 0\nWiremap 1 0\nResults 4 0\n");
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(WastebasketTest, RestoreGoesToThePickedJobByKeyNotToAJobWhoseNameBeginsTheSame)
{
    // Job10 comes first in the tree and its name begins with "Job1".
    pick = JobChoice{job1, "Job1"};
    Show(wasteKey, binTests);
    gridState.SetCurrentRow(1);
    commands.RestoreSelected(true);
    EXPECT_EQ(ParentOfTest(binTests[1]), job1);
    EXPECT_EQ(GridKeys(), (Strings{binTests[0], binTests[2]})) << "exactly its row left";
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithTests);
    EXPECT_EQ(host.progress.at(0).messages, Strings{"1 of 1"}) << "the current row is the selection";

    tree.SetCurrentNode(NodeOf(old));
    commands.RestoreSelected(false);
    EXPECT_EQ(ChildNames(job1), Strings{"Old"});
    EXPECT_TRUE(ChildNames(job10).empty());
    EXPECT_EQ(ParentOfTest(oldTest), old);
    EXPECT_EQ(ParentOfJob(old), job1);
    EXPECT_EQ(treePane.currentNotices, 1) << "the grid follows the job that is current now";
}

TEST_F(WastebasketTest, ThreeSelectedTestsAreCountedOneByOneAndAllMove)
{
    pick = JobChoice{job10, "Job10"};
    Show(wasteKey, binTests);
    for (int row = 0; row < 3; ++row) gridState.SelectRow(row, true);
    const int refreshes = grid.refreshCalls;
    commands.RestoreSelected(true);
    ASSERT_EQ(host.progress.size(), 1u);
    const FakeDocumentHost::Shown& shown = host.progress[0];
    EXPECT_EQ(shown.caption, ids::kItemsProgressCaption);
    EXPECT_EQ(shown.messages, (Strings{"1 of 3", "2 of 3", "3 of 3"}));
    EXPECT_EQ(shown.upper, 3);
    EXPECT_EQ(shown.steps, 3);
    EXPECT_FALSE(shown.alive);
    for (const std::string& key : binTests) EXPECT_EQ(ParentOfTest(key), job10);
    EXPECT_TRUE(GridKeys().empty());
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithoutTests);
    EXPECT_EQ(NodeOf(job10)->picture, JobPicture::JobWithTests);
    EXPECT_EQ(grid.refreshCalls, refreshes + 1);
}

TEST_F(WastebasketTest, AJobSelectedWithItsChildMovesOnceWithTheChildInside)
{
    pick = JobChoice{job1, "Job1"};
    tree.SelectNode(NodeOf(old), true);
    tree.SelectNode(NodeOf(older), true);
    commands.RestoreSelected(false);
    EXPECT_EQ(ChildNames(job1), Strings{"Old"});
    EXPECT_EQ(ChildNames(old), Strings{"Older"});
    EXPECT_EQ(ChildNames(older), Strings{"Oldest"});
    EXPECT_TRUE(ChildNames(wasteKey).empty());
    EXPECT_EQ(NodeOf(wasteKey)->mark, JobMark::NoChildren);
    EXPECT_EQ(NodeOf(job1)->mark, JobMark::HasChildren);
    EXPECT_EQ(tree.GetSelectedCount(), 0);
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].messages, Strings{"1 of 1"});
    EXPECT_EQ(ParentOfJob(old), job1);
    EXPECT_EQ(ParentOfJob(older), old);
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(WastebasketTest, TheWastebasketJobNeverMoves)
{
    pick = JobChoice{job1, "Job1"};
    // Current: nothing to restore, so no question either.
    tree.SetCurrentNode(NodeOf(wasteKey));
    commands.RestoreSelected(false);
    EXPECT_EQ(picks, 0);
    // Selected with a job inside it: that job moves, the wastebasket stays.
    tree.SelectNode(NodeOf(wasteKey), true);
    tree.SelectNode(NodeOf(oldest), true);
    commands.RestoreSelected(false);
    EXPECT_EQ(ChildNames(job1), Strings{"Oldest"});
    EXPECT_EQ(host.progress.at(0).messages, Strings{"1 of 1"});
    EXPECT_EQ(NodeOf(wasteKey)->parent, NodeOf(rootKey));
    EXPECT_EQ(HandleOf(NodeOf(wasteKey)), window.Wastebasket().m_hWastebasketNode);
    EXPECT_EQ(ParentOfJob(wasteKey), rootKey);
}

TEST_F(WastebasketTest, NothingMovesWithoutATargetOrIntoTheJobsOwnBranch)
{
    struct Case {
        const char* name;
        std::optional<JobChoice> pick;
    };
    const Case cases[] = {
        {"Cancelled", std::nullopt},
        {"KeyNoNodeHas", JobChoice{"0009999", "Job1"}},
        {"BelowItself", JobChoice{older, "Older"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pick = c.pick;
        tree.SetCurrentNode(NodeOf(old));
        commands.RestoreSelected(false);
        EXPECT_EQ(ChildNames(wasteKey), Strings{"Old"});
        EXPECT_EQ(ChildNames(old), Strings{"Older"});
        EXPECT_TRUE(ui.messages.empty());
    }
    EXPECT_EQ(ParentOfJob(old), wasteKey);
}

TEST_F(WastebasketTest, WithoutAProgressWindowTheRestoreIsToldAndGoesOn)
{
    host.failProgress = true;
    pick = JobChoice{job1, "Job1"};
    Show(wasteKey, binTests);
    gridState.SelectRow(0, true);
    gridState.SelectRow(2, true);
    commands.RestoreSelected(true);
    EXPECT_EQ(Messages(), Strings{"<251>"});
    EXPECT_EQ(ParentOfTest(binTests[0]), job1);
    EXPECT_EQ(ParentOfTest(binTests[2]), job1);
    EXPECT_EQ(GridKeys(), Strings{binTests[1]});
}

TEST_F(WastebasketTest, OptionsChangeTheTwoFlagsOnlyAndOnlyOnOk)
{
    CWastebasket& policy = window.Wastebasket();
    policy.SetOptions(true, false, 12);
    commands.EditOptions();  // cancelled
    ASSERT_TRUE(optionsShown.has_value());
    EXPECT_FALSE(optionsShown->deleteDirectly);
    EXPECT_TRUE(optionsShown->confirm);
    EXPECT_EQ(std::tuple(policy.m_bDeleteDirectly, policy.m_bConfirm, policy.m_nAge), std::tuple(false, true, 12));

    options = WastebasketFlags{true, false};
    commands.EditOptions();
    EXPECT_EQ(std::tuple(policy.m_bDeleteDirectly, policy.m_bConfirm, policy.m_nAge), std::tuple(true, false, 12));
}

}  // namespace
