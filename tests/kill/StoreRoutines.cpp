#include "StoreRoutines.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>

#include "app/TessaraApp.h"
#include "backup/Backup.h"
#include "browse/CustomerForm.h"
#include "browse/JobDeletion.h"
#include "browse/JobDrop.h"
#include "browse/OperatorChange.h"
#include "browse/TestClipboard.h"
#include "browse/TestDeletion.h"
#include "browse/WastebasketCommands.h"
#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "database/SchemaTable.h"
#include "platform/IniProfile.h"
#include "platform/TextTrim.h"
#include "seams/IProgress.h"
#include "sim/HeldSimLine.h"
#include "sim/QuickTiming.h"
#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"
#include "support/FakeAppWindows.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/RecordFileImport.h"
#include "tester/TesterFakes.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

namespace {

const std::string kFixtures = KORV_FIXTURES_DIR;

// The document as the drivers see it, telling each test stored whole: found stored already,
// or given its Status at the sync that ends the upload (its rows on disk before it).
class CReportingTarget : public CDocumentUploadTarget {
public:
    CReportingTarget(CKillSession& session, const ReportStore& report)
        : CDocumentUploadTarget(session.doc), m_session(session), m_report(report)
    {
    }
    std::string SaveTest(CTestRecord& rec, const std::string& key) override
    {
        const std::string written = CDocumentUploadTarget::SaveTest(rec, key);
        if (key.empty() && m_session.doc.Tests().LastTestWasDuplicate()) m_report(Name(rec));
        return written;
    }
    void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key) override
    {
        CDocumentUploadTarget::FinishTestWhenDurable(rec, key);
        m_finishing.push_back(Name(rec));
    }
    // The end of an upload or import as the commands end it: every file written is synced
    // before the user is told.
    void Synced(CTessaraDoc::CCommand& upload)
    {
        if (!upload.Done()) return;
        for (const std::string& test : std::exchange(m_finishing, {})) m_report(test);
        m_report("synced");
    }

private:
    std::string Name(const CTestRecord& rec) const
    {
        return "test " + m_session.JobPath(rec[rec::TestParent]) + "/" + std::string(Trim(rec[rec::TestFrom]));
    }

    CKillSession& m_session;
    const ReportStore& m_report;
    std::vector<std::string> m_finishing;
};

// The hand-written transfer reply of the simulator's first test, for any test name: fifteen
// lines of header, cable and measurements (about sixty rows once stored).
std::string ReplyFor(const std::string& test)
{
    std::ifstream in(kFixtures + "/sim/quorvex-upload/replies/FTX,SITE,T1,8", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string reply;
    for (char c : text.str()) reply += c == '\n' ? '\r' : c;
    return test + reply.substr(reply.find(','));  // the first field is the test's name
}

// A QUORVEX upload by the text protocol into the root job, `jobs` tester jobs of
// `testsEach` tests, through the tester's writer and the document's row writers.
void TextUpload(CKillSession& s, int jobs, int testsEach, const ReportStore& report)
{
    FakeQuorvexTester tester;
    for (int j = 0; j < jobs; ++j) {
        const std::string letter(1, static_cast<char>('A' + j));
        FakeQuorvexTester::Job job{"SITE " + letter, {}};
        for (int t = 1; t <= testsEach; ++t) {
            const std::string name = letter + (t < 10 ? "0" : "") + std::to_string(t);
            auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
            const std::string time = two(9 + t / 60) + ":" + two(t % 60);
            job.tests.push_back({name, "CAT5E", "03/14/2024", time, "P", "A", ReplyFor(name)});
        }
        tester.jobs.push_back(job);
    }
    CTessaraDoc::CCommand upload(s.doc);  // the upload is one command, as the program runs it
    CReportingTarget target(s, report);
    CNoProgress progress;
    CQuorvex driver(theGlobals, &target, nullptr, nullptr, InstrumentContext{&progress, nullptr, nullptr, &tester});
    driver.m_strTesterId = "QX-0042";
    driver.m_strModelName = "QX2479";
    s.doc.Upload().SetUploadJob(s.rootKey);
    s.doc.Upload().SelectJobNode(s.rootKey, false);
    if (driver.ReadMemory(kUploadAll) > 0) driver.TransferAll({s.rootKey, "KORV"}, kUploadAll);
    target.Synced(upload);
}

void NoReport(const std::string&) {}


// The simulated QX2479 whose firmware sends its memory as images, on a pseudo-terminal.
void ImageUpload(CKillSession& s, const ReportStore& report)
{
    CTesterSim sim(kFixtures + "/sim/quorvex-image");
    if (!sim.Ok()) return;
    sim.Start();
    SerialSettings settings;
    settings.m_strBaud = "9600";
    settings.m_strPort = "COM1:";
    CSerialDriver serial(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""}, QuickTiming(), HeldSimOpener(sim));
    CTessaraDoc::CCommand upload(s.doc);  // the upload is one command, as the program runs it
    CReportingTarget target(s, report);
    CNoProgress progress;
    CQuorvex quorvex(theGlobals, &target, &serial, &settings, InstrumentContext{&progress, nullptr, nullptr, nullptr});
    const std::string cache = s.Folder() + "Cache/";
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    quorvex.m_imagePlaces.cacheFolder = [cache] { return std::optional(cache); };
    quorvex.m_imagePlaces.freeBytes = [](const std::string&) { return std::optional<std::uint64_t>(1ull << 30); };
    s.doc.Upload().SetUploadJob(s.rootKey);
    s.doc.Upload().SelectJobNode(s.rootKey, false);
    std::string testerId;
    quorvex.UploadImage({s.rootKey, "KORV"}, testerId, kUploadAll);
    sim.Stop();
    target.Synced(upload);
}

