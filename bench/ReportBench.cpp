// Printing and exporting one job of a seeded folder (doc_store_bench --keep DIR makes one):
// the detailed and the brief report printed to PDF, the CSV export and the text export (single
// line with the summary, as its dialog opens), each in a fresh process, the median of
// `--repeat` runs, with the time per test and each child's own peak memory.
//
//   report_bench --folder DIR/db/ --job KEY [--repeat 5] [--data DIR]
//
// --data names the folder holding the language files (the build's share/korv by default), so
// that the reports print the texts a user sees. Run by hand; nothing here is a test.
// The exports before Qt: a member of theirs is named as a Qt keyword macro.
#include <array>

#include "reports/CSVReport.h"
#include "reports/TextReport.h"

#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "KorvStore.h"
#include "core/LanguageLibrary.h"
#include "core/PrintSettings.h"
#include "database/CableTypeCatalog.h"
#include "database/ProgramGlobals.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PrintRunner.h"
#include "seams/IProgress.h"
#include "seams/IReportWindows.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The exports' windows: no dialog is asked for, and the progress windows show nothing.
class CQuietWindows : public IReportWindows {
public:
    std::optional<ExportDialogChoice> RunExportDialog(const ExportDialogRequest&) override { return std::nullopt; }
    std::optional<TextReportChoice> RunTextReportDialog() override { return TextReportChoice{}; }
    std::unique_ptr<IProgress> MakeProgress(StringId) override { return std::make_unique<CNoProgress>(); }
};

const char* const kTasks[] = {"detailed", "brief", "csv", "text"};

// argv: --child TASK FOLDER JOB OUT DATA
int RunChildTask(int argc, char** argv)
{
    if (argc != 7) return 2;
    const std::string task = argv[2], folder = argv[3], job = argv[4], out = argv[5];
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CKorvStore store;
    CLanguageLibrary library(argv[6]);
    int language = 0;
    if (!library.Load(language, nullptr)) return 3;
    theGlobals.m_pStrings = &library;
    CCableTypeCatalog catalog;
    catalog.Load();
    PrintSettings settings;

    const auto t0 = Clock::now();
    if (!store.Open(folder)) return 1;
    const int shown = store.ShowJob(job);
    ReportContext context(theGlobals);
    context.document = &store.Doc();
    context.scope = &store.Scope();
    context.cableTypes = &catalog;
    context.units = UNITS_METERS;
    context.printSettings = &settings;
    CQuietWindows windows;
    if (task == "csv") {
        if (!CCSVReport(context, out, CodePage::Cp1252, &windows).Run()) return 1;
    } else if (task == "text") {
        if (!CTextReport(context, out, CodePage::Cp1252, TextReportChoice{}, &windows).Run()) return 1;
    } else {
        CAppPrinter appPrinter;
        QPrinter& printer = appPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        int previewPages = 0;
        PrintServices services;
        services.printer = &printer;
        services.context = [&] { return context; };
        services.previewPages = &previewPages;
        services.texts = [&] { return library.File(); };
        services.makeProgress = []() -> std::unique_ptr<IProgress> { return std::make_unique<CNoProgress>(); };
        PrintChoice choice;
        choice.kind = task == "detailed" ? ReportKind::Detailed : ReportKind::Brief;
        CPrintRunner(std::move(services), store.Scope(), nullptr).PrintReport(choice);
    }
    store.Close();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    std::error_code error;
    Report("s", s);
    Report("tests", shown);
    Report("bytes", static_cast<double>(fs::file_size(out, error)));
    Report("peak_mb", PeakResidentMb());
    theGlobals.m_pStrings = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return RunChildTask(argc, argv);

    std::string folder, job, data = KORV_BENCH_DATA_DIR;
    int repeat = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--job")) job = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data")) data = argv[i + 1];
    }
    if (folder.empty() || job.empty()) {
        std::fprintf(stderr, "usage: report_bench --folder DIR/db/ --job KEY [--repeat 5] [--data DIR]\n");
        return 2;
    }
    const fs::path outDir = fs::temp_directory_path() / ("korv-report-bench-" + std::to_string(::getpid()));
    fs::create_directories(outDir);
    bool ok = true;
    for (const char* task : kTasks) {
        const std::string out = (outDir / (std::string(task) + (std::strcmp(task, "csv") == 0 ? ".csv" : std::strcmp(task, "text") == 0 ? ".txt" : ".pdf"))).string();
        std::vector<double> seconds, peaks, tests, bytes;
        for (int r = 0; r < repeat; ++r) {
            const auto figures = RunChild({"--child", task, folder, job, out, data});
            if (figures.empty()) {
                ok = false;
                break;
            }
            seconds.push_back(figures.at("s"));
            peaks.push_back(figures.at("peak_mb"));
            tests.push_back(figures.at("tests"));
            bytes.push_back(figures.at("bytes"));
        }
        if (seconds.empty()) continue;
        const double n = Median(tests);
        // A report that wrote nothing, or a job that showed no tests, did not do the work.
        if (n < 1 || Median(bytes) < 1) ok = false;
        std::printf("%-9s %5.0f tests: %.3f s (%.3f ms a test), %.1f MB peak, %.1f MB written\n", task, n, Median(seconds),
                    1e3 * Median(seconds) / std::max(n, 1.0), Median(peaks), Median(bytes) / 1e6);
    }
    fs::remove_all(outDir);
    return ok ? 0 : 1;
}
