// A user's session of the main commands in the assembled program, offscreen, with a simulated
// QUORVEX tester on COM1: a new folder, an upload, edits of a job and a test, a drag of a test
// onto another job, the wastebasket emptied, a backup and a restore, Pack and Reindex, a print
// to a PDF file, an export and a language switch, then the exit. Normal use leaves the error
// log empty: every File > Backup Database once left 31 lines "317 ... while the table is
// closed", and emptying the wastebasket with a job in it "248 The saved record position could
// not be found again". Each step is checked on its own, so that a failure names its command.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/JobWindowDrag.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "seams/CommandIds.h"
#include "sim/TesterSim.h"
#include "support/JobTreeView.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "tester/Instrument.h"
#include "tester/ui/UploadDialog.h"

namespace fs = std::filesystem;

namespace {

class SessionTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        ASSERT_TRUE(sim.Ok()) << sim.LoadError();
        sim.Start();
        WriteFileText(m_tmp.Path("config/korv.ini"),
                      "[SerialPort]\nPort=COM1:\nBaud=9600\nCOM1=" + sim.DevicePath() + "\n");
    }
    void TearDown() override
    {
        sim.Stop();
        AppUiTest::TearDown();
    }

    // The error list and the error log after a step: both must be empty. What a step left is
    // taken away, so that each failure names its own step.
    void Check(const char* step)
    {
        SCOPED_TRACE(step);
        std::string listed;
        for (const CError& e : theGlobals.m_ErrorList.Entries()) listed += "\n" + std::to_string(e.GetId()) + " " + e.GetText();
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "the error list holds:" << listed;
        theGlobals.m_ErrorList.DeleteAll();
        const std::string log = m_tmp.Path("log/") + CErrorList::kLogFileName;
        EXPECT_FALSE(fs::exists(log)) << "the error log holds:\n" << ReadFileText(log);
        fs::remove(log);
    }
    void Choose(CommandId command)
    {
        m_windows.Frame()->UpdateCommandStates();
        QAction* action = m_windows.Frame()->MenuAction(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    CMasterFrame& JobWindow() { return *m_windows.Frame()->findChild<CMasterFrame*>(); }
    CTessaraDoc& Doc() { return *m_app->GetDocument(); }
    void MakeCurrent(const std::string& key)
    {
        JobNode* node = JobWindow().TreeState().FindNodeByKey(key);
        ASSERT_NE(node, nullptr) << key;
        JobWindow().TreeState().SetCurrentNode(node);
        JobWindow().TreePane().OnCurrentNodeChanged();
    }
    std::string JobUnderRoot(const std::string& name)
    {
        for (const auto& child : JobWindow().TreeState().FindNodeByKey(kRoot)->children)
            if (child->text == name) return child->key;
        return {};
    }
    bool StatusIs(const char* text) { return m_windows.Frame()->GetStatusText() == text; }
    // The grid's selected tests dropped on a job of the tree, as the grid's drag runs it.
    void DragSelectedTestsOnto(const std::string& key)
    {
        QTreeView* view = JobTreeView(&JobWindow());
        const QPoint at = view->viewport()->mapTo(&JobWindow().TreePane(), view->visualRect(JobIndex(view, key)).center());
        std::unique_ptr<QMimeData> data(MakeJobWindowDragData("tests"));
        JobWindow().GridPane().SetGridDragMode(true);
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&JobWindow().TreePane(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&JobWindow().TreePane(), &move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&JobWindow().TreePane(), &drop);
        JobWindow().GridPane().SetGridDragMode(false);
    }

    static constexpr const char* kRoot = "0000001";
    CTesterSim sim{SourceDir() + "/tests/fixtures/sim/quorvex-upload"};
};

TEST_F(SessionTest, TheMainCommandsLeaveTheErrorLogEmpty)
{
    // A new folder, made by File New at the first start.
    OpenedApp();
    ASSERT_NE(m_app->GetDocument(), nullptr);
    Check("new folder");

    // The tester's job SITE and its three tests, uploaded under the root.
    OnNextDialog<CUploadDialog>([](CUploadDialog* dialog) {
        for (QTreeWidgetItemIterator it(dialog->JobTree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == kRoot) dialog->JobTree()->setCurrentItem(*it);
        dialog->ModeButton(kUploadAll)->setChecked(true);
        dialog->OkButton()->click();
    });
    Choose(cmd::kUpload);
    const std::string site = JobUnderRoot("SITE");
    ASSERT_FALSE(site.empty()) << "the upload stored nothing";
    Check("upload");

    // A job added, the tester's job given notes, a test given another far end.
    MakeCurrent(kRoot);
    OnNextDialog<CAddJobDialog>([](CAddJobDialog* dialog) {
        dialog->findChild<QLineEdit*>("name")->setText("Floor 3");
        dialog->accept();
    });
    Choose(cmd::kAddJob);
    const std::string floor3 = JobUnderRoot("Floor 3");
    ASSERT_FALSE(floor3.empty());
    MakeCurrent(site);
    OnNextDialog<CAddJobDialog>([](CAddJobDialog* dialog) {
        dialog->findChild<QPlainTextEdit*>("notes")->setPlainText("East riser");
        dialog->accept();
    });
    Choose(cmd::kEditJob);
    ASSERT_EQ(JobWindow().GridState().GetRowCount(), 3);
    JobWindow().GridState().SetCurrentRow(0);
    OnNextDialog<CAddTestsDialog>([](CAddTestsDialog* dialog) {
        dialog->findChild<QLineEdit*>("to")->setText("P2");
        dialog->accept();
    });
    Choose(cmd::kEditTestLabels);
    Check("edit");

    // The first test dragged from the grid onto Floor 3.
    JobWindow().GridState().SelectRow(0, true);
    DragSelectedTestsOnto(floor3);
    EXPECT_EQ(JobWindow().GridState().GetRowCount(), 2);
    Check("drag");

    // Floor 3 deleted into the wastebasket, which is then emptied.
    MakeCurrent(floor3);
    OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    Choose(cmd::kDelete);
    Choose(cmd::kEmptyWastebasket);
    EXPECT_EQ(JobWindow().TreeState().FindNodeByKey(floor3), nullptr);
    Check("wastebasket");

    Choose(cmd::kBackup);
    ASSERT_TRUE(WaitFor([&] { return StatusIs("Backup finished."); }));
    Check("backup");
    Choose(cmd::kRestore);
    ASSERT_TRUE(WaitFor([&] { return StatusIs("Restore finished."); }));
    ASSERT_NE(m_app->GetDocument(), nullptr);
    Check("restore");

    Choose(cmd::kPackAndReindex);
    Check("pack");

    // The tester's job printed to a PDF file, and exported.
    MakeCurrent(JobUnderRoot("SITE"));
    QPrinter& printer = m_windows.Printer()->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(m_tmp.Path("site.pdf")));
    OnNextDialog<CTessaraPrintDialog>([](CTessaraPrintDialog* dialog) { dialog->accept(); });
    Choose(cmd::ID_FILE_PRINT);
    EXPECT_TRUE(fs::is_regular_file(printer.outputFileName().toStdString()));
    Check("print");
    OnNextDialog<QFileDialog>([path = QString::fromStdString(m_tmp.Path("site.csv"))](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    Choose(cmd::kExport);
    EXPECT_TRUE(fs::is_regular_file(m_tmp.Path("site.csv")));
    Check("export");

    Choose(cmd::kLanguageGerman);
    Choose(cmd::kLanguageEnglish);
    Check("language");

    // The exit: what the error list still holds would go to the log now.
    m_windows.Frame()->close();
    m_app->ExitInstance();
    Check("exit");
}

}  // namespace
