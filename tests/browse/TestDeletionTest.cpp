// Deleting tests from the grid on a real database folder: into the wastebasket job (made when
// missing), for good inside it or with direct deletion, the question, the progress and its
// Cancel, the pictures; and giving tests another operator.
#include <gtest/gtest.h>

#include <algorithm>

#include "browse/JobDeletion.h"
#include "browse/OperatorChange.h"
#include "browse/TestDeletion.h"
#include "core/DocReportSource.h"
#include "support/DocumentFolder.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"

namespace {

// The Tests table as python3-dbf reads it from the closed folder: one line per row, "*" for a
// deleted one, then KeyNo, From, Operator and DateMod. With `stampDateMod`, every row's DateMod
// is first set to 20000101, so that a rewrite shows.
std::string PeerTests(const std::string& folder, bool stampDateMod = false)
{
    std::string out;
    const int status = RunCommand(
        "/usr/bin/python3 -c 'import dbf, sys\n"
        "t = dbf.Table(sys.argv[1])\n"
        "t.open(dbf.READ_WRITE if sys.argv[2] == \"1\" else dbf.READ_ONLY)\n"
        "for r in t:\n"
        "    if sys.argv[2] == \"1\":\n"
        "        with r: r.datemod = dbf.Date(2000, 1, 1)\n"
        "    print(\"*\" if dbf.is_deleted(r) else \" \", r.keyno.strip(), r[\"from\"].strip(), r.operator.strip(),"
        " r.datemod.strftime(\"%Y%m%d\"))\n"
        "t.close()' " +
            folder + "/Tests.dbf " + (stampDateMod ? "1" : "0") + " 2>&1",
        &out);
    EXPECT_EQ(status, 0) << out;
    return out;
}

class GridDeletion : public DocumentTest {
protected:
    void SetUp() override
    {
        job = MakeJob("Job A", rootKey);
        for (int i = 1; i <= 8; ++i) keys.push_back(StoreUpload(MakeTest(job, "F" + std::to_string(i), "T")));
        tree.SetCurrentNode(NodeOf(job));
        ShowInGrid(keys);
    }
    CTestDeletion Deletion()
    {
        return CTestDeletion(theGlobals, gridState, tree, window,
                             [this](StringId caption) { return host.MakeProgress(caption); });
    }
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows) gridState.SelectRow(row, true);
    }
    // The Parent of each test by key order, "-" for a test no longer there.
    std::vector<std::string> Parents()
    {
        std::vector<std::string> out;
        for (const std::string& key : keys) {
            CTestRecord t{};
            out.push_back(doc.Tables().Get<UTests>().ReadRecord(t, key) ? t[rec::TestParent] : "-");
        }
        return out;
    }
    std::vector<std::string> GridKeys()
    {
        std::vector<std::string> out;
        for (int r = 0; r < gridState.GetRowCount(); ++r) out.push_back(gridState.GetRowKey(r));
        return out;
    }

    std::string job;
    std::vector<std::string> keys;
};

TEST_F(GridDeletion, SelectedRowsGoToTheWastebasketLastFirstAfterTheQuestion)
{
    Select({1, 4, 6});  // rows 2, 5 and 7
    ui.answers = {mb::kIdYes};
    strings.texts[ids::kDeletingRowsCount] = "Zeilen %1: %2";  // the message speaks the language in use
    Deletion().OnDelete();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<394>");
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].caption, 242u);
    EXPECT_EQ(host.progress[0].messages, (std::vector<std::string>{"Zeilen 3: 1", "Zeilen 3: 2", "Zeilen 3: 3"}));
    EXPECT_FALSE(host.progress[0].alive);
    const std::string& w = wasteKey;
    EXPECT_EQ(Parents(), (std::vector<std::string>{job, w, job, job, w, job, w, job}));
    EXPECT_EQ(GridKeys(), (std::vector<std::string>{keys[0], keys[2], keys[3], keys[5], keys[7]}));
    EXPECT_EQ(KeysInGrid(CDocReportSource(doc)), GridKeys());
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithTests);
    EXPECT_EQ(doc.Views().GetLastDeleteSource(), 1);
}

TEST_F(GridDeletion, NoDeletesNothingAndTheQuestionComesOutsideWhateverTheConfirmFlag)
{
    window.Wastebasket().m_bConfirm = false;
    Select({0});
    ui.answers = {mb::kIdNo};
    Deletion().OnDelete();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Parents(), std::vector<std::string>(8, job));
}

