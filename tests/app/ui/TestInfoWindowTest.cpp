// The test information dialog in the assembled program, offscreen: a double click on a grid row
// and the Test Information command open the dialog of that row's test and change nothing in
// the folder (korvdb's dump of every table is the same after), and F1 on its pages opens the
// measurement's help page, or on a page without one the dialog's page.
#include <QAction>
#include <QApplication>
#include <QTextBrowser>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/HelpController.h"
#include "app/ui/HelpWindow.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/TableSchema.h"
#include "reports/ui/KORVPage.h"
#include "reports/ui/TestInfoDialog.h"
#include "reports/ui/TestInfoSheet.h"
#include "support/JobTreeView.h"
#include "support/QtApp.h"

namespace {

class TestInfoWindowTest : public AppUiTest {
protected:
    // A job holding an ACR test ("A1", passed) and a test without measurements ("A2"), shown
    // in the grid.
    void OpenJob()
    {
        OpenedApp();
        CTessaraDoc& doc = *m_app->GetDocument();
        CMasterRecord job{};
        job[rec::MasParent] = "0000001";
        job[rec::MasName] = "Site";
        job[rec::MasType] = "C";
        m_job = doc.Jobs().SaveJob(job, "");
        ASSERT_FALSE(m_job.empty());
        AddTest(doc, "A1", "AC:");
        AddTest(doc, "A2", "AU:");
        ASSERT_TRUE(doc.Durability().FlushTables());
        doc.Views().RebuildTree();
        m_windows.Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
        JobTreeView(m_windows.Frame())->expandAll();
        ClickJob(JobTreeView(m_windows.Frame()), m_job);
        ASSERT_EQ(Grid()->model()->rowCount(), 2);
    }
    void AddTest(CTessaraDoc& doc, const std::string& from, const std::string& codes)
    {
        CTestRecord t{};
        t[rec::TestParent] = m_job;
        t[rec::TestFrom] = from;
        t[rec::TestType] = "AU";
        t[rec::TestTests] = codes;
        t[rec::TestStatus] = "P";
        t[rec::TestResult] = "P";
        t[rec::TestDate] = "20240305";
        const std::string key = doc.Tests().SaveTest(t, "");
        ASSERT_FALSE(key.empty());
        CSubTestRecord sub{};
        sub[rec::SubParent] = key;
        sub[rec::SubName] = doc.Tests().GetSubTestName("AC");
        sub[rec::SubResult] = "P";
        ASSERT_FALSE(doc.Tests().SaveSubTest(sub, "").empty());
    }
    CGridPane* Grid() { return m_windows.Frame()->findChild<CGridPane*>(); }
    QPoint RowCentre(int row) { return Grid()->visualRect(Grid()->model()->index(row, grid_col::kFrom)).center(); }
    // Every table of the folder as korvdb dumps it, the tables closed meanwhile.
    std::string DumpFolder()
    {
        CTessaraDoc& doc = *m_app->GetDocument();
        EXPECT_TRUE(doc.CloseTables());
        std::string all;
        for (std::size_t t = 0; t < kTableCount; ++t) {
            std::string dump;
            const std::string name = SchemaOf(static_cast<TableId>(t)).name;
            EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + theGlobals.m_DatabaseFolder + " " + name, &dump), 0)
                << name;
            all += name + "\n" + dump;
        }
        EXPECT_TRUE(doc.OpenTables());
        return all;
    }
    std::string Shown()
    {
        CHelpWindow* window = m_windows.Help()->Window();
        return window && window->isVisible() ? window->Browser()->source().fileName().toStdString() : "";
    }

    std::string m_job;
};

TEST_F(TestInfoWindowTest, DoubleClickAndTheCommandOpenTheRowsTestAndChangeNothing)
{
    OpenJob();
    const std::string before = DumpFolder();
    ClickJob(JobTreeView(m_windows.Frame()), m_job);  // the grid again, after the reopening

    std::string title;
    auto takeTitle = [&](CTestInfoDialog* dialog) {
        title = dialog->windowTitle().toStdString();
        dialog->accept();
    };
    OnNextDialog<CTestInfoDialog>(takeTitle);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(title, "Cable:A2 (Other)");

    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, RowCentre(0));
    m_windows.Frame()->findChild<CMasterFrame*>()->SetActivePane(CMasterFrame::Pane::Grid);
    m_windows.Frame()->UpdateCommandStates();
    QAction* command = m_windows.Frame()->MenuAction(cmd::kTestInfo);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    title.clear();
    OnNextDialog<CTestInfoDialog>(takeTitle);
    command->trigger();
    EXPECT_EQ(title, "Cable:A1 (Other)");

    EXPECT_EQ(DumpFolder(), before);
}

TEST_F(TestInfoWindowTest, F1OpensTheMeasurementsPageOrTheDialogsPage)
{
    OpenJob();
    // The help page F1 on the first tab opens, in the dialog of row `row`.
    auto pageOfRow = [&](int row) {
        std::string shown;
        // The help window of the row before is closed, so that it can neither take the
        // activation from the dialog nor be read as this row's answer.
        if (CHelpWindow* help = m_windows.Help()->Window()) help->hide();
        OnNextDialog<CTestInfoDialog>([&](CTestInfoDialog* dialog) {
            // The page's F1 is a shortcut, which only an active window receives.
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kWindowWaitMs));
            CKORVPage* page = dialog->Sheet()->Page(0);
            // The key must reach the page, not the dialog around it.
            EXPECT_TRUE(WaitFor([&] {
                page->setFocus();
                QWidget* focus = QApplication::focusWidget();
                return page->isVisible() && (focus == page || page->isAncestorOf(focus));
            })) << "the page never took the focus";
            QTest::keyClick(page, Qt::Key_F1);
            EXPECT_TRUE(WaitFor([&] { return !Shown().empty(); })) << "no help page opened";
            shown = Shown();
            dialog->accept();
        });
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, RowCentre(row));
        return shown;
    };
    EXPECT_EQ(pageOfRow(0), "acr-page.html");
    EXPECT_EQ(pageOfRow(1), "test-info-dialog.html");
}

}  // namespace
