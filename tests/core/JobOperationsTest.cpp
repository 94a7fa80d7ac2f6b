// Job and test operations: adding, editing, moving and deleting with their contents, on real
// folders checked by korvdb.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"
#include "support/TreeStateDump.h"

namespace {

// Every live row's Parent names a live row of the table above it.
std::string Orphans(const std::vector<DumpedRow>& children, const std::vector<DumpedRow>& parents, const char* what)
{
    // Builds a set of every parent's KeyNo, then adds one line per child whose Parent is not in
    // it, so an empty string means no orphans; for example, a Tests row under 0000009 with no such
    // Master row gives "Tests row under 0000009". Both columns are read with at(), which throws if
    // a dumped row lacks them.
    std::set<std::string> keys;
    for (const DumpedRow& p : parents) keys.insert(p.fields.at("KeyNo"));
    std::string out;
    for (const DumpedRow& c : children)
        if (!keys.count(c.fields.at("Parent"))) out += std::string(what) + " row under " + c.fields.at("Parent") + "\n";
    return out;
}

}  // namespace

// Site holds Floor, which holds Room, and Kept sits beside them. Each of the four jobs gets two
// tests. The live counts after the delete fit Kept's two tests alone, with 2 + 1 sub-tests and 2 *
// 3 + 1 * 1 results.
TEST_F(DocumentTest, DeletingAJobRemovesNestedJobsAndTestsWithoutOrphans)
{
    const std::string site = MakeJob("Site", rootKey), floor = MakeJob("Floor", site), room = MakeJob("Room", floor);
    const std::string kept = MakeJob("Kept", rootKey);
    for (const std::string& job : {site, floor, room, kept}) {
        Receive(job);
        StoreUpload(MakeTest(job, "A1", "B1"), 2, 3);
        StoreUpload(MakeTest(job, "A2", "B2"), 1, 1);
    }
    // The writes are reset so only DeleteJob's stamps are counted; 3 is one each for Site, Floor
    // and Room.
    profile.writes = 0;
    EXPECT_TRUE(doc.Jobs().DeleteJob(site));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.lists.empty());
    EXPECT_EQ(profile.writes, 3) << "stamped once per deleted job";

    auto master = LiveRows("Master");
    auto tests = LiveRows("Tests");
    auto subs = LiveRows("SubTests");
    EXPECT_EQ(master.size(), 3u);  // root, wastebasket, Kept
    EXPECT_EQ(tests.size(), 2u);
    EXPECT_EQ(subs.size(), 3u);
    EXPECT_EQ(LiveRows("Results").size(), 7u);
    // The four checks are joined so that one empty string proves every live table below Master
    // hangs from a live row of the table above it.
    EXPECT_EQ(Orphans(tests, master, "Tests") + Orphans(subs, tests, "SubTests") +
                  Orphans(LiveRows("Wiremap"), tests, "Wiremap") + Orphans(LiveRows("Results"), subs, "Results"),
              "");
    EXPECT_EQ(CheckFolder(), "");
}

// Each refusal shows 354 followed by its reason: 356 for the root and the wastebasket, 357 for
// type "U", and 553 for an empty type. The dialog has only a stop icon, and Master keeps its four
// rows: root, wastebasket, Reserved and Untyped.
TEST_F(DocumentTest, DeletingAJobTheDatabaseKeepsIsRefused)
{
    const std::string reserved = MakeJob("Reserved", rootKey, "U");
    const std::string untyped = MakeJob("Untyped", rootKey, "");
    struct Case {
        std::string key;
        std::string shown;
    } cases[] = {
        {rootKey, "<354>\n<356>"},
        {wasteKey, "<354>\n<356>"},
        {reserved, "<354>\n<357>"},
        {untyped, "<354>\n<553>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared on each pass, so each case must raise exactly one message of its own.
        ui.messages.clear();
        EXPECT_FALSE(doc.Jobs().DeleteJob(c.key));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.shown);
        EXPECT_EQ(ui.messages[0].flags, mb::kIconStop);
    }
    EXPECT_EQ(LiveRows("Master").size(), 4u);
}

