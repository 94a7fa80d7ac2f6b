// The job window's views follow their states: after each change made to the tree's or the
// grid's state, the Qt tree and table show the same current job or row and the same
// selection; and what the user does in the views reaches the states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "database/ProgramGlobals.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/JobTreeView.h"
#include "support/ScopedGlobals.h"

namespace {

// One line per row, depth first: "text [key]", " *" when current, " +sel" when selected,
// " bold" when shown in the bold font.
std::string ShownTree(const QTreeView* view, const QModelIndex& parent = {}, int depth = 0)
{
    std::string out;
    const QAbstractItemModel* model = view->model();
    // Walks the rows depth first, indenting two blanks per level, and recurses into each row's
    // children.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        out += std::string(2 * depth, ' ') + index.data().toString().toStdString() + " [" +
               index.data(CJobTreeModel::KeyRole).toString().toStdString() + "]";
        if (index == view->currentIndex()) out += " *";
        if (view->selectionModel()->isSelected(index)) out += " +sel";
        // The bold mark comes from the view's font role. HeldTree marks exactly the current node
        // bold, so the two strings match only when the view bolds the current job and no other.
        if (index.data(Qt::FontRole).value<QFont>().bold()) out += " bold";
        out += "\n";
        out += ShownTree(view, index, depth + 1);
    }
    return out;
}

// The same lines as the state holds them; the current job is the bold one.
std::string HeldTree(const CJobTreeState& state, const JobNode* node = nullptr, int depth = 0)
{
    std::string out;
    // With no node, the walk starts at the state's top-level nodes. Otherwise it walks the given
    // node's children.
    const auto& nodes = node ? node->children : state.Nodes().TopLevel();
    for (const auto& n : nodes) {
        out += std::string(2 * depth, ' ') + n->text + " [" + n->key + "]";
        if (n.get() == state.GetCurrentNode()) out += " *";
        if (n->selected) out += " +sel";
        // The state has no font, so the current node stands for the bold one.
        if (n.get() == state.GetCurrentNode()) out += " bold";
        out += "\n";
        out += HeldTree(state, n.get(), depth + 1);
    }
    return out;
}

// The fixture is KORV with a wastebasket (type T) holding Old job, and Site A holding Job B and
// Floor 2. Job B has three tests. The frame is built after the data, so it loads these jobs, and
// it is shown so the views lay out their rows.
class JobWindowState : public testing::Test {
protected:
    void SetUp() override
    {
        db.AddJob("0000001", "0000000", "KORV", "R");
        db.AddJob("0000002", "0000001", "Wastebasket", "T");
        db.AddJob("0000003", "0000001", "Site A");
        db.AddJob("0000004", "0000003", "Job B");
        db.AddJob("0000005", "0000003", "Floor 2");
        db.AddJob("0000006", "0000002", "Old job");
        db.AddTest("0000001", "0000004", "A1", "P1");
        db.AddTest("0000002", "0000004", "A2", "P2");
        db.AddTest("0000003", "0000004", "A3", "P3");
        frame = std::make_unique<CMasterFrame>(theGlobals, db, nullptr);
        frame->resize(900, 400);
        frame->show();
    }
    // The frame goes before the document and globals it was built on.
    void TearDown() override { frame.reset(); }

    CJobTreeState& State() { return frame->TreeState(); }
    QTreeView* View() { return JobTreeView(frame.get()); }
    QTableView* Table() { return frame->findChild<QTableView*>("testGrid"); }
    JobNode* Node(const std::string& key) { return State().FindNodeByKey(key); }
    // The grid as shown and as held: the current row, then the selected rows.
    std::string ShownGrid()
    {
        // With no current index the grid reads -1, the same number HeldGrid gives when the state
        // has no current row.
        std::string out = "current " + std::to_string(Table()->currentIndex().isValid() ? Table()->currentIndex().row() : -1);
        for (int row = 0; row < Table()->model()->rowCount(); ++row)
            if (Table()->selectionModel()->isRowSelected(row, {})) out += " sel " + std::to_string(row);
        return out;
    }
    std::string HeldGrid()
    {
        const CTestGridState& grid = frame->GridState();
        std::string out = "current " + std::to_string(grid.CurrentRow());
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.IsRowSelected(row)) out += " sel " + std::to_string(row);
        return out;
    }

    FakeStringSource strings;
    FakeUserInterface ui;
    // Members are built in declaration order, so strings and ui exist before the globals point at
    // them, and the globals are in place before db and the frame are built.
    ScopedGlobals globals{{.strings = &strings, .userInterface = &ui}};
    FakeJobWindowDocument db;
    std::unique_ptr<CMasterFrame> frame;
};

