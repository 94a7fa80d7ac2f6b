// The job window's commands in the assembled program: chosen in the main window, carried out
// by the job tree under the application's wastebasket policy (loaded from and written back to
// the settings file) with its busy animation, the job popup that follows the current job across menu rebuilds, and the
// grid's progress window.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/QtUserInterface.h"
#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "core/ui/AnimateRemove.h"
#include "core/ui/ProgressDialog.h"
#include "database/ProgramGlobals.h"
#include "platform/IniProfile.h"
#include "support/FakeDocumentSeams.h"
#include "support/JobTreeView.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

void ClickOk(QDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

void AnswerYes(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_TRUE(box) << modal->metaObject()->className();
    box->button(QMessageBox::Yes)->click();
}

// Records the progress and animation windows that show, as "class: caption".
class WindowWatcher : public QObject {
public:
    WindowWatcher() { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours = qobject_cast<CProgressDialog*>(widget) || qobject_cast<CAnimateRemove*>(widget);
        if (event->type() == QEvent::Show && ours)
            shown << QStringLiteral("%1: %2").arg(widget->metaObject()->className(), widget->windowTitle());
        return false;
    }
};

class JobCommandsTest : public AppUiTest {
protected:

    // Starts the program and makes a new database through File New, as a first start does;
    // the job dialog answers with the name `jobName`, unless the program's own dialogs stay.
    CTessaraDoc& StartWithNewDatabase(const std::string& jobName = "Site Q", bool ownDialogs = false)
    {
        CTessaraDoc* doc = OpenedApp().GetDocument();
        EXPECT_NE(doc, nullptr);
        if (ownDialogs) return *doc;
        m_dialogs.onJob = [jobName](JobDialogData& data, CTessaraDoc&) {
            data.name = jobName;
            return true;
        };
        doc->SetDialogs(&m_dialogs);
        return *doc;
    }

    // Chooses a command the way the menu bar, the toolbar or a shortcut does.
    void Choose(CommandId command)
    {
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        m_windows.Frame()->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    CTreePane& Pane() { return *m_windows.Frame()->findChild<CTreePane*>(); }
    CJobTreeState& Tree() { return m_windows.Frame()->findChild<CMasterFrame*>()->TreeState(); }

    // The Master rows as korvdb dumps them.
    std::string Master()
    {
        std::string dump;
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ Master", &dump), 0);
        return dump;
    }

    // The commands of the job popup the menu bar shows now.
    std::vector<CommandId> JobPopupCommands()
    {
        std::vector<CommandId> commands;
        // The bar's own item: replaced popups linger until the event loop deletes them.
        for (QAction* item : m_windows.Frame()->menuBar()->actions()) {
            if (!item->menu() || item->menu()->objectName() != "jobPopup") continue;
            for (QAction* action : item->menu()->actions())
                if (!action->isSeparator()) commands.push_back(action->data().toUInt());
        }
        return commands;
    }

    static bool Has(const std::vector<CommandId>& commands, CommandId command)
    {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    FakeDocumentDialogs m_dialogs;
};

// Add a job and delete it again, chosen in the main window's menu and by its Del key; the settings decide whether
// the job goes into the wastebasket or for good.
TEST_F(JobCommandsTest, DeleteFollowsTheWastebasketPolicyOfTheSettings)
{
    struct Case {
        const char* settings;
        const char* rowAfterDelete;  // the job's row; "" when the table was packed without it
    };
    for (const Case& c : {Case{"", "\n\t0000003\t0000002\t\tSite Q\tC\t"},
                          Case{"[Wastebasket]\nDelete=1\nConfirm=1\nAge=12\n", ""}}) {
        SCOPED_TRACE(c.settings);
        fs::current_path(m_tmp.Path("start"));  // File New made the last database folder current
        fs::remove_all(m_tmp.Path("start/Data"));
        WriteFileText(m_tmp.Path("config/korv.ini"), c.settings);
        StartWithNewDatabase();

        Choose(cmd::kAddJob);
        ASSERT_EQ(m_dialogs.jobShown.size(), 1u);
        EXPECT_NE(Master().find("\t0000003\t0000001\t\tSite Q\tC\t"), std::string::npos) << Master();

        OnNextModal(AnswerYes);  // delete the selected job?
        WindowWatcher watcher;
        // The Del key of the job window's shortcuts, whose menu entry the job popup replaced.
        m_windows.Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
        QTest::keyClick(JobTreeView(m_windows.Frame()), Qt::Key_Delete);
        const QString animation = QString::fromStdString("CAnimateRemove: " + theGlobals.String(ids::kAnimateDeleting));
        EXPECT_TRUE(watcher.shown.contains(animation)) << watcher.shown.join(", ").toStdString();
        const std::string master = Master();
        EXPECT_EQ(master.find("\n\t0000003\t0000001\t"), std::string::npos) << master;
        if (*c.rowAfterDelete) EXPECT_NE(master.find(c.rowAfterDelete), std::string::npos) << master;
        else EXPECT_EQ(master.find("Site Q"), std::string::npos) << "deleted for good and packed\n" << master;

        m_app.reset();
        m_dialogs.jobShown.clear();
    }
}

TEST_F(JobCommandsTest, WastebasketOptionsAreWrittenBackAtExit)
{
    WriteFileText(m_tmp.Path("config/korv.ini"), "[Wastebasket]\nDelete=1\nConfirm=0\nAge=12\n");
    StartWithNewDatabase();
    CWastebasket& policy = m_app->Wastebasket();
    EXPECT_TRUE(policy.m_bDeleteDirectly);
    EXPECT_FALSE(policy.m_bConfirm);
    EXPECT_EQ(policy.m_nAge, 12);

    policy.SetOptions(true, false, 7);  // as the options dialog would
    m_app.reset();
    const CIniProfile profile = CIniProfile::ReadFile(m_tmp.Path("config/korv.ini")).value();
    EXPECT_EQ(profile.GetString("Wastebasket", "Delete", ""), "0");
    EXPECT_EQ(profile.GetString("Wastebasket", "Confirm", ""), "1");
    EXPECT_EQ(profile.GetString("Wastebasket", "Age", ""), "7");
}

// The job current when the program ended is current again at the next start, told apart by
// its key from a job of the same name in the wastebasket, which comes first in the tree.
TEST_F(JobCommandsTest, TheLastJobReopensByItsKeyBesideANamesakeInTheWastebasket)
{
    CTessaraDoc& doc = StartWithNewDatabase();
    CMasterRecord job{};
    job[rec::MasName] = "Site";
    job[rec::MasType] = "C";
    job[rec::MasParent] = "0000002";  // the wastebasket
    ASSERT_FALSE(doc.Jobs().SaveJob(job, "").empty());
    job[rec::MasParent] = "0000001";
    const std::string kept = doc.Jobs().SaveJob(job, "");
    ASSERT_FALSE(kept.empty());
    doc.Views().RebuildTree();
    ASSERT_TRUE(Tree().SelectJob(kept));
    m_windows.Frame()->close();
    m_app.reset();

    CTessaraApp& app = MakeApp();
    ASSERT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
    app.OpenStartDatabase();  // the last database again
    ASSERT_NE(app.GetDocument(), nullptr);
    ASSERT_NE(Tree().GetCurrentNode(), nullptr);
    EXPECT_EQ(Tree().GetCurrentNode()->key, kept);
}

// The job popup is the wastebasket's while a job inside it is current, also after the menu bar
// was built anew (here by a language switch), and the main window enables the tree's commands,
// and their shortcuts, as the tree says.
TEST_F(JobCommandsTest, JobPopupAndEnablingFollowTheCurrentJob)
{
    StartWithNewDatabase();
    std::vector<CommandId> popup = JobPopupCommands();
    EXPECT_TRUE(Has(popup, cmd::kAddJob));
    EXPECT_FALSE(Has(popup, cmd::kRestoreFromWastebasket));
    EXPECT_TRUE(m_windows.StateOf(cmd::kDelete).enabled);
    EXPECT_FALSE(m_windows.StateOf(cmd::kEditJob).enabled);  // the root
    QAction* deleteAction = m_windows.Frame()->MenuAction(cmd::kDelete);  // carries the Del key
    ASSERT_NE(deleteAction, nullptr);
    EXPECT_TRUE(deleteAction->isEnabled());

    JobNode* bin = Tree().FindNodeByKey("0000002");
    ASSERT_NE(bin, nullptr);
    Tree().SetCurrentNode(bin);
    Pane().OnCurrentNodeChanged();
    for (const char* when : {"after the change", "after the menu bar was rebuilt"}) {
        SCOPED_TRACE(when);
        popup = JobPopupCommands();
        EXPECT_TRUE(Has(popup, cmd::kRestoreFromWastebasket));
        EXPECT_FALSE(Has(popup, cmd::kAddJob));
        EXPECT_FALSE(m_windows.StateOf(cmd::kDelete).enabled);
        QApplication::processEvents();
        deleteAction = m_windows.Frame()->MenuAction(cmd::kDelete);
        ASSERT_NE(deleteAction, nullptr);
        EXPECT_FALSE(deleteAction->isEnabled());
        m_app->OnLanguage(0);
    }
}

// The job window's own dialogs: a job added with a new customer and notes, then renamed,
// through the main window's menu; the Master and Customer tables hold what was typed.
TEST_F(JobCommandsTest, AddAndEditJobThroughTheProgramsDialogs)
{
    StartWithNewDatabase("", true);
    OnNextDialog<CAddJobDialog>([](CAddJobDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), theGlobals.String(ids::kAddJobTitle));
        // 37 characters typed; the name takes 32.
        QTest::keyClicks(dialog->findChild<QLineEdit*>("name"), "Riverside Campus Building Nine North*");
        auto* notes = dialog->findChild<QPlainTextEdit*>("notes");
        QTest::keyClicks(notes, "Cat 6A");
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, "second floor");
        OnNextDialog<CCustomerDialog>([](CCustomerDialog* customer) {
            EXPECT_EQ(customer->windowTitle().toStdString(), theGlobals.String(ids::kNewCustomerTitle));
            QTest::keyClicks(customer->NameBox()->lineEdit(), "Tarn <b>Ltd</b>");
            QTest::keyClicks(customer->FieldEdit(rec::CusPhone), "555 0100");
            ClickOk(customer);
        });
        dialog->findChild<QPushButton*>("customer")->click();
        ClickOk(dialog);
    });
    Choose(cmd::kAddJob);
    std::string master = Master();
    EXPECT_NE(master.find("\t0000003\t0000001\t0000001\tRiverside Campus Building Nine N\tC\t"), std::string::npos)
        << master;
    EXPECT_NE(master.find("Cat 6A\\r\\nsecond floor"), std::string::npos) << master;
    std::string customers;
    EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ Customer", &customers), 0);
    EXPECT_NE(customers.find("\t0000001\tTarn <b>Ltd</b>\t"), std::string::npos) << customers;
    EXPECT_NE(customers.find("\t555 0100\t"), std::string::npos) << customers;

    // The new job is current: rename it, keeping its customer.
    OnNextDialog<CAddJobDialog>([](CAddJobDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), theGlobals.String(ids::kEditJobTitle));
        auto* name = dialog->findChild<QLineEdit*>("name");
        EXPECT_EQ(name->text().toStdString(), "Riverside Campus Building Nine N");
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("notes")->toPlainText().toStdString(), "Cat 6A\nsecond floor");
        name->setText("  Site R ");
        ClickOk(dialog);
    });
    Choose(cmd::kEditJob);
    master = Master();
    EXPECT_NE(master.find("\t0000003\t0000001\t0000001\tSite R\tC\t"), std::string::npos) << master;
    ASSERT_NE(Tree().GetCurrentNode(), nullptr);
    EXPECT_EQ(Tree().GetCurrentNode()->text, "Site R");
}