// A key with no row counts as already deleted, yet it is still stamped once and shows nothing.
TEST_F(DocumentTest, DeletingAJobThatIsNotThereAnswersTrueAndStamps)
{
    EXPECT_TRUE(doc.Jobs().DeleteJob("0000099"));
    EXPECT_EQ(profile.writes, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// MoveJob answers 0 on success and 1 on refusal; only the successful move stamps, so the count
// stays at 1 after the missing job.
TEST_F(DocumentTest, MovingAJobChangesItsParentAndStamps)
{
    const std::string a = MakeJob("A", rootKey), b = MakeJob("B", rootKey);
    EXPECT_EQ(doc.Jobs().MoveJob(b, a), 0);
    EXPECT_EQ(profile.writes, 1);
    EXPECT_EQ(doc.Jobs().MoveJob("0000099", a), 1) << "a missing job";
    EXPECT_EQ(profile.writes, 1);
    for (const DumpedRow& r : LiveRows("Master")) {
        if (r.fields.at("KeyNo") == b) {
            EXPECT_EQ(r.fields.at("Parent"), a);
        }
    }
}

// The job itself, its child and its grandchild are each refused as targets, none stamps, and A's
// Parent stays the root.
TEST_F(DocumentTest, MovingAJobIntoItsOwnSubtreeIsRefused)
{
    const std::string a = MakeJob("A", rootKey), b = MakeJob("B", a), c = MakeJob("C", b);
    for (const std::string& target : {a, b, c}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(doc.Jobs().MoveJob(a, target), 1);
    }
    EXPECT_EQ(profile.writes, 0);
    for (const DumpedRow& r : LiveRows("Master")) {
        if (r.fields.at("KeyNo") == a) {
            EXPECT_EQ(r.fields.at("Parent"), rootKey) << "the refused move changed the row";
        }
    }
}

TEST_F(DocumentTest, AParentCycleInADamagedFolderIsHandledWithoutHanging)
{
    const std::string a = MakeJob("A", rootKey), b = MakeJob("B", a), loner = MakeJob("Loner", rootKey);
    Receive(b);
    StoreUpload(MakeTest(b, "A1", "B1"));
    // Damage: A's parent becomes B, so A and B are each other's parent.
    UMaster& master = doc.Tables().Get<UMaster>();
    // The row is changed straight through the table rather than through the document, so the
    // folder holds a cycle that the document's own checks would never allow.
    master.SelectTag(master.Tag(0));
    ASSERT_TRUE(master.Seek(a));
    ASSERT_EQ(master.SetString(master.Field("Parent"), b), 0u);
    ASSERT_EQ(master.Unlock(), 0u);

    // A walk that goes round the cycle never returns: the watchdog ends the test program.
    std::promise<void> finished;
    // The future is moved into the thread. If the commands below do not signal within 30 seconds,
    // _Exit ends the whole process, because a hung walk cannot be stopped from inside the test.
    std::thread watchdog([done = finished.get_future()]() mutable {
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            std::fputs("a walk over the Parent links went round the cycle\n", stderr);
            std::_Exit(1);
        }
    });
    const bool deleted = doc.Jobs().DeleteJob(a);
    const int moved = doc.Jobs().MoveJob(loner, b);
    // The signal comes before the join so the watchdog returns at once. Joining before the checks
    // means no joinable std::thread is destroyed, which would call std::terminate.
    finished.set_value();
    watchdog.join();
    EXPECT_FALSE(deleted);
    // Moving Loner under B is refused with 1, as B lies in the cycle.
    EXPECT_EQ(moved, 1) << "a job hung below a cycle would be cut off the tree";
    EXPECT_FALSE(Reports().empty()) << "the user is told";
    // Nothing else was damaged on the way: the check finds the cycle, A and B, and only it.
    const std::string check = CheckFolder();
    // Every line the check prints must say a job is not reached from the root, and there must be
    // exactly two lines, naming A and B.
    std::istringstream lines(check);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_NE(line.find("is not reached from the root job"), std::string::npos) << line;
    EXPECT_EQ(n, 2) << check;
    for (const std::string& key : {a, b}) EXPECT_NE(check.find("job " + key), std::string::npos) << check;
}

// The "gone" and "kept" arguments mark each test's rows, so the scan below proves no row of the
// deleted test survives. The 4 results left are the kept test's 2 sub-tests times 2.
TEST_F(DocumentTest, DeletingATestRemovesItsContentsOnly)
{
    const std::string job = MakeJob("Floor", rootKey);
    Receive(job);
    const std::string gone = StoreUpload(MakeTest(job, "A1", "B1"), 2, 2, "gone");
    const std::string kept = StoreUpload(MakeTest(job, "A2", "B2"), 2, 2, "kept");
    EXPECT_TRUE(doc.Tests().DeleteTest(gone));
    EXPECT_TRUE(doc.Tests().DeleteTest(gone)) << "a missing test is no failure";
    for (const char* table : {"Tests", "Wiremap", "SubTests", "Results"}) {
        SCOPED_TRACE(table);
        for (const DumpedRow& r : LiveRows(table))
            for (const auto& [name, value] : r.fields) EXPECT_EQ(value.find("gone"), std::string::npos) << name;
    }
    EXPECT_EQ(LiveRows("Results").size(), 4u);
    EXPECT_EQ(LiveRows("Tests")[0].fields["KeyNo"], kept);
}

// The dialog's padded name and notes are stored trimmed, and the customer key is stored as given.
// The new job takes the next key, 0000004, with type "C", and becomes the current and selected
// node under Site.
TEST_F(DocumentTest, AddingAJobShowsItUnderTheCurrentJob)
{
    const std::string site = MakeJob("Site", rootKey);
    tree.SetCurrentNode(NodeOf(site));
    dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) {
        d.name = "  Floor 2  ";
        d.notes = " north wing ";
        d.customerKey = "0000003";
        return true;
    };
    doc.Jobs().OnAddJob();
    ASSERT_EQ(dialogs.jobShown.size(), 1u);
    EXPECT_EQ(dialogs.jobShown[0].title, "<471>");
    EXPECT_EQ(DumpTreeState(tree),
              "KORV [0000001] kids\n"
              "  Wastebasket [0000002]\n"
              "  Site [0000003] kids\n"
              "    Floor 2 [0000004] * +sel\n");
    auto rows = LiveRows("Master");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].fields["Name"], "Floor 2");
    EXPECT_EQ(rows[3].fields["Parent"], site);
    EXPECT_EQ(rows[3].fields["Customer"], "0000003");
    EXPECT_EQ(rows[3].fields["Type"], "C");
    EXPECT_EQ(rows[3].fields["Notes"], "north wing");
}

