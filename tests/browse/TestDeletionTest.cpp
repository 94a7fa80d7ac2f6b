// Deleting tests from the grid on a real database folder: into the wastebasket job (made when
// missing), for good inside it or with direct deletion, the question, the progress and its
// Cancel, the pictures; and giving tests another operator.
#include <gtest/gtest.h>

#include "browse/JobDeletion.h"
#include "browse/OperatorChange.h"
#include "browse/TestDeletion.h"
#include "support/DocumentFolder.h"

namespace {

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
        return CTestDeletion(gridState, tree, window, [this](StringId caption) { return host.MakeProgress(caption); });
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
            out.push_back(doc.GetTestsTable().ReadRecord(t, key) ? t[rec::TestParent] : "-");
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
    Deletion().OnDelete();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<394>");
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].caption, 242u);
    EXPECT_EQ(host.progress[0].messages, (std::vector<std::string>{"Rows 3: 1", "Rows 3: 2", "Rows 3: 3"}));
    EXPECT_FALSE(host.progress[0].alive);
    const std::string& w = wasteKey;
    EXPECT_EQ(Parents(), (std::vector<std::string>{job, w, job, job, w, job, w, job}));
    EXPECT_EQ(GridKeys(), (std::vector<std::string>{keys[0], keys[2], keys[3], keys[5], keys[7]}));
    EXPECT_EQ(doc.m_arrRowKeys, GridKeys());
    EXPECT_EQ(NodeOf(wasteKey)->picture, JobPicture::WastebasketWithTests);
    EXPECT_EQ(doc.GetLastDeleteSource(), 1);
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
    EXPECT_EQ(doc.m_nTestCount, 0);
}

TEST_F(GridDeletion, WithoutAWastebasketOneIsMadeBelowTheRootFirst)
{
    // The folder without its wastebasket job, as an old database may be.
    std::string failure;
    ASSERT_TRUE(doc.GetMasterTable().FindByKey(wasteKey));
    ASSERT_TRUE(doc.GetMasterTable().DeleteRecord(failure)) << failure;
    tree.DeleteNode(NodeOf(wasteKey));
    ASSERT_EQ(tree.GetWastebasketNode(), nullptr);
    Select({0});
    Deletion().DeleteSelectedTests(false);
    JobNode* bin = tree.GetWastebasketNode();
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->parent, NodeOf(rootKey));
    EXPECT_EQ(bin->text, "Wastebasket");
    EXPECT_EQ(doc.GetJobType(bin->key), "T");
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
}

TEST_F(GridDeletion, CancelKeepsTheRowsNotReached)
{
    // Cancelled at the second row's check: only the last row went.
    struct Cancelling : CNoProgress {
        int checks = 0;
        bool CheckCancel() override { return ++checks > 1; }
    };
    Select({0, 1, 2});
    CTestDeletion deletion(gridState, tree, window, [](StringId) { return std::make_unique<Cancelling>(); });
    deletion.DeleteSelectedTests(false);
    EXPECT_EQ(Parents(), (std::vector<std::string>{job, job, wasteKey, job, job, job, job, job}));
    EXPECT_EQ(GridKeys().size(), 7u);
    EXPECT_EQ(doc.m_arrRowKeys, GridKeys());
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

TEST_F(GridDeletion, ChangedOperatorRewritesTheSelectedTestsUnderTheirKeys)
{
    CTestRecord before{};
    ASSERT_TRUE(doc.GetTestsTable().ReadRecord(before, keys[4]));
    before[rec::TestOperator] = "Jo";
    ASSERT_EQ(doc.SaveTest(before, keys[4]), keys[4]);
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
        ASSERT_TRUE(doc.GetTestsTable().ReadRecord(t, keys[static_cast<std::size_t>(i)]));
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
    ASSERT_TRUE(doc.GetTestsTable().ReadRecord(t, keys[0]));
    EXPECT_NE(t[rec::TestOperator], "Zed");
}

}  // namespace