TEST_F(GridDeletion, InsideTheWastebasketForGoodAskedOnlyWithTheConfirmFlag)
{
    Select({0, 1});
    ui.answers = {mb::kIdYes};
    Deletion().OnDelete();  // both into the wastebasket
    tree.SetCurrentNode(NodeOf(wasteKey));
    ShowInGrid({keys[0], keys[1]});

    window.Wastebasket().m_bConfirm = true;
    ui.messages.clear();
    ui.answers = {mb::kIdNo};
    gridState.SetCurrentRow(1);
    Deletion().OnDelete();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(GridKeys().size(), 2u);

    window.Wastebasket().m_bConfirm = false;
    ui.messages.clear();
    Deletion().OnDelete();  // no selection: the current row alone
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Parents()[1], "-");
    EXPECT_EQ(Parents()[0], wasteKey);
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithTests);

    Deletion().OnDelete();
    EXPECT_EQ(Parents()[0], "-");
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithoutTests);
    // Gone with their wiremap, sub-tests and results.
    for (const char* table : {"Wiremap", "SubTests"})
        for (const DumpedRow& row : LiveRows(table)) EXPECT_NE(row.fields.at("Parent"), keys[0]) << table;
}

TEST_F(GridDeletion, TheLastTestOfAJobLeavesItThePictureWithoutTests)
{
    gridState.ClearSelection();
    for (int r = 0; r < 8; ++r) gridState.SelectRow(r, true);
    Deletion().DeleteSelectedTests(false);
    EXPECT_TRUE(GridKeys().empty());
    EXPECT_EQ(NodeOf(job)->picture, JobPicture::JobWithoutTests);
    EXPECT_EQ(doc.Views().GetTestCount(), 0);
}

TEST_F(GridDeletion, WithoutAWastebasketOneIsMadeBelowTheRootFirst)
{
    // The folder without its wastebasket job, as an old database may be.
    std::string failure;
    ASSERT_TRUE(doc.Tables().Get<UMaster>().FindByKey(wasteKey));
    ASSERT_TRUE(doc.Tables().Get<UMaster>().DeleteRecord(failure)) << failure;
    tree.DeleteNode(NodeOf(wasteKey));
    ASSERT_EQ(tree.GetWastebasketNode(), nullptr);
    Select({0});
    Deletion().DeleteSelectedTests(false);
    JobNode* bin = tree.GetWastebasketNode();
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->parent, NodeOf(rootKey));
    EXPECT_EQ(bin->text, "Wastebasket");
    EXPECT_EQ(doc.Jobs().GetJobType(bin->key), "T");
    EXPECT_EQ(Parents()[0], bin->key);
    EXPECT_EQ(tree.GetCurrentNode(), NodeOf(job)) << "the current job stays";
    for (const DumpedRow& row : LiveRows("Tests")) EXPECT_FALSE(row.fields.at("Parent").empty());
}

TEST_F(GridDeletion, DirectDeletionEndsPackedAndReindexed)
{
    window.Wastebasket().m_bDeleteDirectly = true;
    Select({2, 3});
    ui.answers = {mb::kIdYes};
    Deletion().OnDelete();
    EXPECT_EQ(Parents()[2], "-");
    EXPECT_EQ(Parents()[3], "-");
    CloseForPeer();
    for (const char* table : {"Tests", "SubTests", "Wiremap", "Results"})
        for (const DumpedRow& row : Dump(table)) EXPECT_FALSE(row.deleted) << table;
    EXPECT_EQ(CheckFolder(), "");
    // Read apart from our engine: six rows, none of them marked deleted.
    const std::string rows = PeerTests(dir.Path());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6) << rows;
    EXPECT_EQ(rows.find('*'), std::string::npos) << rows;
}

