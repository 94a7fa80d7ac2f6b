// The finds of the job window over a real database folder: jobs by name in the tree's rows
// (and in the closed branches below them), tests by the text of the current cell's column,
// and the one find dialog with its remembered text and options that both share.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "browse/FindState.h"
#include "browse/ui/FindDialog.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "support/DocumentFolder.h"
#include "support/JobTreeView.h"

namespace {

// Rows shown: KORV, Wastebasket, Job 12 (two tests), Site (closed, holding Hidden job),
// Hidden too, Zed.
class JobWindowFind : public DocumentTest {
protected:
    void SetUp() override
    {
        job12 = MakeJob("Job 12", rootKey);
        site = MakeJob("Site", rootKey);
        hidden = MakeJob("Hidden job", site);
        hiddenToo = MakeJob("Hidden too", rootKey);
        zed = MakeJob("Zed", rootKey);
        for (const auto& [from, to] : {std::pair{"A1", "Panel 1"}, {"B1", "Panel 2"}, {"C1", "A1 patch"}, {"D1", "Rack"}})
            tests.push_back(StoreUpload(MakeTest(job12, from, to)));
        SharedFindState() = {};
        frame = std::make_unique<CMasterFrame>(theGlobals, window, nullptr);
        frame->resize(900, 400);
        frame->show();
        frame->TreePane().ExpandJob(rootKey, true);
        frame->TreePane().ExpandJob(site, false);
    }
    void TearDown() override
    {
        if (CFindDialog* dialog = CFindDialog::Current()) dialog->reject();
        frame.reset();
    }
    CJobTreeState& State() { return frame->TreeState(); }
    JobNode* Node(const std::string& key) { return State().FindNodeByKey(key); }
    QTreeView* View() { return JobTreeView(frame.get()); }

