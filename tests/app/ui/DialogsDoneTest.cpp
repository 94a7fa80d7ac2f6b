// Each dialog whose OK writes the database, run through the program's own menus and windows
// offscreen: as the dialog hides, its change is in the table file and nothing written is still
// off the disk. A dialog that hid first would let a power cut take back a change the user saw
// accepted.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>
#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/RestoreTrashDialog.h"
#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/OperatorDialog.h"
#include "browse/ui/TreePane.h"
#include "core/ui/JobTreeCtrl.h"
#include "platform/Durability.h"
#include "support/TestSupport.h"

namespace {

// What the table file held, and whether anything written was off the disk, when the dialog hid.
class HideWatch : public QObject {
public:
    // Installed as an event filter on the dialog, so it sees the dialog's Hide before the dialog
    // is gone.
    HideWatch(QWidget* dialog, std::function<bool()> changeOnDisk) : m_changeOnDisk(std::move(changeOnDisk))
    {
        dialog->installEventFilter(this);
    }
    // Set at the first Hide; a dialog that never showed leaves it false.
    bool hidden = false;
    bool changed = false;
    // Starts true, so a watch that never saw a Hide cannot pass the sync check.
    bool pending = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the first Hide is recorded; a later one does not overwrite the snapshot.
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            changed = m_changeOnDisk();
            pending = durability::Pending();
        }
        // Returning false lets the dialog still handle every event.
        return false;
    }

private:
    std::function<bool()> m_changeOnDisk;
};