// The TORVIK PRO of the simulator's scenario, straight into the root job. Its tests are
// answered in process: the protocol's fixed waits (five seconds a session) would leave the
// kills little to cut.
void TorVikUpload(CKillSession& s, const ReportStore& report)
{
    SimTorVikPro memory;
    std::string error;
    if (!LoadTorVikPro(kFixtures + "/sim/torvik-pro", memory, error)) return;
    FakeTorVikProTester tester;
    for (const SimTorVikTest& t : memory.tests) {
        std::string reply;
        for (char c : t.reply) reply += c == '\n' ? std::string("\r\n") : std::string(1, c);
        tester.tests.push_back({t.name, t.type, t.date, t.time, t.status, reply});
    }
    CTessaraDoc::CCommand upload(s.doc);  // the upload is one command, as the program runs it
    CReportingTarget target(s, report);
    CNoProgress progress;
    CTorVikPro driver(theGlobals, &target, nullptr, nullptr, InstrumentContext{&progress, nullptr, nullptr, &tester});
    s.doc.Upload().SetUploadJob(s.rootKey);
    s.doc.Upload().SelectJobNode(s.rootKey, false);
    if (driver.ReadMemory(kUploadAll) > 0) driver.TransferAll({s.rootKey, "KORV"}, kUploadAll);
    driver.EndSession();
    target.Synced(upload);
}

// The older program's record files of both families, into the root job.
void Import(CKillSession& s, const ReportStore& report)
{
    CTessaraDoc::CCommand upload(s.doc);  // the upload is one command, as the program runs it
    CReportingTarget target(s, report);
    SerialSettings settings;
    CQuorvex quorvex(theGlobals, &target, nullptr, &settings);
    RecordFileImportServices services;
    services.program = &theGlobals;
    services.document = &target;
    services.quorvex = &quorvex;
    services.makeTorVikPro = [&] { return std::make_unique<CTorVikPro>(theGlobals, &target, nullptr, &settings); };
    s.doc.Upload().SetUploadJob(s.rootKey);
    s.doc.Upload().SelectJobNode(s.rootKey, false);
    CRecordFileImport import(services, kFixtures + "/records", {s.rootKey, "KORV"});
    import.Run();
    target.Synced(upload);
}

// Two tester jobs of two tests each, for the routines that change what is stored.
void TwoJobs(CKillSession& s) { TextUpload(s, 2, 2, NoReport); }

// What one command stored, told once it has returned: a command is done, its change on the
// disk, when it returns.
void Done(const ReportStore& report, std::initializer_list<std::string> stores)
{
    for (const std::string& store : stores) report(store);
    report("synced");
}

// Job add, move below it, and delete for good with its tests.
void JobOperations(CKillSession& s, const ReportStore& report)
{
    const std::string added = s.AddJob(s.rootKey, "NEW", "C", "A job added while the upload's jobs change");
    if (added.empty()) return;
    Done(report, {"job KORV/NEW"});
    if (s.doc.Jobs().MoveJob(s.JobKey("KORV/SITE A"), added) != 0) return;
    Done(report, {"job KORV/NEW/SITE A"});
    if (!s.doc.Jobs().DeleteJob(s.JobKey("KORV/SITE B"))) return;
    Done(report, {"gone KORV/SITE B"});
}