TEST_F(JobWindowState, TheTreeShowsWhatItsStateHoldsAfterEachChange)
{
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // Each step changes only the state, never the views. After each step the view must again show
    // the same tree. The steps build on one another, so their order matters.
    const Step steps[] = {
        {"Current", [&] { State().SetCurrentNode(Node("0000005")); }},
        {"Selected", [&] { for (const char* k : {"0000001", "0000006", "0000004"}) State().SelectNode(Node(k), true); }},
        {"Deselected", [&] { State().SelectNode(Node("0000006"), false); }},
        {"AllSelected", [&] { State().SelectAll(true); }},
        {"NoneSelected", [&] { State().SelectAll(false); }},
        {"InsertedByKey", [&] { State().InsertJob("0000003", "0000009", "Floor 3", 0); }},
        {"CurrentRemoved", [&] { State().DeleteNode(Node("0000009")); }},
        {"BranchWithCurrentRemoved", [&] {
             // Job B is made current, and then its parent branch Site A is removed with the
             // current job inside it.
             State().SelectJob("0000004");
             State().DeleteNode(Node("0000003"));
         }},
        {"Renamed", [&] { State().RenameCurrentJob("Bin"); }},
        {"Rebuilt", [&] { State().Rebuild(); }},
        {"MovedIntoTheWastebasket", [&] {
             State().SelectNode(Node("0000004"), true);
             JobNode* moved = nullptr;
             JobNode* old = Node("0000003");
             // The Site A branch is copied into the wastebasket. The old branch is deleted
             // separately afterwards.
             State().MoveSubtree(moved, old, Node("0000002"), true);
             State().DeleteNode(old);
         }},
        {"UploadNodeCurrent", [&] {
             State().SetUploadJob("0000005");
             State().SelectAll(false);
             State().SelectUploadNode();
         }},
        {"Cleared", [&] { State().ClearTree(); }},
        {"RebuiltAfterTheClear", [&] { State().Rebuild(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // SCOPED_TRACE names the step whose comparison failed.
        EXPECT_EQ(ShownTree(View()), HeldTree(State()));
    }
    // UploadNodeCurrent left Floor 2 current. Clear and rebuild must bring it back.
    EXPECT_EQ(State().GetCurrentNode(), Node("0000005")) << "the job current before the clear came back";
}

TEST_F(JobWindowState, WhatTheUserDoesInTheTreeReachesItsState)
{
    // Site A is opened first so Job B and Floor 2 have rows that can be clicked.
    frame->TreePane().ExpandJob("0000003", true);
    ClickJob(View(), "0000004");
    EXPECT_EQ(State().GetCurrentNode(), Node("0000004"));
    EXPECT_EQ(State().GetSelectedCount(), 1);
    // A Ctrl click moves the current job and adds it to the selection, so Job B and Floor 2 are
    // both selected.
    ClickJob(View(), "0000005", Qt::ControlModifier);
    EXPECT_EQ(State().GetCurrentNode(), Node("0000005"));
    EXPECT_TRUE(Node("0000004")->selected && Node("0000005")->selected);
    ClickJob(View(), "0000003");
    EXPECT_EQ(State().GetSelectedCount(), 1) << "a plain click selects the one job";
    View()->setFocus();
    // Site A is open, so Down moves from Site A to its first child, Job B.
    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_EQ(State().GetCurrentNode(), Node("0000004"));
    EXPECT_EQ(ShownTree(View()), HeldTree(State()));
}

TEST_F(JobWindowState, ANewFontKeepsTheCurrentJobTheSelectionAndTheOpenBranches)
{
    // Changing the display font once dropped all three from the view while the tree still
    // held them.
    frame->TreePane().ExpandJob("0000003", true);
    State().SetCurrentNode(Node("0000004"));
    State().SelectNode(Node("0000005"), true);
    db.options.fontPoints = 12;
    // Refreshing the fonts must keep the open branch, the current Job B and the selected Floor 2,
    // and show them in 12 points.
    frame->TreePane().RefreshFonts();
    EXPECT_EQ(ShownTree(View()), HeldTree(State()));
    EXPECT_FALSE(IsJobHidden(View(), "0000004"));
    EXPECT_EQ(View()->currentIndex().data(Qt::FontRole).value<QFont>().pointSize(), 12);
}

TEST_F(JobWindowState, TheGridShowsWhatItsStateHoldsAndTakesTheUsersClicks)
{
    State().SetCurrentNode(Node("0000004"));
    // Making Job B current and refreshing loads its three tests as three grid rows.
    ASSERT_EQ(db.RefreshGrid(), 3);
    CTestGridState& grid = frame->GridState();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"Loaded", [] {}},
        {"Current", [&] { grid.SetCurrentRow(2); }},
        {"Selected", [&] { grid.SelectRow(0, true); grid.SelectRow(1, true); }},
        {"Deselected", [&] { grid.SelectRow(0, false); }},
        {"MiddleRowRemoved", [&] { grid.RemoveRow(1); }},
        {"LastRowRemoved", [&] { grid.RemoveRow(1); }},
        {"Reloaded", [&] { db.RefreshGrid(); }},
        {"SelectionCleared", [&] { grid.SelectRow(2, true); grid.ClearSelection(); }},
        {"NoRowCurrent", [&] { grid.SetCurrentRow(-1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(ShownGrid(), HeldGrid());
    }

    // Clicks the centre of a row's From cell, as the user would.
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = Table()->visualRect(Table()->model()->index(row, grid_col::kFrom));
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    // A plain click on row 0, then a Ctrl click on row 2, leaves row 2 current and rows 0 and 2
    // selected. After the reload those rows hold the tests with keys 0000001 and 0000003.
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(grid.CurrentRow(), 2);
    EXPECT_EQ(grid.GetSelectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(grid.GetSelectedTestKeys(), (std::vector<std::string>{"0000001", "0000003"}));
}

}  // namespace