// Clicks OK in the first button box found in the dialog; the dialog must have one.
void PressOk(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Job "Site" and job "Job B" with test A1 under the root, on the disk; "Old" in the
// wastebasket.
class DialogsDone : public AppUiTest {
public:
    // Starts the program with no arguments, then answers the new-database dialog with the
    // fixture's folder and answers Yes to the message box that follows it.
    void SetUp() override
    {
        AppUiTest::SetUp();
        CTessaraApp& app = MakeApp();
        ASSERT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
        OnNextDialog<CNewDatabase>([this](CNewDatabase* dialog) {
            // This handler is queued from inside the dialog's handler, so it waits for the box
            // that comes after the dialog is accepted.
            OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            dialog->SetFolder(Folder());
            dialog->accept();
        });
        app.OpenStartDatabase();
        doc = app.GetDocument();
        ASSERT_NE(doc, nullptr);
        site = Job("Site", "0000001");
        jobB = Job("Job B", "0000001");
        CTestRecord test{};
        test[rec::TestParent] = jobB;
        test[rec::TestFrom] = "A1";
        test[rec::TestTo] = "P1";
        testKey = doc->Tests().SaveTest(test, "");
        ASSERT_FALSE(testKey.empty());
        // "Old" goes under the wastebasket node's key, as read from the job window's tree state.
        old = Job("Old", JobWindow()->TreeState().GetWastebasketNode()->key);
        doc->Views().RefreshViews();
        // Nothing is pending before any dialog opens, so anything pending at Hide comes from the
        // dialog's own write.
        ASSERT_FALSE(durability::Pending());
    }
    // The same folder is given to the new-database dialog and read by FileHolds.
    std::string Folder() { return m_tmp.Path("start/Data"); }
    std::string Job(const std::string& name, const std::string& parent)
    {
        CMasterRecord job{};
        job[rec::MasParent] = parent;
        job[rec::MasName] = name;
        job[rec::MasType] = "C";
        return doc->Jobs().SaveJob(job, "");
    }
    CMasterFrame* JobWindow() { return m_windows.Frame()->findChild<CMasterFrame*>(); }
    // Sets the current node in the tree state, then tells the tree pane, so the next command acts
    // on that job.
    void MakeCurrent(const std::string& key)
    {
        JobWindow()->TreeState().SetCurrentNode(JobWindow()->TreeState().FindNodeByKey(key));
        JobWindow()->TreePane().OnCurrentNodeChanged();
    }
    // Command states are refreshed before the enabled check, so the check sees what the menu would
    // offer now.
    void Choose(CommandId command)
    {
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        m_windows.Frame()->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // Whether the table file (a name of the folder) holds `bytes`, as the disk has it now.
    std::function<bool()> FileHolds(const char* file, std::string bytes)
    {
        // The path and bytes are captured by value, and the whole file is read on each call. The
        // answer therefore reflects the disk at the moment the Hide arrives, not when the check
        // was made.
        return [path = Folder() + "/" + file, bytes] { return ReadFileText(path).find(bytes) != std::string::npos; };
    }

    CTessaraDoc* doc = nullptr;
    std::string site, jobB, testKey, old;
    // Set inside a dialog handler and kept by the fixture, so the test can read it after the
    // dialog is gone.
    std::unique_ptr<HideWatch> watch;
};

struct DialogCase {
    const char* name;
    // Opens the dialog through the program and answers it; sets the fixture's watch.
    std::function<void(DialogsDone&)> run;
};

// Makes gtest print a case by its name.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class EachDialog : public DialogsDone, public testing::WithParamInterface<DialogCase> {};

TEST_P(EachDialog, HidesOnlyOnceItsChangeIsOnTheDisk)
{
    GetParam().run(*this);
    // No watch, or no Hide, means the dialog's handler never ran.
    ASSERT_TRUE(watch && watch->hidden) << "the dialog never showed";
    EXPECT_TRUE(watch->changed) << "hidden before its change was written";
    EXPECT_FALSE(watch->pending) << "hidden before its change was synced";
}

const DialogCase kDialogs[] = {
    {"AddJob",
     [](DialogsDone& f) {
         f.MakeCurrent(f.site);
         OnNextDialog<CAddJobDialog>([&f](CAddJobDialog* dialog) {
             // Typing into the name field adds "Site Q" to whatever the field already shows.
             QTest::keyClicks(dialog->findChild<QLineEdit*>("name"), "Site Q");
             f.watch = std::make_unique<HideWatch>(dialog, f.FileHolds("Master.dbf", "Site Q"));
             PressOk(dialog);
         });
         f.Choose(cmd::kAddJob);
     }},
    {"EditJob",
     [](DialogsDone& f) {
         f.MakeCurrent(f.jobB);
         OnNextDialog<CAddJobDialog>([&f](CAddJobDialog* dialog) {
             dialog->findChild<QLineEdit*>("name")->setText("Renamed B");
             f.watch = std::make_unique<HideWatch>(dialog, f.FileHolds("Master.dbf", "Renamed B"));
             PressOk(dialog);
         });
         f.Choose(cmd::kEditJob);
     }},
    {"CustomerInsideAJobDialogThatIsCancelled",
     [](DialogsDone& f) {
         f.MakeCurrent(f.jobB);
         OnNextDialog<CAddJobDialog>([&f](CAddJobDialog* dialog) {
             // The customer handler is queued before the customer button is clicked. Its change
             // must reach the disk even though the job dialog around it is then rejected.
             OnNextDialog<CCustomerDialog>([&f](CCustomerDialog* customer) {
                 QTest::keyClicks(customer->NameBox()->lineEdit(), "Acme Cabling");
                 f.watch = std::make_unique<HideWatch>(customer, f.FileHolds("Customer.dbf", "Acme Cabling"));
                 PressOk(customer);
             });
             dialog->findChild<QPushButton*>("customer")->click();
             dialog->reject();
         });
         f.Choose(cmd::kEditJob);
     }},
    {"EditTestLabels",
     [](DialogsDone& f) {
         f.MakeCurrent(f.jobB);
         OnNextDialog<CAddTestsDialog>([&f](CAddTestsDialog* dialog) {
             dialog->findChild<QLineEdit*>("from")->setText("LABEL-B7");
             f.watch = std::make_unique<HideWatch>(dialog, f.FileHolds("Tests.dbf", "LABEL-B7"));
             PressOk(dialog);
         });
         f.Choose(cmd::kEditTestLabels);
     }},
    {"ChangeOperator",
     [](DialogsDone& f) {
         f.MakeCurrent(f.jobB);
         OnNextDialog<COperatorDialog>([&f](COperatorDialog* dialog) {
             dialog->NameBox()->setEditText("Operator Bea");
             f.watch = std::make_unique<HideWatch>(dialog, f.FileHolds("Tests.dbf", "Operator Bea"));
             PressOk(dialog);
         });
         f.Choose(cmd::kChangeOperator);
     }},
    {"RestoreIntoAJob",
     [](DialogsDone& f) {
         f.MakeCurrent(f.old);
         OnNextDialog<CRestoreTrashDialog>([&f](CRestoreTrashDialog* dialog) {
             // Makes "Site" the current item, found at any depth of the dialog's tree; with
             // several matches the last one found stays current.
             for (QTreeWidgetItem* item : dialog->Tree()->findItems("Site", Qt::MatchExactly | Qt::MatchRecursive))
                 dialog->Tree()->setCurrentItem(item);
             // The row of "Old" with its new Parent: KeyNo and Parent side by side.
             f.watch = std::make_unique<HideWatch>(dialog, f.FileHolds("Master.dbf", f.old + f.site));
             PressOk(dialog);
         });
         f.Choose(cmd::kRestoreFromWastebasket);
     }},
};

// Each instance takes its case's name as its test name.
INSTANTIATE_TEST_SUITE_P(DialogsDone, EachDialog, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

}  // namespace
