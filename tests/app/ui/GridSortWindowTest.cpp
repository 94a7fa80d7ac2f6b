// Sorting the test grid in the assembled program: clicks on a column header as a user makes
// them, the main window's title that says the grid is sorted, and the sort command with the
// program's own dialog.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/ui/AppWindows.h"
#include "app/ui/MainFrame.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/SortTestsDialog.h"
#include "core/DocReportSource.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"

namespace {

// Fixture that fills the root job's grid and reads back the From column, the header and the main
// window's title.
class GridSortWindow : public AppUiTest {
protected:
    // A new database with three tests in the root job, shown in the grid.
    CTessaraDoc& WithTests()
    {
        CTessaraDoc& doc = *OpenedApp().GetDocument();
        // The To values P2, P3, P1 make an ascending sort by To read C A10 B and a descending one
        // read B A10 C.
        for (auto [from, to] : {std::pair{"A10", "P2"}, {"B", "P3"}, {"C", "P1"}}) {
            CTestRecord test{};
            test[rec::TestParent] = "0000001";
            test[rec::TestFrom] = from;
            test[rec::TestTo] = to;
            test[rec::TestResult] = "P";
            EXPECT_FALSE(doc.Tests().SaveTest(test, "").empty());
        }
        doc.Views().RefreshGrid();
        return doc;
    }
    CGridPane& Grid() { return *m_windows.Frame()->findChild<CGridPane*>(); }
    std::string Froms()
    {
        std::string out;
        // Joins each row's From cell with single spaces, top row first.
        for (int row = 0; row < Grid().model()->rowCount(); ++row)
            out += (row ? " " : "") + Grid().model()->index(row, grid_col::kFrom).data().toString().toStdString();
        return out;
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = Grid().horizontalHeader();
        // The point is the middle of the column's section, in the header viewport's coordinates.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    std::string Title() { return m_windows.Frame()->windowTitle().toStdString(); }
};

TEST_F(GridSortWindow, ThreeClicksOnToSortUpDownThenFromAndTheWindowTitleFollows)
{
    CTessaraDoc& doc = WithTests();
    // The unsorted title is "KORV - " followed by the document's view title.
    const std::string folder = "KORV - " + doc.Views().GetTitle();
    ASSERT_EQ(Title(), folder);
    ASSERT_EQ(Froms(), "A10 B C");
    const std::string sortedByTo = folder + theGlobals.String(ids::kSortedTitle) + " : To";
    struct Step {
        const char* froms;
        std::string title;
    };
    // Three clicks on To: the first sorts ascending, the second descending, and the third gives B
    // C A10 with the window title back to the unsorted form.
    const Step steps[] = {{"C A10 B", sortedByTo}, {"B A10 C", sortedByTo}, {"B C A10", folder}};
    for (const Step& s : steps) {
        ClickHeader(grid_col::kTo);
        EXPECT_EQ(Froms(), s.froms);
        EXPECT_EQ(Title(), s.title);
        // Sorting reorders the rows but the report source still counts three.
        EXPECT_EQ(CDocReportSource(doc).GridRowCount(), 3);
    }
}

TEST_F(GridSortWindow, SortCommandRunsTheProgramsDialog)
{
    CTessaraDoc& doc = WithTests();
    QAction* sort = m_windows.Frame()->MenuAction(cmd::kSortTests);
    ASSERT_NE(sort, nullptr);
    m_windows.Frame()->UpdateCommandStates();
    ASSERT_TRUE(sort->isEnabled());
    QString caption;
    OnNextDialog<CSortTestsDialog>([&](CSortTestsDialog* dialog) {
        caption = dialog->windowTitle();
        dialog->KeyBox(0)->setCurrentIndex(dialog->KeyBox(0)->findText("To"));
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's
        // choice would send it.
        emit dialog->KeyBox(0)->activated(dialog->KeyBox(0)->currentIndex());
        dialog->Descending()->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    sort->trigger();
    EXPECT_EQ(caption, "Sort Tests");
    // A descending sort by To gives B A10 C.
    EXPECT_EQ(Froms(), "B A10 C");
    // The main window shows the plain title here, while the document's view title carries the
    // sorted text.
    EXPECT_EQ(Title(), "KORV - " + doc.Views().GetTitle());
    EXPECT_NE(doc.Views().GetTitle().find(theGlobals.String(ids::kSortedTitle)), std::string::npos);
}

}  // namespace
