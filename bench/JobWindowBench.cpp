// The job window over a seeded folder (doc_store_bench --keep DIR makes one), each figure in a
// fresh process, the median of `--repeat` runs:
//   read     the job's grid rows loaded without a window (lengths, cable and type names);
//   window   the job window shown, the job clicked in its tree: the time to the grid's first
//            paint with rows, the grid's progress window as the program makes it;
//   preview  then Print Preview of the detailed report of the job: the time to its first
//            page painted, and the memory with the window before it, with the first page, and
//            after turning through `--turn` pages.
// The window needs a display: bench/job-window-bench runs this under Xvfb.
//
//   job_window_bench --folder DIR/db/ --job KEY [--repeat 5] [--turn 100] [--data DIR]
#include <QApplication>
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

// Notes the first paint of a widget, once `armed`, while `ready()` holds.
class CPaintWatch : public QObject {
public:
    explicit CPaintWatch(std::function<bool()> ready) : m_ready(std::move(ready)) {}
    bool armed = false, painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint && m_ready()) painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_ready;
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
    QApplication app(qtArgc, argv);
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
    CPaintWatch watch([&grid] { return grid.model()->rowCount() > 0; });
    grid.viewport()->installEventFilter(&watch);
    watch.armed = true;
    const auto t0 = Clock::now();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(jobRow).center());
    if (!WaitFor([&watch] { return watch.painted; })) return 6;
    const double shown = Since(t0);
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

    // The first paint of the preview's pages, then the pages turned one by one, then closed.
    double firstPage = -1, firstMb = 0, turnedMb = 0;
    unsigned turned = 0;
    Clock::time_point t1;
    struct Finder : QObject {
        std::function<void(QWidget*)> found;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && o->objectName() == "previewPages") found(static_cast<QWidget*>(o));
            return false;
        }
    } finder;
    finder.found = [&](QWidget* view) {
        if (firstPage >= 0) return;
        firstPage = Since(t1);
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
    app.installEventFilter(&finder);
    PrintChoice choice;
    choice.kind = ReportKind::Detailed;
    t1 = Clock::now();
    runner.PreviewReport(choice);
    app.removeEventFilter(&finder);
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChildTask(argc, argv);

    std::string folder, job, data = KORV_BENCH_DATA_DIR, turn = "100";
    int repeat = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--job")) job = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--turn")) turn = argv[i + 1];
        else if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
    }
    if (folder.empty() || job.empty()) {
        std::fprintf(stderr, "usage: job_window_bench --folder DIR/db/ --job KEY [--repeat 5] [--turn 100] [--data DIR]\n");
        return 2;
    }
    // Reading and showing alternate run by run, so that a machine that slows down weighs on both.
    std::map<std::string, std::vector<double>> runs[3];
    const char* const tasks[] = {"read", "window", "preview"};
    for (int r = 0; r < repeat; ++r)
        for (int t = 0; t < 3; ++t) {
            const auto figures = RunChild({"--child", tasks[t], folder, job, data, turn});
            if (figures.empty()) return 1;
            for (const auto& [name, value] : figures) runs[t][name].push_back(value);
        }
    auto median = [&](int t, const char* name) { return Median(runs[t][name]); };
    const double rows = median(0, "rows");
    bool ok = rows > 0 && median(1, "rows") == rows && median(2, "rows") == rows;
    std::printf("job of %.0f tests: rows read without a window %.3f s; the window's grid painted %.3f s after the "
                "click (%.1f MB peak)\n",
                rows, median(0, "s"), median(1, "s"), median(1, "peak_mb"));
    std::printf("print preview of the detailed report: first page painted %.3f s after it was asked for; memory "
                "%.1f MB with the window before it, %.1f MB with the first page, %.1f MB after turning %.0f pages "
                "(%.1f MB peak)\n",
                median(2, "s"), median(2, "window_mb"), median(2, "first_page_mb"), median(2, "turned_mb"),
                median(2, "turned"), median(2, "peak_mb"));
    std::printf("ratio %-58s %6.2f\n", "job window shown / rows read without a window", median(1, "s") / median(0, "s"));
    std::printf("ratio %-58s %6.2f\n", "preview memory after turning / window before it",
                median(2, "turned_mb") / median(2, "window_mb"));
    if (!ok) std::fprintf(stderr, "the runs did not show the same rows\n");
    return ok ? 0 : 1;
}