// The customer button of the job dialog, through the program's dialogs: Cancel in the customer
// dialog keeps the job's customer; a name typed and deleted again, then OK, stores no customer
// and takes the job's away; a new customer can still be added afterwards.
TEST_F(JobCommandsTest, CustomerDialogCancelKeepsTheCustomerAndAnEmptyNameStoresNone)
{
    StartWithNewDatabase("", true);
    // What the customer dialog does, then OK in the job dialog.
    auto editJob = [this](CommandId command, std::function<void(CCustomerDialog*)> inCustomer) {
        OnNextDialog<CAddJobDialog>([inCustomer](CAddJobDialog* dialog) {
            if (dialog->findChild<QLineEdit*>("name")->text().isEmpty())
                QTest::keyClicks(dialog->findChild<QLineEdit*>("name"), "Site Q");
            OnNextDialog<CCustomerDialog>(inCustomer);
            dialog->findChild<QPushButton*>("customer")->click();
            ClickOk(dialog);
        });
        Choose(command);
    };
    auto customers = [this] {
        std::string dump;
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ Customer", &dump), 0);
        return dump;
    };
    editJob(cmd::kAddJob, [](CCustomerDialog* customer) {
        QTest::keyClicks(customer->NameBox()->lineEdit(), "Acme");
        ClickOk(customer);
    });
    EXPECT_NE(Master().find("\t0000003\t0000001\t0000001\tSite Q\t"), std::string::npos) << Master();

    editJob(cmd::kEditJob, [](CCustomerDialog* customer) { customer->reject(); });
    EXPECT_NE(Master().find("\t0000003\t0000001\t0000001\tSite Q\t"), std::string::npos) << "Cancel keeps it\n"
                                                                                      << Master();

    editJob(cmd::kEditJob, [](CCustomerDialog* customer) {
        QLineEdit* name = customer->NameBox()->lineEdit();
        name->selectAll();
        QTest::keyClicks(name, "Zed");
        for (int i = 0; i < 3; ++i) QTest::keyClick(name, Qt::Key_Backspace);
        ClickOk(customer);
    });
    EXPECT_NE(Master().find("\t0000003\t0000001\t\tSite Q\t"), std::string::npos) << Master();
    std::string stored = customers();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 2) << "a heading and Acme only\n" << stored;

    editJob(cmd::kEditJob, [](CCustomerDialog* customer) {
        QTest::keyClicks(customer->NameBox()->lineEdit(), "Bolt");
        ClickOk(customer);
    });
    EXPECT_NE(Master().find("\t0000003\t0000001\t0000002\tSite Q\t"), std::string::npos) << Master();
    EXPECT_NE(customers().find("\t0000002\tBolt\t"), std::string::npos) << customers();
}