// Test delete for good, move to another job, and a copy pasted into another job.
void TestOperations(CKillSession& s, const ReportStore& report)
{
    const std::string siteA = s.JobKey("KORV/SITE A"), siteB = s.JobKey("KORV/SITE B");
    if (!s.doc.Tests().DeleteTest(s.TestKey(siteA, "A01"))) return;
    Done(report, {"gone KORV/SITE A/A01"});
    if (!s.window.MoveTest(s.TestKey(siteA, "A02"), siteB)) return;
    Done(report, {"test KORV/SITE B/A02"});
    s.Show(siteB, true);
    CTestClipboard clipboard{theGlobals};
    if (!clipboard.Copy(s.doc)) return;
    s.tree.SetCurrentNode(s.tree.FindNodeByKey(siteA));
    if (!clipboard.Paste(s.doc)) return;
    for (const char* from : {"A02", "B01", "B02"}) report(std::string("test KORV/SITE A/") + from);
    report("synced");  // the paste syncs before it returns
}

// Three tester jobs of two tests each: SITE A (A01, A02), SITE B and SITE C likewise.
void ThreeJobs(CKillSession& s) { TextUpload(s, 3, 2, NoReport); }

// The document's dialogs as their commands open them, each answered OK: a job added with a
// new customer stored from its customer button (the customer dialog is done as it closes,
// the job dialog still open), a job renamed, a test's labels edited, two tests given another
// operator. Each thing is changed once, so that a cut anywhere leaves it as before or after.
void Dialogs(CKillSession& s, const ReportStore& report)
{
    s.dialogs.onCustomer = [&report](CustomerDialogData& data, CTessaraDoc& doc) {
        CCustomerForm form(doc);
        int preset = -1;
        (void)form.Open(data.customerKey, preset);
        (void)form.FindCustomer("ACME");
        CCustomerRecord shown{};
        shown[rec::CusPhone] = "555 0100";
        data.customerKey = form.OnOK("ACME", shown);
        if (data.customerKey.empty()) return false;
        Done(report, {"customer ACME"});
        return true;
    };
    s.dialogs.onJob = [](JobDialogData& data, CTessaraDoc& doc) {
        if (!data.name.empty()) {  // the edit shows the job's name
            data.name = "SITE D";
            return true;
        }
        const std::optional<std::string> customer = doc.Jobs().ChooseCustomer("");
        if (!customer) return false;
        data.customerKey = *customer;
        data.name = "NEW";
        return true;
    };
    s.dialogs.onTest = [](TestDialogData& data) {
        data.from = "A01X";
        return true;
    };
    s.dialogs.onOperator = [](OperatorDialogData& data) {
        data.name = "BEA";
        return true;
    };

    s.Show(s.rootKey, false);
    s.doc.Jobs().OnAddJob();
    if (s.JobKey("KORV/NEW").empty()) return;
    Done(report, {"job KORV/NEW"});
    s.Show(s.JobKey("KORV/SITE C"), false);
    s.doc.Jobs().OnEditJob();
    if (s.JobKey("KORV/SITE D").empty()) return;
    Done(report, {"job KORV/SITE D"});
    const std::string siteA = s.JobKey("KORV/SITE A");
    s.ShowTest(siteA, "A01");
    s.doc.Tests().EditCurrentTest();
    if (s.TestKey(siteA, "A01X").empty()) return;
    Done(report, {"test KORV/SITE A/A01X"});
    s.Show(s.JobKey("KORV/SITE B"), true);
    ChangeOperatorCommand(s.gridState, s.window);
    Done(report, {"test KORV/SITE B/B01", "test KORV/SITE B/B02"});
}

// The job window's moves: a test row dragged onto a job, a job dragged onto another, then a
// test and a job deleted into the wastebasket (each question answered Yes).
void Moves(CKillSession& s, const ReportStore& report)
{
    const std::string siteA = s.JobKey("KORV/SITE A"), siteB = s.JobKey("KORV/SITE B"),
                      siteC = s.JobKey("KORV/SITE C");
    s.ShowTest(siteA, "A02");
    if (!DropTestsOn(s.tree, s.treePane, s.window, s.tree.FindNodeByKey(siteC))) return;
    Done(report, {"test KORV/SITE C/A02"});
    if (!s.tree.SelectJob(siteB)) return;
    if (!DropJobsOn(s.tree, s.window, s.tree.FindNodeByKey(siteC))) return;
    Done(report, {"job KORV/SITE C/SITE B"});
    s.ShowTest(siteA, "A01");
    CTestDeletion deletion(theGlobals, s.gridState, s.tree, s.window);
    deletion.ConfirmAndDeleteSelection();
    if (s.TestKey(s.JobKey("KORV/Wastebasket"), "A01").empty()) return;
    Done(report, {"test KORV/Wastebasket/A01"});
    s.Show(siteA, false);
    DeleteJobCommand(theGlobals, s.tree, s.treePane, s.window, nullptr);
    if (s.JobKey("KORV/Wastebasket/SITE A").empty()) return;
    Done(report, {"job KORV/Wastebasket/SITE A"});
}

