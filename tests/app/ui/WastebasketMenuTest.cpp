// The wastebasket as a user meets it in the assembled program, offscreen: a job deleted into
// the wastebasket, found there, restored into another job through the restore dialog, deleted
// again and gone for good when the wastebasket is emptied; and the options dialog.
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/RestoreTrashDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "browse/ui/WasteDialog.h"
#include "core/ui/JobTreeCtrl.h"
#include "support/TestSupport.h"

namespace {

// Fixture for the wastebasket tests. Each test starts from a freshly created start database
// holding two jobs under the root, Site and Job B, with one test saved under Job B. The job window
// is reached through the main frame.
class WastebasketMenuTest : public AppUiTest {
protected:
    // Both the CNewDatabase handler and the message-box handler must be queued before
    // OpenStartDatabase. The inner QMessageBox handler is only registered once the dialog is
    // handled, so it answers the question that follows accepting the dialog with Yes.
    void SetUp() override
    {
        AppUiTest::SetUp();
        CTessaraApp& app = MakeApp();
        // InitInstance with no arguments must ask to run. Otherwise no frame exists for the job
        // window and menu lookups that follow.
        ASSERT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        const std::string folder = m_tmp.Path("start/Data");
        OnNextDialog<CNewDatabase>([folder](CNewDatabase* dialog) {
            OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            dialog->SetFolder(folder);
            dialog->accept();
        });
        app.OpenStartDatabase();
        doc = app.GetDocument();
        ASSERT_NE(doc, nullptr);
        // Both jobs hang under the key "0000001". This makes them siblings, so Site is a valid
        // restore target for Job B later.
        site = Job("Site");
        jobB = Job("Job B");
        CTestRecord test{};
        test[rec::TestParent] = jobB;
        test[rec::TestFrom] = "A1";
        test[rec::TestTo] = "P1";
        // An empty key from SaveTest means the save failed. The grid check after the delete
        // depends on this one test row.
        testKey = doc->Tests().SaveTest(test, "");
        ASSERT_FALSE(testKey.empty());
        // The views are refreshed so the job window's tree and grid hold the records saved
        // directly through the document.
        doc->Views().RefreshViews();
    }
    // Uses EXPECT rather than ASSERT because it must return a value. A failed save still returns
    // the empty key, and later lookups of that key then fail.
    std::string Job(const std::string& name)
    {
        CMasterRecord job{};
        job[rec::MasParent] = "0000001";
        job[rec::MasName] = name;
        job[rec::MasType] = "C";
        const std::string key = doc->Jobs().SaveJob(job, "");
        EXPECT_FALSE(key.empty()) << name;
        return key;
    }
    // Takes the first CMasterFrame below the main frame. The tests assume only one job window is
    // open.
    CMasterFrame* JobWindow() { return m_windows.Frame()->findChild<CMasterFrame*>(); }
    JobNode* Node(const std::string& key) { return JobWindow()->TreeState().FindNodeByKey(key); }
    // Setting the node alone does not update the pane. OnCurrentNodeChanged is called by hand, as
    // the tree control would, so the grid and command states follow the new current job.
    void MakeCurrent(const std::string& key)
    {
        JobWindow()->TreeState().SetCurrentNode(Node(key));
        JobWindow()->TreePane().OnCurrentNodeChanged();
    }
    // Chooses a command the way its menu item does.
    void Choose(CommandId command)
    {
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        // Command enablement is only recomputed in UpdateCommandStates. Without this call, the
        // enabled check below would see the state left by the last refresh.
        m_windows.Frame()->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // Returns false both when the command has no menu item and when it is disabled.
    bool Enabled(CommandId command)
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        return action && action->isEnabled();
    }
    // Queues a Yes for the delete confirmation before choosing Delete. When that question is
    // asked, the job moves into the wastebasket rather than being kept.
    void DeleteIntoTheWastebasket(const std::string& key)
    {
        MakeCurrent(key);
        OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        Choose(cmd::kDelete);
    }
    // Runs the korvdb tool to dump one table of the start database to text. A non-zero exit fails
    // the test, but the output is still returned.
    std::string Korvdb(const std::string& table)
    {
        std::string out;
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ " + table, &out), 0);
        return out;
    }