// A test's labels edited in the program's test dialog: the Tests row and the grid row take the
// trimmed texts.
TEST_F(JobCommandsTest, EditTestLabelsThroughTheProgramsDialog)
{
    CTessaraDoc& doc = StartWithNewDatabase("", true);
    CTestRecord test{};
    test[rec::TestParent] = "0000001";
    test[rec::TestFrom] = "A1";
    test[rec::TestTo] = "P1";
    test[rec::TestResult] = "P";
    ASSERT_FALSE(doc.Tests().SaveTest(test, "").empty());
    doc.Views().RefreshGrid();

    OnNextDialog<CAddTestsDialog>([](CAddTestsDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), theGlobals.String(ids::kEditTestTitle));
        auto* from = dialog->findChild<QLineEdit*>("from");
        EXPECT_EQ(from->text(), "A1");
        from->selectAll();
        QTest::keyClicks(from, " B7 ");
        ClickOk(dialog);
    });
    doc.Tests().EditCurrentTest();
    CGridPane& grid = *m_windows.Frame()->findChild<CGridPane*>();
    EXPECT_EQ(grid.model()->index(0, grid_col::kFrom).data().toString(), "B7");
    std::string tests;
    EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + m_tmp.Path("start/Data") + "/ Tests", &tests), 0);
    EXPECT_NE(tests.find("\tB7\tP1\t"), std::string::npos) << tests;
}

// The grid loads a job's tests under its own progress window.
TEST_F(JobCommandsTest, GridRefreshShowsItsProgressWindow)
{
    CTessaraDoc& doc = StartWithNewDatabase();
    CTestRecord test{};
    test[rec::TestParent] = "0000001";
    test[rec::TestFrom] = "A1";
    test[rec::TestTo] = "P1";
    test[rec::TestResult] = "P";
    ASSERT_FALSE(doc.Tests().SaveTest(test, "").empty());

    // Shown at once here; a real load shows it only when it takes long enough to be seen.
    m_windows.Frame()->findChild<CGridPane*>()->SetLoadPacing({.showAfter = std::chrono::milliseconds(0)});
    WindowWatcher watcher;
    doc.Views().RefreshGrid();
    EXPECT_EQ(doc.Views().GetTestCount(), 1);
    const std::string expected = "CProgressDialog: " + theGlobals.String(ids::kGridRefreshCaption);
    EXPECT_EQ(watcher.shown, QStringList{QString::fromStdString(expected)});
}

}  // namespace