// Four tester jobs, SITE C and SITE D moved into the wastebasket with their tests, and A01
// and A02 too.
void FilledWastebasket(CKillSession& s)
{
    TextUpload(s, 4, 2, NoReport);
    const std::string bin = s.JobKey("KORV/Wastebasket"), siteA = s.JobKey("KORV/SITE A");
    for (const char* job : {"KORV/SITE C", "KORV/SITE D"}) (void)s.doc.Jobs().MoveJob(s.JobKey(job), bin);
    for (const char* test : {"A01", "A02"}) (void)s.window.MoveTest(s.TestKey(siteA, test), bin);
}

// The wastebasket's commands: a test restored from the grid and a job from the tree into the
// jobs picked, then the rest emptied for good.
void WastebasketCommands(CKillSession& s, const ReportStore& report)
{
    const std::string bin = s.JobKey("KORV/Wastebasket");
    JobChoice target{s.JobKey("KORV/SITE B"), "SITE B"};
    CWastebasketCommands commands(theGlobals, s.tree, s.gridState, s.treePane, s.window);
    commands.SetDialogs({[&target](const std::function<void(const JobChoice&)>& restore) { restore(target); }, {}});
    s.ShowTest(bin, "A01");
    s.gridState.ClearSelection();  // the current row alone
    commands.RestoreSelected(true);
    if (s.TestKey(target.key, "A01").empty()) return;
    Done(report, {"test KORV/SITE B/A01"});
    target = {s.rootKey, "KORV"};
    s.Show(s.JobKey("KORV/Wastebasket/SITE D"), false);
    s.tree.SelectAll(false);
    commands.RestoreSelected(false);
    if (s.JobKey("KORV/SITE D").empty()) return;
    Done(report, {"job KORV/SITE D"});
    commands.Empty();
    if (!s.TestKey(bin, "A02").empty() || !s.JobKey("KORV/Wastebasket/SITE C").empty()) return;
    Done(report, {"gone KORV/Wastebasket/A02", "gone KORV/Wastebasket/SITE C"});
}

// Rows deleted in every table that holds some, and memo text left behind in Master.dbt.
void DeletedRows(CKillSession& s)
{
    TwoJobs(s);
    for (int i = 0; i < 6; ++i) {
        const std::string key = s.AddJob(s.rootKey, "OLD " + std::to_string(i), "C", std::string(300, 'n'));
        if (i % 2 == 0) s.doc.Jobs().DeleteJob(key);
    }
    s.doc.Tests().DeleteTest(s.TestKey(s.JobKey("KORV/SITE A"), "A01"));
}

void Pack(CKillSession& s, const ReportStore& report)
{
    if (s.doc.PackAndReindex()) report("packed");
}

void Reindex(CKillSession& s, const ReportStore& report)
{
    using enum TableId;
    for (TableId id : {Master, Tests, SubTests, Results, Wiremap, Cable})
        if (s.doc.Tables().Table(id).ReindexOpen() != 0) return;
    report("reindexed");
}

// A backup of the tests stored so far; the tables open again after it.
void BackUp(CKillSession& s)
{
    CIniProfile options;
    FakeProfileWriter stamps;
    {
        CBackup backup(theGlobals, options, stamps);
        backup.DoBackup(s.doc);
    }
    s.doc.OpenTables();
}

// A backup of one tester job, then another job stored after it: the restore takes it away.
void BackedUp(CKillSession& s)
{
    TextUpload(s, 1, 2, NoReport);
    BackUp(s);
    TextUpload(s, 2, 3, NoReport);
}

// A backup of 26 tester jobs of 200 tests each (28 MB of tables), then three more tests stored
// after it: most kills of the restore fall inside an entry being extracted.
void BackedUpLarge(CKillSession& s)
{
    TextUpload(s, 26, 200, NoReport);
    BackUp(s);
    TextUpload(s, 1, 203, NoReport);
}

