// Drops on the job tree over a real database folder, with synthetic drag events (the offscreen
// platform runs no drag loop): jobs moved below a job, the table first and then the tree; the
// grid's tests moved into a job; what is refused; and the document's drag mode after each drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <map>
#include <memory>

#include "JobTreeDump.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/JobWindowDrag.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/Tree.h"
#include "browse/ui/TreePane.h"
#include "support/DocumentFolder.h"
#include "support/JobTreeView.h"

namespace {

// KORV [0000001] with Wastebasket [0000002], Site A [0000003] holding Floor 1 [0000004] with
// three tests, Site B [0000005], Site C [0000006] and Upload [0000007], the upload job.
class JobWindowDrag : public DocumentTest {
protected:
    void SetUp() override
    {
        siteA = MakeJob("Site A", rootKey);
        floor1 = MakeJob("Floor 1", siteA);
        siteB = MakeJob("Site B", rootKey);
        siteC = MakeJob("Site C", rootKey);
        upload = MakeJob("Upload", rootKey);
        for (const char* from : {"A1", "A2", "A3"}) tests.push_back(StoreUpload(MakeTest(floor1, from, "P")));
        frame = std::make_unique<CMasterFrame>(theGlobals, window, nullptr);
        frame->resize(900, 400);
        frame->show();
        frame->TreeState().SetUploadJob(upload);
        for (const std::string& key : {rootKey, siteA}) frame->TreePane().ExpandJob(key, true);
    }
    void TearDown() override { frame.reset(); }