    CTessaraDoc* doc = nullptr;
    std::string site, jobB, testKey;
};

TEST_F(WastebasketMenuTest, DeleteFindRestoreDeleteAgainAndEmpty)
{
    // After the delete, Job B is expected to survive as a child of the wastebasket node rather
    // than be removed.
    DeleteIntoTheWastebasket(jobB);
    JobNode* bin = JobWindow()->TreeState().GetWastebasketNode();
    ASSERT_NE(bin, nullptr);
    ASSERT_EQ(Node(jobB)->parent, bin);

    // Found in the wastebasket, its test in the grid.
    MakeCurrent(jobB);
    // Job B's single test, saved in SetUp, is still shown in the grid while the job is in the
    // wastebasket.
    EXPECT_EQ(JobWindow()->GridState().GetRowCount(), 1);
    MakeCurrent(bin->key);
    EXPECT_FALSE(Enabled(cmd::kRestoreFromWastebasket)) << "the wastebasket itself is never restored";

    // Restored into Site, picked in the dialog where nothing was preselected.
    MakeCurrent(jobB);
    bool preselected = true;
    OnNextDialog<CRestoreTrashDialog>([this, &preselected](CRestoreTrashDialog* dialog) {
        preselected = dialog->Tree()->SelectedJob().has_value();
        // The search is recursive and matches the name exactly, so it finds Site wherever it sits
        // in the dialog's tree. It makes Site the current item.
        for (QTreeWidgetItem* item : dialog->Tree()->findItems("Site", Qt::MatchExactly | Qt::MatchRecursive))
            dialog->Tree()->setCurrentItem(item);
        ASSERT_TRUE(dialog->Tree()->SelectedJob());
        EXPECT_EQ(dialog->Tree()->SelectedJob()->key, site);
        dialog->accept();
    });
    Choose(cmd::kRestoreFromWastebasket);
    EXPECT_FALSE(preselected);
    ASSERT_NE(Node(jobB), nullptr);
    EXPECT_EQ(Node(jobB)->parent, Node(site));
    // The Master dump is searched for Job B's key followed by a tab and Site's key. This shows the
    // new parent was written to the table, not only to the tree.
    EXPECT_NE(Korvdb("Master").find(jobB.substr(0) + "\t" + site), std::string::npos) << Korvdb("Master");

    // Deleted again, then emptied for good without a question, though deletions inside the
    // wastebasket are to be confirmed.
    m_app->Wastebasket().m_bConfirm = true;
    DeleteIntoTheWastebasket(jobB);
    bool asked = false;
    OnNextDialog<QMessageBox>([&asked](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::No)->click();
    });
    Choose(cmd::kEmptyWastebasket);
    // The queued handler stays unused, since no message box appears.
    EXPECT_FALSE(asked);
    EXPECT_EQ(Node(jobB), nullptr);
    // Emptying clears the wastebasket's children but keeps the wastebasket node itself.
    ASSERT_NE(JobWindow()->TreeState().GetWastebasketNode(), nullptr);
    EXPECT_TRUE(JobWindow()->TreeState().GetWastebasketNode()->children.empty());
    const std::string tests = Korvdb("Tests");
    // The test saved under Job B is gone from the Tests table as well as the job from Master, so
    // emptying removes a job's records too.
    EXPECT_EQ(tests.find(testKey), std::string::npos) << tests;
    EXPECT_EQ(Korvdb("Master").find(jobB), std::string::npos);
}

// The dialog's checks start as Confirm on and DeleteDirectly off, set through SetOptions. Clicking
// each box flips it. The age of 9 has no control here and must come back unchanged.
TEST_F(WastebasketMenuTest, OptionsDialogShowsAndSetsTheTwoFlags)
{
    CWastebasket& policy = m_app->Wastebasket();
    policy.SetOptions(true, false, 9);
    OnNextDialog<CWasteDialog>([](CWasteDialog* dialog) {
        EXPECT_FALSE(dialog->DeleteDirectlyBox()->isChecked());
        EXPECT_TRUE(dialog->ConfirmBox()->isChecked());
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        dialog->DeleteDirectlyBox()->click();
        dialog->ConfirmBox()->click();
        dialog->accept();
    });
    Choose(cmd::kWastebasketOptions);
    EXPECT_TRUE(policy.m_bDeleteDirectly);
    EXPECT_FALSE(policy.m_bConfirm);
    EXPECT_EQ(policy.m_nAge, 9);
}

}  // namespace
