// The job window over a seeded folder (doc_store_bench --keep DIR makes one), each figure in a
// fresh process:
//   read     the job's grid rows loaded without a window (lengths, cable and type names);
//   window   the job window shown, the job clicked in its tree: the time until the grid has
//            painted the last row of its first screen after the load ended (a paint made while
//            the rows are still loading does not count), the grid's progress window as the
//            program makes it;
//   preview  then Print Preview of the detailed report of the job: the time until its first
//            page is painted, and the memory with the window before it, with the first page, and
//            after turning through `--turn` pages; for each job of `--preview`.
// Read and window alternate round by round, and so do the previews of the jobs; each prints its
// medians and the ratio of each round's pair: its median, least and greatest. The window needs
// a display: bench/job-window-bench runs this under Xvfb.
//
//   job_window_bench --folder DIR/db/ --job KEY [--preview SIZE=KEY,...] [--tasks window,preview]
//                    [--repeat 9] [--turn 100] [--data DIR]
#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "KorvStore.h"
#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "browse/ui/JobTreeModel.h"
#include "core/LanguageLibrary.h"
#include "core/PrintSettings.h"
#include "core/ui/ProgressDialog.h"
#include "database/CableTypeCatalog.h"
#include "database/ProgramGlobals.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PreviewDialog.h"
#include "reports/ui/PrintRunner.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"

using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The application, telling `afterEvent` of each event once it has been handled: a paint is
// timed when it is done, not when it begins.
class CBenchApp : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(QObject*, QEvent*)> afterEvent;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool handled = QApplication::notify(receiver, event);
        if (afterEvent) afterEvent(receiver, event);
        return handled;
    }
};

// Hears the end of the grid's load.
class CLoadWatch : public ITestGridObserver {
public:
    bool loaded = false;
    void EndReload() override { loaded = true; }
};

// Runs the event loop until `done` or a minute has passed (a hang, not a figure).
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QModelIndex JobIndex(QTreeView* view, const std::string& key)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndexList hits = model->match(model->index(0, 0), CJobTreeModel::KeyRole, QString::fromStdString(key), 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.front();
}

// argv: --child TASK FOLDER JOB DATA TURN
int RunChildTask(int argc, char** argv)
{
    if (argc != 7) return 2;
    const std::string task = argv[2], folder = argv[3], job = argv[4];
    const unsigned turn = static_cast<unsigned>(std::atoi(argv[6]));
    int qtArgc = 1;
    CBenchApp app(qtArgc, argv);
    CKorvStore store;
    CLanguageLibrary library(argv[5]);
    int language = 0;
    if (!library.Load(language, nullptr)) return 3;
    theGlobals.m_pStrings = &library;
    if (!store.Open(folder)) return 1;

    if (task == "read") {
        const auto t0 = Clock::now();
        CGridRowSet rows;
        const int loaded = LoadGridRows(theGlobals, store.Window(), job, UNITS_METERS, rows, nullptr);
        Report("s", Since(t0));
        Report("rows", loaded);
        store.Close();
        return 0;
    }

    QPointer<QWidget> owner;
    ProgressFactory makeProgress = [&owner, &library]() -> std::unique_ptr<IProgress> {
        return std::make_unique<CProgressDialog>(owner.data(), ids::kGridRefreshCaption, library.File());
    };
    auto frame = std::make_unique<CMasterFrame>(theGlobals, store.Window(), makeProgress);
    owner = frame.get();
    frame->resize(1024, 700);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get())) return 4;
    JobNode* node = frame->TreeState().FindNodeByKey(job);
    if (!node || !node->parent) return 5;
    frame->TreePane().ExpandJob(node->parent->key, true);
    auto* tree = frame->findChild<QTreeView*>("jobTree");
    const QModelIndex jobRow = JobIndex(tree, job);
    if (!jobRow.isValid()) return 5;
    tree->scrollTo(jobRow);
    QApplication::processEvents();

    CGridPane& grid = frame->GridPane();
    CLoadWatch load;
    frame->GridState().AddObserver(&load);
    // The clock stops once a paint after the load has drawn the last row of the first screen.
    double shown = -1;
    Clock::time_point t0;
    app.afterEvent = [&](QObject* receiver, QEvent* event) {
        if (shown >= 0 || !load.loaded || receiver != grid.viewport() || event->type() != QEvent::Paint) return;
        const int rowCount = grid.model()->rowCount();
        int last = grid.rowAt(grid.viewport()->height() - 1);
        if (last < 0) last = rowCount - 1;
        if (last < 0) return;
        const QRect lastRow(0, grid.rowViewportPosition(last), grid.viewport()->width(), grid.rowHeight(last));
        if (static_cast<QPaintEvent*>(event)->region().intersects(lastRow)) shown = Since(t0);
    };
    t0 = Clock::now();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(jobRow).center());
    if (!WaitFor([&shown] { return shown >= 0; })) return 6;
    app.afterEvent = nullptr;
    frame->GridState().RemoveObserver(&load);
    const int rows = grid.model()->rowCount();
    if (task == "window") {
        Report("s", shown);
        Report("rows", rows);
        Report("peak_mb", PeakResidentMb());
        frame.reset();
        store.Close();
        return 0;
    }
    if (task != "preview") return 2;

    // What the window holds with the job's grid shown, once its progress window is gone.
    QApplication::processEvents();
    const double windowMb = ResidentMb();
    CCableTypeCatalog catalog;
    catalog.Load();
    PrintSettings settings;
    CAppPrinter appPrinter;
    int previewPages = 1;
    PrintServices services;
    services.printer = &appPrinter.Printer();
    services.context = [&] {
        ReportContext context(theGlobals);
        context.document = &store.Doc();
        context.cableTypes = &catalog;
        context.units = UNITS_METERS;
        context.printSettings = &settings;
        context.scope = &store.Scope();
        return context;
    };
    services.previewPages = &previewPages;
    services.texts = [&library] { return library.File(); };
    services.makeProgress = []() -> std::unique_ptr<IProgress> { return std::make_unique<CNoProgress>(); };
    CPrintRunner runner(std::move(services), store.Scope(), frame.get());
    store.Scope().SetWholeJob(true);

    // The first paint of the preview's pages done, then the pages turned one by one, then closed.
    double firstPage = -1, firstMb = 0, turnedMb = 0;
    unsigned turned = 0;
    Clock::time_point t1;
    app.afterEvent = [&](QObject* receiver, QEvent* event) {
        if (firstPage >= 0 || event->type() != QEvent::Paint || receiver->objectName() != "previewPages") return;
        firstPage = Since(t1);
        auto* view = static_cast<QWidget*>(receiver);
        QTimer::singleShot(0, [&, view] {
            firstMb = ResidentMb();
            auto* dialog = qobject_cast<CPreviewDialog*>(view->window());
            if (!dialog) return;
            for (unsigned p = 2; p <= turn + 1; ++p) {
                dialog->GoTo(p);
                QApplication::processEvents();
                if (dialog->CurrentPage() == p) turned = p - 1;
            }
            turnedMb = ResidentMb();
            dialog->reject();
        });
    };
    PrintChoice choice;
    choice.kind = ReportKind::Detailed;
    t1 = Clock::now();
    runner.PreviewReport(choice);
    app.afterEvent = nullptr;
    if (firstPage < 0) return 7;
    Report("s", firstPage);
    Report("rows", rows);
    Report("window_mb", windowMb);
    Report("first_page_mb", firstMb);
    Report("turned_mb", turnedMb);
    Report("turned", turned);
    Report("peak_mb", PeakResidentMb());
    frame.reset();
    store.Close();
    return 0;
}