    CJobTreeState& State() { return frame->TreeState(); }
    JobNode* Node(const std::string& key) { return State().FindNodeByKey(key); }
    QTreeView* View() { return JobTreeView(frame.get()); }
    // The centre of the job's row, in the tree pane's coordinates.
    QPoint RowPoint(const std::string& key)
    {
        const QPoint inView = View()->visualRect(JobIndex(View(), key)).center();
        return View()->viewport()->mapTo(&frame->TreePane(), inView);
    }
    // A point of the pane below the last row, on no job.
    QPoint BelowRows() { return {RowPoint(rootKey).x(), frame->TreePane().height() - 5}; }
    void Select(const std::vector<std::string>& keys)
    {
        State().SelectAll(false);
        for (const std::string& key : keys) State().SelectNode(Node(key), true);
    }
    // A drag that enters at the first point, passes over every point and is released at the
    // last; whether the widget took the drop.
    static bool Drag(QWidget* target, const QMimeData* data, const std::vector<QPoint>& points)
    {
        QDragEnterEvent enter(points.front(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        for (const QPoint& p : points) {
            QDragMoveEvent move(p, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        QDropEvent drop(points.back(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::MoveAction;
    }
    // The selected jobs dragged from the tree onto the job, as the tree's drag runs it.
    bool DragJobsOnto(const std::string& target)
    {
        std::unique_ptr<QMimeData> data(MakeJobWindowDragData("jobs"));
        window.SetTreeDrag(true);
        const bool moved = Drag(&frame->TreePane(), data.get(), {RowPoint(target)});
        window.SetTreeDrag(false);
        return moved;
    }
    // The grid's selected rows dragged onto the job.
    void DragTestsOnto(const std::string& target)
    {
        std::unique_ptr<QMimeData> data(MakeJobWindowDragData("tests"));
        window.SetGridDrag(true);
        Drag(&frame->TreePane(), data.get(), {RowPoint(target)});
        window.SetGridDrag(false);
    }
    // Each job's Parent as korvdb reads the Master table.
    std::map<std::string, std::string> Parents()
    {
        CloseForPeer();
        std::map<std::string, std::string> parents;
        for (const DumpedRow& row : LiveRows("Master")) parents[row.fields.at("KeyNo")] = row.fields.at("Parent");
        return parents;
    }
    std::vector<std::string> GridKeys()
    {
        std::vector<std::string> keys;
        for (int r = 0; r < frame->GridState().GetRowCount(); ++r) keys.push_back(frame->GridState().GetRowKey(r));
        return keys;
    }

    std::unique_ptr<CMasterFrame> frame;
    std::string siteA, floor1, siteB, siteC, upload;
    std::vector<std::string> tests;
};

constexpr char kUnmoved[] =
    "KORV [0000001] job +kids\n"
    "  Wastebasket [0000002] bin\n"
    "  Site A [0000003] job +kids\n"
    "    Floor 1 [0000004] job+tests\n"
    "  Site B [0000005] job\n"
    "  Site C [0000006] job\n"
    "  Upload [0000007] job\n";

struct JobDrop {
    const char* name;
    std::vector<const char*> selected;
    const char* target;
    const char* tree;     // as shown after the drop
    const char* parents;  // Parent of Site A, Floor 1, Site B, Site C, Upload after it
};

const JobDrop kJobDrops[] = {
    {"TargetSelected", {"0000003", "0000005"}, "0000005", kUnmoved, "0000001 0000003 0000001 0000001 0000001"},
    {"TargetIsTheParent", {"0000004"}, "0000003", kUnmoved, "0000001 0000003 0000001 0000001 0000001"},
    {"TargetInsideADraggedBranch", {"0000003", "0000005"}, "0000004", kUnmoved,
     "0000001 0000003 0000001 0000001 0000001"},
    {"RootWastebasketAndUploadJobStay", {"0000001", "0000002", "0000005", "0000007"}, "0000006",
     "KORV [0000001] job +kids\n"
     "  Wastebasket [0000002] bin\n"
     "  Site A [0000003] job +kids\n"
     "    Floor 1 [0000004] job+tests\n"
     "  Site C [0000006] job +kids\n"
     "    Site B [0000005] job\n"
     "  Upload [0000007] job\n",
     "0000001 0000003 0000006 0000001 0000001"},
    {"BranchesMoveWhole", {"0000003", "0000004", "0000005"}, "0000006",
     "KORV [0000001] job +kids\n"
     "  Wastebasket [0000002] bin\n"
     "  Site C [0000006] job +kids\n"
     "    Site A [0000003] job +kids\n"
     "      Floor 1 [0000004] job+tests\n"
     "    Site B [0000005] job\n"
     "  Upload [0000007] job\n",
     "0000006 0000003 0000006 0000001 0000001"},
    {"ParentLeftWithoutChildrenIsMarked", {"0000004"}, "0000005",
     "KORV [0000001] job +kids\n"
     "  Wastebasket [0000002] bin\n"
     "  Site A [0000003] job -kids\n"
     "  Site B [0000005] job +kids\n"
     "    Floor 1 [0000004] job+tests\n"
     "  Site C [0000006] job\n"
     "  Upload [0000007] job\n",
     "0000001 0000005 0000001 0000001 0000001"},
};

void PrintTo(const JobDrop& drop, std::ostream* os) { *os << drop.name; }

class JobWindowDropJobs : public JobWindowDrag, public testing::WithParamInterface<JobDrop> {};

TEST_P(JobWindowDropJobs, MovesTheOthersBelowTheTargetTableFirst)
{
    const JobDrop& c = GetParam();
    Select(std::vector<std::string>(c.selected.begin(), c.selected.end()));
    const bool moved = DragJobsOnto(c.target);
    EXPECT_EQ(DumpJobTree(State().Nodes()), c.tree);
    EXPECT_EQ(moved, std::string(c.tree) != kUnmoved);
    if (moved) {
        EXPECT_TRUE(View()->isExpanded(JobIndex(View(), c.target))) << "the target's branch is open";
    }
    EXPECT_EQ(window.GetDragMode(), DragMode::None);
    const std::map<std::string, std::string> parents = Parents();
    std::string got;
    for (const std::string& key : {siteA, floor1, siteB, siteC, upload})
        got += (got.empty() ? "" : " ") + parents.at(key);
    EXPECT_EQ(got, c.parents);
}

INSTANTIATE_TEST_SUITE_P(Drops, JobWindowDropJobs, testing::ValuesIn(kJobDrops),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(JobWindowDrag, TheCurrentJobStaysCurrentWhereItWentAndTheRebuiltTreeAgrees)
{
    ClickJob(View(), floor1);
    Select({siteA});
    ASSERT_TRUE(DragJobsOnto(siteB));
    EXPECT_EQ(State().GetCurrentNode()->key, floor1);
    EXPECT_EQ(GridKeys().size(), 3u);
    const std::string shown = DumpJobTree(State().Nodes());
    EXPECT_EQ(doc.Views().RebuildTree(), 0);
    EXPECT_EQ(DumpJobTree(State().Nodes()), shown);
}

TEST_F(JobWindowDrag, AReleaseBetweenRowsAfterPassingARowDropsNothing)
{
    Select({siteB});
    std::unique_ptr<QMimeData> data(MakeJobWindowDragData("jobs"));
    window.SetTreeDrag(true);
    EXPECT_FALSE(Drag(&frame->TreePane(), data.get(), {RowPoint(siteC), BelowRows()}));
    window.SetTreeDrag(false);
    EXPECT_EQ(DumpJobTree(State().Nodes()), kUnmoved);
    EXPECT_EQ(frame->TreePane().Tree().GetDropHighlight(), -1);
}

TEST_F(JobWindowDrag, ADropFromAnotherProgramDoesNothing)
{
    Select({siteB});
    // Whatever it carries, even our own type, a drag that is not ours is never taken.
    QMimeData foreign;
    foreign.setData(kJobWindowDragType, "jobs");
    window.SetTreeDrag(true);
    EXPECT_FALSE(Drag(&frame->TreePane(), &foreign, {RowPoint(siteC)}));
    window.SetTreeDrag(false);
    EXPECT_EQ(DumpJobTree(State().Nodes()), kUnmoved);
    EXPECT_EQ(Parents().at(siteB), rootKey);
}

TEST_F(JobWindowDrag, TestsDroppedOnAJobMoveThereAndNeverIntoTheWastebasket)
{
    ClickJob(View(), floor1);
    ASSERT_EQ(GridKeys().size(), 3u);
    frame->GridState().SelectRow(0, true);
    frame->GridState().SelectRow(2, true);
    State().SelectNode(Node(siteC), true);

    DragTestsOnto(wasteKey);
    EXPECT_EQ(GridKeys().size(), 3u);
    EXPECT_EQ(Node(wasteKey)->picture, JobPicture::WastebasketWithoutTests);

    DragTestsOnto(siteB);
    EXPECT_EQ(GridKeys(), std::vector<std::string>{tests[1]});
    EXPECT_EQ(doc.Views().GetTestCount(), 1);
    EXPECT_EQ(Node(siteB)->picture, JobPicture::JobWithTests);
    EXPECT_EQ(Node(floor1)->picture, JobPicture::JobWithTests);
    EXPECT_EQ(State().GetSelectedCount(), 0);

    frame->GridState().SelectRow(0, true);
    DragTestsOnto(siteB);
    EXPECT_TRUE(GridKeys().empty());
    EXPECT_EQ(Node(floor1)->picture, JobPicture::JobWithoutTests);
    EXPECT_EQ(window.GetDragMode(), DragMode::None);
    CloseForPeer();
    for (const DumpedRow& row : LiveRows("Tests")) EXPECT_EQ(row.fields.at("Parent"), siteB);
}

TEST_F(JobWindowDrag, TheDragModeIsNoneAfterEveryDrag)
{
    // A drag of jobs from the tree, however it ended.
    Select({siteB});
    EXPECT_EQ(frame->TreePane().Tree().OnBeginDrag(), 0);
    EXPECT_EQ(window.GetDragMode(), DragMode::None);

    // Grid rows dragged over the grid: refused there. The press on the grid made it a drag of
    // tests; once the drag has ended the mode is none, as after the release of a mere click.
    ClickJob(View(), floor1);
    CGridPane& grid = frame->GridPane();
    const QPoint row = grid.visualRect(grid.model()->index(1, 1)).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_EQ(window.GetDragMode(), DragMode::Tests);
    {
        std::unique_ptr<QMimeData> data(MakeJobWindowDragData("tests"));
        EXPECT_FALSE(Drag(grid.viewport(), data.get(), {row}));
    }
    grid.StartTestDrag();
    EXPECT_EQ(window.GetDragMode(), DragMode::None);
    EXPECT_EQ(GridKeys().size(), 3u);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_EQ(window.GetDragMode(), DragMode::None);

    // Jobs dragged over the grid stay a drag of jobs.
    window.SetTreeDrag(true);
    std::unique_ptr<QMimeData> jobs(MakeJobWindowDragData("jobs"));
    QDragEnterEvent enter(row, Qt::MoveAction, jobs.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    EXPECT_EQ(window.GetDragMode(), DragMode::Jobs);
    window.SetTreeDrag(false);
}

}  // namespace
