// The job window on a small database folder, under a real display, for a test that drags with
// the mouse (job_window_drag_test.sh drives it with xdotool). It answers one command a line on
// standard input, each answer ending with "end":
//   jobs     "job KEY X Y" for each displayed job: the centre of its row on the screen
//   rows     "row N X Y" for each row of the grid
//   rebuild  rebuilds the tree from the tables, then "parent KEY TREEPARENT TABLEPARENT" for
//            every job below the root
//   tests    "tests KEY N": the number of tests each job holds in the tables
//   buttons  "buttons N": the mouse buttons held as the window has seen them (1: the left)
//   drag     "drag N X Y": the drag moves the window has seen, and the screen point of the last one
// The folder: KORV, Wastebasket, Site A holding Floor 1 with three tests (current), Site B.
#include <QApplication>
#include <QDragMoveEvent>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTreeView>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "browse/DocumentJobWindow.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/JobTreeModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableFactory.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {

std::string AddJob(CTessaraDoc& doc, const std::string& name, const std::string& parent, const std::string& type)
{
    CMasterRecord job{};
    job[rec::MasParent] = parent;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    return doc.Jobs().SaveJob(job, "");
}

// Counts the drag moves the widgets are sent and keeps the last one's screen point: a test
// releases the button only once the drag has reached its target.
class DragWatch : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::DragMove)
            if (auto* widget = qobject_cast<QWidget*>(target)) {
                ++moves;
                last = widget->mapToGlobal(static_cast<QDragMoveEvent*>(event)->position().toPoint());
            }
        return false;
    }
    int moves = 0;
    QPoint last;
};

void PrintCentre(const char* what, const std::string& id, const QWidget* viewport, const QRect& rect)
{
    const QPoint p = viewport->mapToGlobal(rect.center());
    std::printf("%s %s %d %d\n", what, id.c_str(), p.x(), p.y());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakeStringSource strings;
    FakeUserInterface ui;
    TempFolder dir;
    ScopedGlobals globals({.databaseFolder = dir.Path(), .logFolder = dir.Path(), .strings = &strings,
                           .userInterface = &ui});
    if (CreateEmptyTables(dir.Path()) != 0) return 1;
    CTessaraDoc doc;
    if (!doc.OnNewDocument()) return 1;
    const std::string root = AddJob(doc, "KORV", "0000000", "R");
    AddJob(doc, "Wastebasket", root, "T");
    const std::string siteA = AddJob(doc, "Site A", root, "C");
    const std::string floor1 = AddJob(doc, "Floor 1", siteA, "C");
    AddJob(doc, "Site B", root, "C");
    for (const char* from : {"A1", "A2", "A3"}) {
        CTestRecord t{};
        t[rec::TestParent] = floor1;
        t[rec::TestFrom] = from;
        t[rec::TestTo] = "P";
        t[rec::TestType] = "AU";
        t[rec::TestStatus] = "P";
        t[rec::TestResult] = "P";
        t[rec::TestDate] = "20240611";
        if (doc.Tests().SaveTest(t, "").empty()) return 1;
    }

    CDocumentJobWindow window(doc, nullptr);
    window.SetOptions({UNITS_METERS, "DejaVu Sans", 10, 400});
    window.SetLastJob({floor1, "Floor 1"});
    QMainWindow main;
    main.setWindowTitle("korv drag");
    auto* frame = new CMasterFrame(theGlobals, window, nullptr);
    main.setCentralWidget(frame);
    main.resize(900, 400);
    main.move(0, 0);
    main.show();
    frame->TreePane().ExpandJob(siteA, true);
    auto* tree = frame->findChild<QTreeView*>("jobTree");

    DragWatch dragWatch;
    app.installEventFilter(&dragWatch);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string command;
        if (!std::getline(std::cin, command)) {
            app.quit();
            return;
        }
        if (command == "jobs") {
            for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
                PrintCentre("job", i.data(CJobTreeModel::KeyRole).toString().toStdString(), tree->viewport(),
                            tree->visualRect(i));
        } else if (command == "rows") {
            CGridPane& grid = frame->GridPane();
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                PrintCentre("row", std::to_string(r), grid.viewport(), grid.visualRect(grid.model()->index(r, 1)));
        } else if (command == "rebuild") {
            doc.Views().RebuildTree();
            CJobTreeState& state = frame->TreeState();
            for (const JobNode* n = state.GetRootNode(); n; n = CJobTree::NextInOrder(n)) {
                if (!n->parent) continue;
                CMasterRecord row{};
                doc.Tables().Get<UMaster>().ReadNode(row, n->key);
                std::printf("parent %s %s %s\n", n->key.c_str(), n->parent->key.c_str(), row[rec::MasParent].c_str());
            }
        } else if (command == "drag") {
            std::printf("drag %d %d %d\n", dragWatch.moves, dragWatch.last.x(), dragWatch.last.y());
        } else if (command == "buttons") {
            std::printf("buttons %d\n", static_cast<int>(QGuiApplication::mouseButtons()));
        } else if (command == "tests") {
            for (const JobNode* n = frame->TreeState().GetRootNode(); n; n = CJobTree::NextInOrder(n))
                std::printf("tests %s %zu\n", n->key.c_str(), window.ReadJobTests(n->key).size());
        }
        std::printf("end\n");
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    const int rc = app.exec();
    delete main.takeCentralWidget();
    doc.CloseTables();
    return rc;
}
