// Shows the job window on a few jobs and tests in memory until it is closed, for the README's
// picture (scripts/job-window-shot takes it under Xvfb).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/Tree.h"
#include "browse/ui/TreePane.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakeStringSource strings;
    strings.texts = {{208, "Length"}, {428, "From"},  {429, "Cable"},     {430, "Test type"},
                     {431, "Date"},   {435, "To"},    {441, "Time"},      {480, "ft"},
                     {519, "m"},      {528, "N/A"},   {219, "None"}};
    theGlobals.m_pStrings = &strings;

    FakeJobWindowDocument db;
    db.options.units = UNITS_METERS;
    db.options.fontPoints = 10;
    db.AddJob("0000001", "0000000", "KORV", "R");
    db.AddJob("0000002", "0000001", "Wastebasket", "T");
    db.AddJob("0000003", "0000001", "Harbour Office");
    db.AddJob("0000004", "0000003", "Floor 1");
    db.AddJob("0000005", "0000003", "Floor 2");
    db.AddJob("0000006", "0000001", "Warehouse");
    db.cables = {{"0000001", "CAT 6 Channel"}, {"0000002", "CAT 5e Perm. Link"}};
    const struct {
        const char* from;
        const char* to;
        double metres;
        const char* result;
        const char* time;
    } tests[] = {
        {"1A-03", "PP1-03", 41.3, "P", "09:12:40"}, {"1A-01", "PP1-01", 38.7, "P", "09:05:12"},
        {"1A-02", "PP1-02", 39.9, "F", "09:08:55"}, {"1B-01", "PP1-04", 72.6, "p", "09:20:31"},
        {"1B-02", "PP1-05", 88.2, "f", "09:24:02"}, {"1B-03", "PP1-06", -1.0, "", "09:27:45"},
    };
    int n = 1;
    for (const auto& t : tests) {
        std::string key = "000000" + std::to_string(n++);
        TestRow& row = db.AddTest(key, "0000004", t.from, t.to, t.metres);
        row.result = t.result;
        row.testTime = t.time;
        row.testDate = "20240611";
        if (std::string(t.from) == "1B-03") row.status = "E";
    }
    db.AddTest("0000010", "0000005", "2A-01", "PP2-01", 12.5).cableKey = "0000002";
    db.AddTest("0000011", "0000002", "old", "old", 3.0);
    db.typeNames = {{"AU", "Autotest"}};
    db.lastJob = "Floor 1";

    QMainWindow window;
    window.setWindowTitle("korv - /data/harbour/");
    auto* frame = new CMasterFrame(db, nullptr);
    window.setCentralWidget(frame);
    auto* count = new QLabel(QString::number(db.testCount) + " tests");
    window.statusBar()->showMessage("Ready");
    window.statusBar()->addPermanentWidget(count);
    window.resize(1000, 420);
    window.move(0, 0);
    window.show();
    TreeNode node = nullptr;
    if (frame->TreePane().FindNodeByKey(node, "0000003")) frame->TreePane().ExpandNode(node, true);
    if (argc > 1) QTimer::singleShot(std::atoi(argv[1]), &app, &QApplication::quit);
    return app.exec();
}
