// The test clipboard as a user works it in the assembled program: rows selected in the grid,
// Ctrl+X, another job chosen in the tree, Ctrl+V; then a copy taken into another database
// folder opened afterwards.
#include <QApplication>
#include <QTableView>
#include <QTreeView>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "database/ProgramGlobals.h"
#include "support/JobTreeView.h"
#include "support/QtApp.h"

namespace fs = std::filesystem;

namespace {

// Fixture helpers that build jobs and tests through the document, drive the tree and grid with
// mouse clicks and Ctrl keys as a user would, and read a folder's Tests table back through the
// korvdb tool.
class ClipboardMenuTest : public AppUiTest {
protected:
    // Saves a job of type "C" under parent "0000001" and returns the key SaveJob hands back. An
    // empty key fails the expectation, but the test goes on with it.
    std::string AddJob(CTessaraDoc& doc, const std::string& name)
    {
        CMasterRecord job{};
        job[rec::MasParent] = "0000001";
        job[rec::MasName] = name;
        job[rec::MasType] = "C";
        const std::string key = doc.Jobs().SaveJob(job, "");
        EXPECT_FALSE(key.empty());
        return key;
    }
    std::string AddTest(CTessaraDoc& doc, const std::string& job, const std::string& from)
    {
        CTestRecord t{};
        t[rec::TestParent] = job;
        t[rec::TestFrom] = from;
        t[rec::TestTo] = "Panel";
        t[rec::TestType] = "AU";
        t[rec::TestStatus] = "P";
        t[rec::TestResult] = "P";
        t[rec::TestDate] = "20240305";
        t[rec::TestTime] = "10:15:00";
        t[rec::TestNESerialNo] = "NE1";
        // Each test gets the same fixed fields apart from its parent and From.
        const std::string key = doc.Tests().SaveTest(t, "");
        EXPECT_FALSE(key.empty());
        // The flush after each save puts the row in the table file, so a later korvdb dump of the
        // folder finds it.
        EXPECT_TRUE(doc.Durability().FlushTables());
        return key;
    }
    QTreeView* Tree() { return JobTreeView(m_windows.Frame()); }
    // A shortcut key pressed in the widget, with the main window active as the user has it
    // (a progress window that came and went leaves no window active offscreen).
    void PressCtrl(QWidget* widget, Qt::Key key)
    {
        m_windows.Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
        widget->setFocus();
        // Events are processed after the focus change so the focus lands before the key is sent.
        // They are processed again after the key so the command it runs has been handled before
        // the caller checks the grid or the database.
        QApplication::processEvents();
        QTest::keyClick(widget, key, Qt::ControlModifier);
        QApplication::processEvents();
    }
    CGridPane* Grid() { return m_windows.Frame()->findChild<CGridPane*>(); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The click lands at the centre of the row's From cell, in the viewport coordinates that
        // visualRect gives. Here a Ctrl click adds to the selection: selecting rows 0 and 2 and
        // cutting leaves one row.
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row, grid_col::kFrom));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // The From of each test of the job, as korvdb reads the folder.
    std::vector<std::string> FromOf(const std::string& folder, const std::string& job)
    {
        std::string dump;
        // A nonzero exit from korvdb fails the expectation and shows the captured dump text.
        EXPECT_EQ(RunCommand(BinaryDir() + "/tools/korvdb dump " + folder + " Tests", &dump), 0) << dump;
        std::istringstream lines(dump);
        std::vector<std::string> names, from;
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells;
            std::istringstream split(line);
            for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
            if (cells.empty()) continue;
            // A line whose first cell is "#" names the columns. The names are kept without that
            // marker, so name i belongs to cell i+1 of each data row.
            if (cells[0] == "#") {
                names.assign(cells.begin() + 1, cells.end());
                continue;
            }
            auto field = [&](const std::string& name) {
                // The index is found and shifted by one for the marker cell. With names {Parent,
                // From} and cells {"", "0000003", "A1"}, "From" gives 2 and returns "A1". An
                // unknown name gives 3, which is past the last cell, so it returns "".
                const auto at = std::find(names.begin(), names.end(), name) - names.begin() + 1;
                return static_cast<std::size_t>(at) < cells.size() ? cells[static_cast<std::size_t>(at)] : "";
            };
            // Rows whose first cell is "*" are left out. The rest count when their Parent is the
            // job, in the order the dump lists them.
            if (cells[0] != "*" && field("Parent") == job) from.push_back(field("From"));
        }
        return from;
    }
};