// With no current job, the report is 203 joined to 294 and no dialog opens.
TEST_F(DocumentTest, AddingAJobWithoutACurrentJobIsReported)
{
    tree.SetCurrentNode(nullptr);
    doc.Jobs().OnAddJob();
    EXPECT_EQ(Reports(), std::vector<std::string>{"<203> : <294>"});
    EXPECT_TRUE(dialogs.jobShown.empty());
}

// The node text is set to "shown" before each edit, so it shows whether the edit rewrote it. An
// unchanged name leaves it as is, while "Campus" replaces it and closes that job's branch. The
// type stays "C" either way.
TEST_F(DocumentTest, EditingAJobRenamesItsNodeOnlyWhenTheNameChanged)
{
    const std::string job = MakeJob("Site", rootKey);
    tree.SetCurrentNode(NodeOf(job));
    for (const char* name : {"Site", "Campus"}) {
        SCOPED_TRACE(name);
        NodeOf(job)->text = "shown";
        treePane.expansions.clear();
        dialogs.onJob = [name](JobDialogData& d, CTessaraDoc&) {
            d.name = name;
            return true;
        };
        doc.Jobs().OnEditJob();
        EXPECT_EQ(dialogs.jobShown.back().title, "<445>");
        const bool renamed = std::string(name) != "Site";
        EXPECT_EQ(NodeOf(job)->text, renamed ? "Campus" : "shown");
        if (renamed) {
            EXPECT_EQ(treePane.expansions, (std::vector<std::pair<std::string, bool>>{{job, false}}))
                << "the renamed job's branch is closed";
        }
        EXPECT_EQ(doc.Jobs().GetJobType(job), "C");
    }
    // Editing the root opens no dialog, so the count stays at the two shown in the loop.
    tree.SetCurrentNode(NodeOf(rootKey));
    doc.Jobs().OnEditJob();
    EXPECT_EQ(dialogs.jobShown.size(), 2u) << "the root is not edited";
}

// The dialog opens with the stored labels, so "A1" comes in. The padded " A7 " goes out trimmed to
// the grid and the row, while KeyNo and Created are kept.
TEST_F(DocumentTest, EditingATestsLabelsKeepsItsCreatedDate)
{
    const std::string job = MakeJob("Floor", rootKey);
    Receive(job);
    const std::string test = StoreUpload(MakeTest(job, "A1", "B1"));
    ShowInGrid({test});
    dialogs.onTest = [](TestDialogData& d) {
        d.from = " A7 ";
        d.to = "B7";
        return true;
    };
    doc.Tests().EditCurrentTest();
    ASSERT_EQ(dialogs.testShown.size(), 1u);
    EXPECT_EQ(dialogs.testShown[0].from, "A1");
    EXPECT_EQ(grid.rowLabels, (std::vector<std::pair<std::string, std::string>>{{"A7", "B7"}}));
    auto rows = LiveRows("Tests");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fields["From"], "A7");
    EXPECT_EQ(rows[0].fields["KeyNo"], test);
    EXPECT_FALSE(rows[0].fields["Created"].empty());
}