// "1000=KEY,10000=KEY" -> (1000, KEY), (10000, KEY).
std::vector<std::pair<int, std::string>> SizedJobs(const std::string& text)
{
    std::vector<std::pair<int, std::string>> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const std::size_t eq = part.find('=');
        if (eq != std::string::npos) out.emplace_back(std::atoi(part.substr(0, eq).c_str()), part.substr(eq + 1));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChildTask(argc, argv);

    std::string folder, job, data = KORV_BENCH_DATA_DIR, turn = "100", preview, tasks = "window,preview";
    int repeat = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--job")) job = argv[i + 1];
        else if (!std::strcmp(argv[i], "--preview")) preview = argv[i + 1];
        else if (!std::strcmp(argv[i], "--tasks")) tasks = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--turn")) turn = argv[i + 1];
        else if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
    }
    if (folder.empty() || job.empty()) {
        std::fprintf(stderr, "usage: job_window_bench --folder DIR/db/ --job KEY [--preview SIZE=KEY,...] "
                             "[--tasks window,preview] [--repeat 9] [--turn 100] [--data DIR]\n");
        return 2;
    }
    auto child = [&](const char* task, const std::string& key) { return Fixed({"--child", task, folder, key, data, turn}); };
    bool ok = true;
    if (tasks.find("window") != std::string::npos) {
        const auto runs = RunRounds(repeat, {child("read", job), child("window", job)});
        const double rows = MedianOf(runs[0], "rows");
        ok = rows > 0 && LeastOf(runs[0], "rows") == rows && LeastOf(runs[1], "rows") == rows &&
             MedianOf(runs[1], "rows") == rows;
        std::printf("job of %.0f tests: rows read without a window %.4f s; the window's first screen painted after the "
                    "load %.4f s after the click (%.1f MB peak)\n",
                    rows, MedianOf(runs[0], "s"), MedianOf(runs[1], "s"), MedianOf(runs[1], "peak_mb"));
        PrintRatio("job window shown / rows read without a window", RatioOfPairs(Figure(runs[1], "s"), Figure(runs[0], "s")));
    }
    const auto jobs = SizedJobs(preview);
    if (tasks.find("preview") != std::string::npos && !jobs.empty()) {
        std::vector<ChildArgs> sides;
        for (const auto& [size, key] : jobs) sides.push_back(child("preview", key));
        const auto runs = RunRounds(repeat, sides);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const SideRuns& r = runs[i];
            ok = ok && LeastOf(r, "rows") == jobs[i].first;
            std::printf("print preview of the detailed report of %d tests: first page painted %.4f s after it was "
                        "asked for; memory %.1f MB with the window before it, %.1f MB with the first page, %.1f MB "
                        "after turning %.0f pages (%.1f MB peak)\n",
                        jobs[i].first, MedianOf(r, "s"), MedianOf(r, "window_mb"), MedianOf(r, "first_page_mb"),
                        MedianOf(r, "turned_mb"), MedianOf(r, "turned"), MedianOf(r, "peak_mb"));
        }
        for (std::size_t i = 1; i < jobs.size(); ++i)
            PrintRatio("preview first page, " + std::to_string(jobs[i].first) + " tests / " +
                           std::to_string(jobs[0].first),
                       RatioOfPairs(Figure(runs[i], "s"), Figure(runs[0], "s")));
        const SideRuns& last = runs.back();
        PrintRatio("preview memory after turning / window before it",
                   RatioOfPairs(Figure(last, "turned_mb"), Figure(last, "window_mb")));
    }
    if (!ok) std::fprintf(stderr, "the runs did not show the same rows\n");
    return ok ? 0 : 1;
}