TEST_F(ClipboardMenuTest, CutAndPasteByTheirKeysMoveTheTestsAndACopyReachesAnotherFolder)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    const std::string first = theGlobals.m_DatabaseFolder;
    // A second database folder, made now and opened later.
    const std::string second = m_tmp.Path("second/");
    fs::create_directories(second);
    // The global folder points at the second folder only for CreateDatabase, which returns 0 on
    // success. It is set back at once, so the first folder is the one in use until the second is
    // opened below.
    theGlobals.m_DatabaseFolder = second;
    ASSERT_EQ(app.CreateDatabase(), 0u);
    theGlobals.m_DatabaseFolder = first;

    CTessaraDoc& doc = *app.GetDocument();
    const std::string jobA = AddJob(doc, "Job A");
    const std::string jobB = AddJob(doc, "Job B");
    for (const char* from : {"A1", "A2", "A3"}) AddTest(doc, jobA, from);
    // The tree is rebuilt so the two new jobs are in it before it is expanded and clicked.
    doc.Views().RebuildTree();
    m_windows.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
    Tree()->expandAll();
    ClickJob(Tree(), jobA);
    ASSERT_EQ(Grid()->model()->rowCount(), 3);

    // Rows 0 and 2 are cut, which leaves A2 in job A. Pasting with job B current moves the two
    // rows there.
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    PressCtrl(Grid(), Qt::Key_X);
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    ClickJob(Tree(), jobB);
    PressCtrl(Tree(), Qt::Key_V);
    EXPECT_EQ(Grid()->model()->rowCount(), 2) << "the grid shows the job they went into";

    ASSERT_TRUE(doc.CloseTables());  // for korvdb; reopened below
    // Expected vectors are in the order the dump lists the rows.
    EXPECT_EQ(FromOf(first, jobB), (std::vector<std::string>{"A3", "A1"}));
    EXPECT_EQ(FromOf(first, jobA), (std::vector<std::string>{"A2"}));
    EXPECT_TRUE(FromOf(first, "0000002").empty()) << "nothing went into the wastebasket";
    ASSERT_TRUE(doc.OpenTables());

    // Paste is grey once the paste has emptied the clipboard.
    m_windows.Frame()->UpdateCommandStates();
    EXPECT_FALSE(m_windows.StateOf(cmd::ID_EDIT_PASTE).enabled);
    // The grid still shows job B, so row 0 is copied. Unlike a paste, the copy leaves tests on the
    // clipboard.
    ClickRow(0);
    PressCtrl(Grid(), Qt::Key_C);
    ASSERT_TRUE(app.TestClipboard().HasTests());

    // The clipboard belongs to the app, not to the document, so the copied test is still there
    // after the second folder is opened in place of the first.
    ASSERT_NE(app.OpenDocumentFile(second), nullptr);
    CTessaraDoc& other = *app.GetDocument();
    const std::string jobC = AddJob(other, "Job C");
    other.Views().RebuildTree();
    m_windows.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_windows.Frame(), kWindowWaitMs));
    Tree()->expandAll();
    ClickJob(Tree(), jobC);
    // With a job of the new database current and the clipboard full, Paste is enabled again.
    m_windows.Frame()->UpdateCommandStates();
    EXPECT_TRUE(m_windows.StateOf(cmd::ID_EDIT_PASTE).enabled);
    PressCtrl(Tree(), Qt::Key_V);
    // The tables are closed so korvdb can read the second folder, then reopened for whatever runs
    // after.
    ASSERT_TRUE(other.CloseTables());
    EXPECT_EQ(FromOf(second, jobC), (std::vector<std::string>{"A1"})) << "the first row in From order";
    ASSERT_TRUE(other.OpenTables());
}

}  // namespace