// The tree and the grid show a new name or new labels only once they are stored: a write the
// document refused (here a text the cp1252 folder cannot hold) leaves both as they were.
TEST_F(DocumentTest, AnEditThatCannotBeStoredLeavesTheTreeAndTheGridAsTheyWere)
{
    // The bytes form a name that cp1252 cannot hold, so both stores fail. Each failure is reported
    // as 401 with the file name, and the node text, the grid labels and the row all stay
    // unchanged.
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    const std::string job = MakeJob("Site", rootKey);
    tree.SetCurrentNode(NodeOf(job));
    dialogs.onJob = [&](JobDialogData& d, CTessaraDoc&) {
        EXPECT_EQ(d.codePage, CodePage::Cp1252);
        d.name = lodz;
        return true;
    };
    doc.Jobs().OnEditJob();
    EXPECT_EQ(NodeOf(job)->text, "Site");
    Receive(job);
    const std::string test = StoreUpload(MakeTest(job, "A1", "B1"));
    ShowInGrid({test});
    dialogs.onTest = [&](TestDialogData& d) {
        d.from = lodz;
        return true;
    };
    doc.Tests().EditCurrentTest();
    EXPECT_TRUE(grid.rowLabels.empty());
    EXPECT_EQ(Reports(), (std::vector<std::string>{"<401> Master.dbf", "<401> Tests.dbf"}));
    EXPECT_EQ(LiveRows("Tests")[0].fields["From"], "A1");
}

// Two jobs named Site and two children named "Floor 1" make a lookup by name ambiguous. Only the
// key given to SetUploadJob decides, and a name must match whole.
TEST_F(DocumentTest, ChildJobsAndNodesOfTheReceivingJobAreFoundByKey)
{
    // Two jobs named alike: the one chosen by key receives, and "Floor 1" never matches "Floor 12".
    const std::string siteA = MakeJob("Site", rootKey), siteB = MakeJob("Site", rootKey);
    MakeJob("Floor 1", siteA);
    MakeJob("Floor 12", siteB);
    const std::string floorB = MakeJob("Floor 1", siteB);
    doc.Upload().SetUploadJob(siteB);
    std::string key;
    EXPECT_TRUE(doc.Upload().FindChildJob("Floor 1", key));
    EXPECT_EQ(key, floorB);
    EXPECT_FALSE(doc.Upload().FindChildJob("Floor", key));

    // Selecting by key moves both the current node and the upload node to floorB, and refreshes
    // the grid once.
    doc.Upload().SelectJobNode(floorB, true);
    EXPECT_EQ(tree.GetCurrentNode(), NodeOf(floorB));
    EXPECT_EQ(tree.UploadNode(), NodeOf(floorB));
    EXPECT_EQ(grid.refreshCalls, 1);

    CMasterRecord child{};
    child[rec::MasParent] = siteA;
    child[rec::MasName] = "Floor 2";
    child[rec::MasType] = "C";
    // InsertJobNode must hang the node under siteA's own node, not the other "Site". The new node
    // becomes the current, the upload node and the only selected one, and the last expansion call
    // names siteA with false.
    const std::string added = doc.Jobs().SaveJob(child, "");
    doc.Upload().InsertJobNode(siteA, "Floor 2", added);
    ASSERT_NE(tree.GetCurrentNode(), nullptr);
    EXPECT_EQ(tree.GetCurrentNode()->parent->text, "Site");
    EXPECT_EQ(tree.GetCurrentNode()->parent, NodeOf(siteA));
    EXPECT_EQ(tree.UploadNode(), NodeOf(added));
    EXPECT_EQ(tree.GetFirstSelected(), tree.GetCurrentNode());
    EXPECT_EQ(tree.GetNextSelected(tree.GetCurrentNode()), nullptr) << "the new job is the only one selected";
    EXPECT_EQ(treePane.expansions.back(), (std::pair<std::string, bool>{siteA, false}));
}