// File > Backup Database over the archive of an earlier backup: told done only when the new
// archive is whole on the disk; the tables open again after it.
void BackUpAgain(CKillSession& s, const ReportStore& report)
{
    CIniProfile options;
    FakeProfileWriter stamps;
    const std::size_t shown = s.Shown();
    {
        CBackup backup(theGlobals, options, stamps);
        backup.DoBackup(s.doc);
    }
    if (s.Shown() == shown) report("backed up");  // a failure shows its cause
    s.doc.OpenTables();
}

// File New making a new database folder "New" inside this one, as the program does it.
void FileNew(CKillSession& s, const ReportStore& report)
{
    const std::string folder = theGlobals.m_DatabaseFolder;
    FakeAppWindows windows;
    windows.newDatabaseAnswers.push_back(s.Folder() + "New");
    {
        CTessaraApp::Places places;
        places.settingsFile = s.Folder() + ".settings/korv.ini";
        places.logFolder = s.Folder() + ".settings/";
        CTessaraApp app(windows, places);
        app.OnFileNew();  // "create the folder?" is answered yes
        if (app.GetDocument() && s.Quiet()) report("created");
    }
    theGlobals.m_DatabaseFolder = folder;
}

void Restore(CKillSession& s, const ReportStore& report)
{
    s.doc.CloseTables();
    CIniProfile options;
    FakeProfileWriter stamps;
    CBackup backup(theGlobals, options, stamps);
    backup.DoRestore();
    // As the program does: the restore counts once the folder opened, and is undone otherwise.
    const bool opened = s.doc.OpenTables();
    if (CBackup::SettleRestore(theGlobals.m_ErrorList, s.Folder(), opened) && opened && s.Quiet()) report("restored");
}

// The settings file written again and again, each time whole with one value everywhere.
void Settings(CKillSession& s, const ReportStore& report)
{
    for (int n = 1; n <= 60; ++n) {
        CIniProfile profile;
        for (int i = 0; i < kSettingsLines; ++i)
            profile.SetInt("Section " + std::to_string(i % 7), "Value " + std::to_string(i), n);
        if (!profile.WriteFile(s.Folder() + "korv.ini").ok()) return;
        report("settings " + std::to_string(n));
    }
}

constexpr StoreRoutine kRoutines[] = {
    {"upload", "upload", "a QUORVEX upload by text of two tester jobs of four tests each", nullptr,
     [](CKillSession& s, const ReportStore& r) { TextUpload(s, 2, 4, r); }},
    {"short-upload", "upload", "a QUORVEX upload by text of one tester job of two tests", nullptr,
     [](CKillSession& s, const ReportStore& r) { TextUpload(s, 1, 2, r); }},
    {"image-upload", "upload", "the simulated QX2479's memory images", nullptr, ImageUpload},
    {"torvik-upload", "upload", "the TORVIK PRO of the simulator's scenario", nullptr, TorVikUpload},
    {"import", "upload", "three record files of each family", nullptr, Import},
    {"jobs", "edit", "a job added, a job moved below it, a job deleted with its tests", TwoJobs, JobOperations},
    {"tests", "edit", "a test deleted, a test moved, a job's tests copied and pasted", TwoJobs, TestOperations},
    {"dialogs", "edit", "a job added with a new customer, a job renamed, labels edited, an operator changed", ThreeJobs,
     Dialogs},
    {"moves", "edit", "a test and a job dragged, a test and a job deleted into the wastebasket", ThreeJobs, Moves},
    {"wastebasket", "edit", "a test and a job restored from the wastebasket, the rest emptied", FilledWastebasket,
     WastebasketCommands},
    {"pack", "pack", "every table packed and its memos compressed, then reindexed", DeletedRows, Pack},
    {"reindex", "reindex", "the index files rebuilt", TwoJobs, Reindex},
    {"restore", "restore", "the backup restored over a folder changed since", BackedUp, Restore},
    {"restore-large", "restore", "a backup of 5,200 tests restored over a folder changed since", BackedUpLarge,
     Restore, true},
    {"backup", "backup", "a backup over the archive of an earlier one", BackedUp, BackUpAgain},
    {"new", "new", "File New making a database folder inside this one", nullptr, FileNew},
    {"settings", "settings", "the settings file written sixty times", nullptr, Settings},
};

}  // namespace

std::span<const StoreRoutine> StoreRoutines() { return kRoutines; }