// Deleting for good needs no wastebasket, so none is made where there is none; the pack that
// ends the deletion leaves no deleted row in any table, as python3-dbf reads them.
TEST_F(GridDeletion, DirectDeletionWithoutAWastebasketMakesNoneAndLeavesNoDeletedRow)
{
    std::string failure;
    ASSERT_TRUE(doc.Tables().Get<UMaster>().FindByKey(wasteKey));
    ASSERT_TRUE(doc.Tables().Get<UMaster>().DeleteRecord(failure)) << failure;
    tree.DeleteNode(NodeOf(wasteKey));
    window.Wastebasket().m_bDeleteDirectly = true;
    Select({2, 5, 7});
    ui.answers = {mb::kIdYes};
    Deletion().OnDelete();
    EXPECT_EQ(tree.GetWastebasketNode(), nullptr);
    EXPECT_EQ(Parents(), (std::vector<std::string>{job, job, "-", job, job, "-", job, "-"}));
    CloseForPeer();
    std::string out;
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import dbf, glob, os, sys\n"
                         "for path in sorted(glob.glob(os.path.join(sys.argv[1], \"*.dbf\"))):\n"
                         "    t = dbf.Table(path)\n"
                         "    t.open(dbf.READ_ONLY)\n"
                         "    gone = sum(1 for r in t if dbf.is_deleted(r))\n"
                         "    if gone: print(os.path.basename(path), gone)\n"
                         "    t.close()' " +
                             dir.Path() + " 2>&1",
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "") << "tables holding deleted rows";
    const std::string tests = PeerTests(dir.Path());
    EXPECT_EQ(std::count(tests.begin(), tests.end(), '\n'), 5) << tests;
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(GridDeletion, CancelKeepsTheRowsNotReached)
{
    // Cancelled at the second row's check: only the last row went.
    struct Cancelling : CNoProgress {
        int checks = 0;
        bool CheckCancel() override { return ++checks > 1; }
    };
    Select({0, 1, 2});
    CTestDeletion deletion(theGlobals, gridState, tree, window,
                           [](StringId) { return std::make_unique<Cancelling>(); });
    deletion.DeleteSelectedTests(false);
    EXPECT_EQ(Parents(), (std::vector<std::string>{job, job, wasteKey, job, job, job, job, job}));
    EXPECT_EQ(GridKeys().size(), 7u);
    EXPECT_EQ(KeysInGrid(CDocReportSource(doc)), GridKeys());
}

TEST_F(GridDeletion, NoProgressWindowDeletesNothingAndSaysSo)
{
    host.failProgress = true;
    Select({0});
    Deletion().DeleteSelectedTests(false);
    EXPECT_EQ(Parents(), std::vector<std::string>(8, job));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<251>");
}

TEST_F(GridDeletion, NoCurrentRowNoDeletion)
{
    gridState.SetCurrentRow(-1);
    Deletion().OnDelete();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Parents(), std::vector<std::string>(8, job));
}

// What another xBase reader finds after the change: the selected tests rewritten in place under
// their keys with the new operator and a new DateMod, no row added or marked deleted.
TEST_F(GridDeletion, ChangedOperatorAsAnotherReaderFindsTheTable)
{
    CloseForPeer();
    PeerTests(dir.Path(), true);
    ASSERT_TRUE(doc.ReopenTables());
    Select({1, 4});
    dialogs.onOperator = [](OperatorDialogData& d) {
        d.name = "Mary";
        return true;
    };
    TodaySpan today;
    ChangeOperatorCommand(gridState, window);
    today.End();
    CloseForPeer();
    // A changed row's DateMod is the day of the change: checked, then written as "today".
    std::string found = PeerTests(dir.Path()), expected;
    for (std::size_t at = found.find("Mary "); at != std::string::npos; at = found.find("Mary ", at + 1)) {
        EXPECT_TRUE(today.Holds(found.substr(at + 5, 8))) << found;
        found.replace(at + 5, 8, "today");
    }
    for (int i = 0; i < 8; ++i) {
        const bool changed = i == 1 || i == 4;
        expected += "  " + keys[static_cast<std::size_t>(i)] + " F" + std::to_string(i + 1) + " " +
                    (changed ? "Mary today" : "Ann 20000101") + "\n";
    }
    EXPECT_EQ(found, expected);
}

TEST_F(GridDeletion, ChangedOperatorRewritesTheSelectedTestsUnderTheirKeys)
{
    CTestRecord before{};
    ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(before, keys[4]));
    before[rec::TestOperator] = "Jo";
    ASSERT_EQ(doc.Tests().SaveTest(before, keys[4]), keys[4]);
    Select({1, 4});
    dialogs.onOperator = [](OperatorDialogData& d) {
        d.name = "Mary";
        return true;
    };
    ChangeOperatorCommand(gridState, window);
    ASSERT_EQ(dialogs.operatorShown.size(), 1u);
    EXPECT_EQ(dialogs.operatorShown[0].name, "Jo") << "the last row's operator";
    EXPECT_TRUE(gridState.GetMarkedRows().empty());
    for (int i = 0; i < 8; ++i) {
        CTestRecord t{};
        ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(t, keys[static_cast<std::size_t>(i)]));
        EXPECT_EQ(t[rec::TestOperator] == "Mary", i == 1 || i == 4) << i;
    }
    // Removed from the list: no test changes.
    dialogs.onOperator = [](OperatorDialogData& d) {
        d.name = "Zed";
        d.removed = true;
        return true;
    };
    gridState.SetCurrentRow(0);
    ChangeOperatorCommand(gridState, window);
    CTestRecord t{};
    ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(t, keys[0]));
    EXPECT_NE(t[rec::TestOperator], "Zed");
}

}  // namespace