// The flag passed in makes the new node count as inside the wastebasket, and its type "T" is
// stored.
TEST_F(DocumentTest, AJobAddedUnderTheCurrentJobKeepsItsPictureFlags)
{
    const std::string site = MakeJob("Site", rootKey);
    tree.SetCurrentNode(NodeOf(site));
    doc.Jobs().AddJobUnderCurrent("Wastebasket", "T", node_flags::kWastebasket);
    JobNode* added = tree.GetCurrentNode();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent, NodeOf(site));
    EXPECT_TRUE(tree.IsInWastebasket(added));
    EXPECT_EQ(doc.Jobs().GetJobType(added->key), "T");

    // Without a current job the call does nothing, leaving the four Master rows: root,
    // wastebasket, Site and the added Wastebasket.
    tree.SetCurrentNode(nullptr);
    doc.Jobs().AddJobUnderCurrent("Nowhere", "C", 0);
    EXPECT_EQ(LiveRows("Master").size(), 4u) << "without a current job nothing is added";
}

// Another program (python3-dbf) removes the last job, or the last test, and packs its table: the
// rows it owned stay, naming its key. The open passes over that key, so that a new job or test
// never takes them for its own. Tests of no job are told at each open, until a command records a
// point over them.
TEST_F(DocumentTest, ANewOwnerNeverTakesTheKeyOfOneAnotherProgramRemoved)
{
    const std::string site = MakeJob("SITE", rootKey);
    Receive(site);
    ASSERT_FALSE(StoreUpload(MakeTest(site, "A01", "B01")).empty());
    const struct {
        const char* table;
        std::function<std::string()> add;  // the new owner's key
        const char* rows;                  // the table of the rows it owns, which must be its own
    } cases[] = {
        {"Master.dbf", [&] { return MakeJob("NEW", rootKey); }, "Tests"},
        {"Tests.dbf", [&] { return StoreUpload(MakeTest(site, "A02", "B02", "20240306"), 1); }, "SubTests"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        if (!doc.TablesOpen()) {
            ASSERT_TRUE(doc.OpenTables());
        }
        // Made durable first, so the document's writes are on disk before the other program edits
        // the same file.
        ASSERT_TRUE(doc.Durability().MakeDurable());  // the other program comes after korv's work
        const std::size_t rowsBefore = LiveRows(c.rows).size();
        std::string out;
        // The script deletes the table's last record and packs it, so that key no longer appears
        // in the table at all. Its stderr is merged into out to explain a nonzero exit.
        ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import dbf, sys; t = dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE); "
                             "dbf.delete(t[len(t) - 1]); t.pack(); t.close()' " + dir.Path(c.table) + " 2>&1",
                             &out),
                  0)
            << out;
        // A second document opens and closes the folder. Messages are cleared first, so the answer
        // is whether this open alone showed the kRowsOfNoJob heading.
        const auto toldAtAnOpen = [&] {
            ui.messages.clear();
            CTessaraDoc fresh;
            EXPECT_TRUE(fresh.OpenTables());
            EXPECT_TRUE(fresh.CloseTables());
            const std::string heading = "<" + std::to_string(ids::kRowsOfNoJob) + ">";
            return std::any_of(ui.messages.begin(), ui.messages.end(),
                               [&](const auto& m) { return m.text.find(heading) != std::string::npos; });
        };
        // Only the removed job leaves rows of no owner that are reported, namely its test. The
        // sub-tests left by a removed test are not reported at an open.
        const bool ofNoJob = std::string(c.rows) == "Tests";
        EXPECT_EQ(toldAtAnOpen(), ofNoJob);
        // A second open shows it again, because no command has yet recorded a point over the rows.
        EXPECT_EQ(toldAtAnOpen(), ofNoJob) << "told again";
        ASSERT_TRUE(doc.OpenTables());
        const std::string added = c.add();
        ASSERT_FALSE(added.empty());
        ASSERT_TRUE(doc.Durability().MakeDurable());  // the command's end
        // Rows naming the new key are counted as owned. All the others must equal the count
        // before, so the old owner's rows were neither dropped nor taken over. The new job owns no
        // tests, and the new test owns the one sub-test it was stored with.
        std::size_t owned = 0, all = 0;
        for (const DumpedRow& row : LiveRows(c.rows)) {
            ++all;
            owned += row.fields.at("Parent") == added;
        }
        EXPECT_EQ(all - owned, rowsBefore) << "the rows the removed owner held stay";
        EXPECT_EQ(owned, ofNoJob ? 0u : 1u) << c.rows << " of " << added;
        EXPECT_FALSE(toldAtAnOpen()) << "the point the command recorded stands over them";
    }
}