    std::unique_ptr<CMasterFrame> frame;
    std::string job12, site, hidden, hiddenToo, zed;
    std::vector<std::string> tests;
};

struct JobFindCase {
    const char* name;
    const char* start;  // the current job
    const char* text;
    bool down;
    bool matchCase;
    const char* found;  // nullptr: a beep, and the current job stays
};

const JobFindCase kJobFinds[] = {
    {"DownFromTheLastRowBeeps", "0000007", "K", true, false, nullptr},
    {"UpFromTheFirstRowBeeps", "0000001", "Zed", false, false, nullptr},
    {"WithoutMatchCaseAnyCase", "0000001", "job", true, false, "0000003"},
    {"WithMatchCaseExactly", "0000001", "job", true, true, nullptr},
    {"ThirtyThreeCharactersAreCutTo32", "0000001", "Job 12                          X", true, true, "0000003"},
    {"TrailingBlanksAreIgnored", "0000001", "Hidden too       ", true, true, "0000006"},
    {"HiddenJobInTheOrderOfItsRowDown", "0000001", "Hid", true, false, "0000005"},
    {"HiddenJobInTheOrderOfItsRowUp", "0000007", "Hidden j", false, false, "0000005"},
    {"UpTakesTheNearestRowFirst", "0000007", "Hid", false, false, "0000006"},
};

void PrintTo(const JobFindCase& find, std::ostream* os) { *os << find.name; }

class JobWindowFindJobs : public JobWindowFind, public testing::WithParamInterface<JobFindCase> {};

TEST_P(JobWindowFindJobs, FindsTheNextJobFromTheCurrentRow)
{
    const JobFindCase& c = GetParam();
    State().SetCurrentNode(Node(c.start));
    State().SelectNode(Node(site), true);
    frame->TreePane().FindNext(c.text, c.down, c.matchCase);
    if (!c.found) {
        EXPECT_EQ(ui.beeps.size(), 1u);
        EXPECT_EQ(State().GetCurrentNode()->key, c.start);
        return;
    }
    EXPECT_TRUE(ui.beeps.empty());
    EXPECT_EQ(State().GetCurrentNode()->key, c.found);
    EXPECT_EQ(State().GetSelectedCount(), 1);
    EXPECT_TRUE(State().IsSelected(Node(c.found)));
    EXPECT_FALSE(IsJobHidden(View(), c.found)) << "its branch is opened";
    EXPECT_EQ(SharedFindState().text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobWindowFindJobs, testing::ValuesIn(kJobFinds),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(JobWindowFind, TheJobFoundShowsItsTestsInTheGrid)
{
    State().SetCurrentNode(Node(zed));
    frame->TreePane().FindNext("job 1", false, false);
    EXPECT_EQ(frame->GridState().GetRowCount(), 4);
    EXPECT_EQ(doc.Views().GetTestCount(), 4);
}

struct GridFindCase {
    const char* name;
    int row;  // the current cell
    int column;
    const char* text;
    bool down;
    bool matchCase;
    std::vector<int> found;  // the row found by each Find Next in turn; -1 a beep
};

// Rows by From: A1 "Panel 1", B1 "Panel 2", C1 "A1 patch", D1 "Rack".
const GridFindCase kGridFinds[] = {
    {"OnlyTheCurrentColumn", 0, grid_col::kFrom, "Panel", true, false, {-1}},
    {"TheCurrentCellFirstThenDown", 0, grid_col::kTo, "panel", true, false, {0, 1, -1}},
    {"UpFromTheFirstRowLooksNoFurther", 0, grid_col::kFrom, "B1", false, false, {-1}},
    {"UpWithoutMatchCase", 3, grid_col::kTo, "a1", false, false, {2, -1}},
    {"UpWithMatchCase", 3, grid_col::kTo, "a1", false, true, {-1}},
};

void PrintTo(const GridFindCase& find, std::ostream* os) { *os << find.name; }

class JobWindowFindTests : public JobWindowFind, public testing::WithParamInterface<GridFindCase> {};

TEST_P(JobWindowFindTests, FindsInTheCurrentColumnRowByRow)
{
    const GridFindCase& c = GetParam();
    ClickJob(View(), job12);
    CGridPane& grid = frame->GridPane();
    grid.setCurrentIndex(grid.model()->index(c.row, c.column));
    int beeps = 0;
    for (int expected : c.found) {
        grid.OnFindNext(c.text, c.down, c.matchCase);
        if (expected < 0) {
            EXPECT_EQ(ui.beeps.size(), static_cast<std::size_t>(++beeps));
            continue;
        }
        EXPECT_EQ(grid.currentIndex().row(), expected);
        EXPECT_EQ(grid.currentIndex().column(), c.column);
        EXPECT_EQ(frame->GridState().CurrentRow(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Tests, JobWindowFindTests, testing::ValuesIn(kGridFinds),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(JobWindowFind, OneDialogKeepsTheTextAndOptionsBetweenBothFinds)
{
    State().SetCurrentNode(Node(zed));
    frame->TreePane().OnCommand(cmd::ID_EDIT_FIND);
    CFindDialog* dialog = CFindDialog::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("findText")->text(), "Zed") << "the current job's name";
    dialog->findChild<QLineEdit*>("findText")->setText("A1");
    dialog->findChild<QCheckBox*>("matchCase")->setChecked(true);
    dialog->findChild<QRadioButton*>("searchUp")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(ui.beeps.size(), 1u);  // no job begins with A1 above Zed

    // From the grid the same dialog comes up, and searches the tests now.
    ClickJob(View(), job12);
    CGridPane& grid = frame->GridPane();
    grid.setCurrentIndex(grid.model()->index(3, grid_col::kTo));
    grid.OnCommand(cmd::kFindTest);
    EXPECT_EQ(CFindDialog::Current(), dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>("findNext"), Qt::LeftButton);
    EXPECT_EQ(grid.currentIndex().row(), 2);  // "A1 patch", upwards, in the To column
    dialog->reject();

    // A new dialog starts from what was looked for last.
    grid.OnCommand(cmd::kFindTest);
    dialog = CFindDialog::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("findText")->text(), "A1");
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("matchCase")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("searchUp")->isChecked());
}

}  // namespace
