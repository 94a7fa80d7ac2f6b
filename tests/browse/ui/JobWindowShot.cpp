// Shows the job window on a small database folder, made in a temporary folder through the
// table classes and the document's row writers, until it is closed (or after the given
// number of milliseconds), for the README's picture (scripts/job-window-shot); in the language
// of a language file given after the milliseconds.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>

#include "browse/DocumentJobWindow.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/TreePane.h"
#include "core/LanguageFile.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableFactory.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

namespace {
// One test row for the shot. The first character of job picks the parent: '1' is Floor 1, '2' is
// Floor 2, and anything else is the wastebasket. The other fields go straight into the test
// record, and an empty metres means the test gets no length subtest.
struct ShotTest {
    const char* job;
    const char* from;
    const char* to;
    const char* metres;  // empty: no length
    const char* result;
    const char* status;
    const char* time;
};

// Builds a master record from parent, name and type, and saves it through the document's job
// table. The key that SaveJob returns is the parent key for the jobs saved after it, so the jobs
// must be added parents first.
std::string AddJob(CTessaraDoc& doc, const std::string& name, const std::string& parent, const std::string& type)
{
    CMasterRecord job{};
    job[rec::MasParent] = parent;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    return doc.Jobs().SaveJob(job, "");
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakeStringSource strings;
    // The window looks its texts up by id in this source. These English texts are the defaults.
    strings.texts = {{4, "Length"},  {207, "Autotest"}, {208, "Length"}, {219, "Other"},   {428, "From"},
                     {429, "Cable"}, {430, "Test type"}, {431, "Date"},  {435, "To"},      {441, "Time"},
                     {480, "ft"},    {519, "m"},         {528, "N/A"}};
    // Each string in the optional language file replaces or adds the text of the same id. If the
    // file cannot be read, the program ends with 1 before any window is built.
    if (argc > 2) {
        Result<CLanguageFile> file = CLanguageFile::Read(argv[2]);
        if (!file.ok()) return 1;
        for (const auto& [id, text] : file.value().Strings()) strings.texts[id] = text;
    }
    FakeUserInterface ui;
    TempFolder dir;
    // Sets these globals for the rest of main. The database and log folders both point at the
    // temporary folder.
    ScopedGlobals globals({.databaseFolder = dir.Path(), .logFolder = dir.Path(), .strings = &strings,
                           .userInterface = &ui});
    if (CreateEmptyTables(dir.Path()) != 0) return 1;
    CTessaraDoc doc;
    if (!doc.OnNewDocument()) return 1;
    // KORV takes "0000000" as its parent. The tree built here is KORV holding Wastebasket, Harbour
    // Office (with Floor 1 and Floor 2) and Warehouse.
    const std::string root = AddJob(doc, "KORV", "0000000", "R");
    const std::string bin = AddJob(doc, "Wastebasket", root, "T");
    const std::string office = AddJob(doc, "Harbour Office", root, "C");
    const std::string floor1 = AddJob(doc, "Floor 1", office, "C");
    const std::string floor2 = AddJob(doc, "Floor 2", office, "C");
    AddJob(doc, "Warehouse", root, "C");
    CCableRecord cable{};
    cable[rec::CabName] = "CAT 6 Channel";
    // There is one cable, and every test below stores its key.
    const std::string cableKey = doc.Tests().SaveCable(cable, "");

    // The sixth row has no length, result or time and has status "E". The last row goes into the
    // wastebasket.
    const ShotTest tests[] = {
        {"1", "1A-03", "PP1-03", "41.32", "P", "P", "09:12:40"}, {"1", "1A-01", "PP1-01", "38.71", "P", "P", "09:05:12"},
        {"1", "1A-02", "PP1-02", "39.94", "F", "F", "09:08:55"}, {"1", "1B-01", "PP1-04", "72.60", "p", "P", "09:20:31"},
        {"1", "1B-02", "PP1-05", "88.24", "f", "F", "09:24:02"}, {"1", "1B-03", "PP1-06", "", "", "E", ""},
        {"2", "2A-01", "PP2-01", "12.50", "P", "P", "10:02:11"}, {"b", "old", "old", "3.00", "F", "F", "08:00:00"},
    };
    for (const ShotTest& t : tests) {
        CTestRecord rec{};
        // Traced: job "1" gives floor1, "2" gives floor2, and "b" gives bin.
        rec[rec::TestParent] = t.job[0] == '1' ? floor1 : t.job[0] == '2' ? floor2 : bin;
        rec[rec::TestFrom] = t.from;
        rec[rec::TestTo] = t.to;
        rec[rec::TestType] = "AU";
        rec[rec::TestStatus] = t.status;
        rec[rec::TestResult] = t.result;
        rec[rec::TestDate] = "20240611";
        rec[rec::TestTime] = t.time;
        rec[rec::TestOperator] = "Ann";
        rec[rec::TestCableKey] = cableKey;
        const std::string key = doc.Tests().SaveTest(rec, "");
        // A test saved without a key, or with an empty metres (1B-03), gets no subtest or result.
        if (key.empty() || !*t.metres) continue;
        CSubTestRecord sub{};
        sub[rec::SubParent] = key;
        sub[rec::SubName] = "Length";
        sub[rec::SubResult] = "P";
        CResultRecord res{};
        // The keys chain the records: the result's parent is the subtest's key, and the subtest's
        // parent is the test's key.
        res[rec::ResParent] = doc.Tests().SaveSubTest(sub, "");
        res[rec::ResName] = "Length";
        res[rec::ResColData1] = t.metres;
        doc.Tests().AddResults(res);
    }

    CDocumentJobWindow window(doc, nullptr);
    window.SetOptions({UNITS_METERS, "DejaVu Sans", 10, 400});
    // The last job is given by name only, with an empty key.
    window.SetLastJob({"", "Floor 1"});
    QMainWindow main;
    main.setWindowTitle(QString::fromStdString("korv - " + dir.Path()));
    // Allocated with new because main takes it as its central widget.
    auto* frame = new CMasterFrame(theGlobals, window, nullptr);
    main.setCentralWidget(frame);
    main.statusBar()->showMessage("Ready");
    // The count is read once, when the window is built.
    main.statusBar()->addPermanentWidget(new QLabel(QString::number(doc.Views().GetTestCount()) + " tests"));
    main.resize(1000, 420);
    main.move(0, 0);
    main.show();
    // With a first argument, the app quits after that many milliseconds. Without one, it runs
    // until the window is closed.
    if (argc > 1) QTimer::singleShot(std::atoi(argv[1]), &app, &QApplication::quit);
    const int rc = app.exec();
    // takeCentralWidget hands the frame back so it is deleted here, before the tables are closed.
    // Otherwise it would be deleted only with main, at the end of scope, after CloseTables.
    delete main.takeCentralWidget();
    doc.CloseTables();
    return rc;
}
