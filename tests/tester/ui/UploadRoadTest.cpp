// The whole upload road, offscreen: the job window over a real database folder, the upload
// dialog answered as a user would, a simulated QUORVEX tester or TORVIK PRO on a
// pseudo-terminal mapped to COM1, the driver storing through the document, and what the tree
// and grid show afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <span>
#include <sstream>
#include <tuple>

#include "browse/DocumentJobWindow.h"
#include "browse/GridRowSet.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/Tree.h"
#include "browse/ui/TreePane.h"
#include "core/LanguageFile.h"
#include "core/SerialSettings.h"
#include "core/ui/ProgressDialog.h"
#include "database/ErrorCodes.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/WholeTest.h"
#include "platform/DurablePoint.h"
#include "platform/SerialLine.h"
#include "platform/SerialPort.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "core/ui/BusyAnimation.h"
#include "sim/HeldSimLine.h"
#include "sim/QuorvexImageBuilder.h"
#include "sim/QuorvexImageScript.h"
#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"
#include "support/DocumentFolder.h"
#include "support/ScopedGlobals.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "tester/CommCodes.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/SerialDriver.h"
#include "tester/TesterFixture.h"
#include "tester/UploadCommand.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/ui/SerialWindowHooks.h"
#include "tester/ui/UploadDialog.h"
#include "tester/ui/UploadDialogs.h"
#include "tester/ui/UploadList.h"
#include "tester/ui/UploadListDialog.h"
#include "tester/ui/UploadPicker.h"

namespace {

// Names as a tester sends them, 8-bit text in the database's code page (cp1252): accented
// letters and a byte cp1252 leaves undefined (0x81), and what the program shows for them.
struct TesterName {
    std::string sent, shown;
};
const TesterName kCafe{"Caf\xE9", "Caf\xC3\xA9"};
const TesterName kTesterNames[] = {
    {"B\xFCro 5", "B\xC3\xBCro 5"}, {"Ni\xF1o \x81", "Ni\xC3\xB1o \xC2\x81"}, {"Stra\xDF" "e", "Stra\xC3\x9F" "e"}};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

Strings Sorted(Strings s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// Answers the modal dialogs of one upload as the user would, whichever comes up.
class ModalScript {
public:
    ModalScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    std::string jobKey;      // the job to pick in the upload dialog ("" cancels)
    int mode = kUploadAll;
    Strings picked;          // rows to pick in the list by their job and test ("SITE T2")
    int uploadDialogs = 0;
    int listDialogs = 0;
    Strings listRows;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CUploadDialog*>(modal)) {
            ++uploadDialogs;
            if (jobKey.empty()) return dialog->reject();
            QTreeWidget* tree = dialog->JobTree();
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->data(0, Qt::UserRole).toString().toStdString() == jobKey) tree->setCurrentItem(*it);
            dialog->ModeButton(mode)->setChecked(true);
            dialog->OkButton()->click();
        } else if (auto* list = qobject_cast<CUploadListDialog*>(modal)) {
            ++listDialogs;
            for (int i = 0; i < list->List()->topLevelItemCount(); ++i) {
                const std::string row = list->List()->Rows()[static_cast<std::size_t>(i)];
                listRows.push_back(row);
                for (const std::string& name : picked)
                    if (row.rfind(name + "\t", 0) == 0) list->List()->topLevelItem(i)->setSelected(true);
            }
            list->OkButton()->click();
        }
    }
    QTimer m_timer;
};

class UploadRoad : public DocumentTest {
protected:
    // The tester the simulator plays: a scenario folder of tests/fixtures/sim/.
    explicit UploadRoad(const std::string& scenario = "quorvex-upload", CodePage cp = CodePage::Cp1252)
        : DocumentTest(cp), sim(SourceDir() + "/tests/fixtures/sim/" + scenario)
    {
    }
    void SetUp() override
    {
        building = MakeJob("Building A", rootKey);
        ASSERT_TRUE(sim.Ok()) << sim.LoadError();
    }
    void TearDown() override
    {
        sim.Stop();
        frame.reset();
    }
    // The job window, the driver on COM1 (the simulator) and the command, as the program
    // puts them together for an open database.
    void Open(bool startTester = true)
    {
        if (startTester) sim.Start();
        frame = std::make_unique<CMasterFrame>(theGlobals, window, nullptr);
        frame->resize(900, 400);
        frame->show();
        serial = std::make_unique<CSerialDriver>(
            theGlobals, SerialDevicePaths{sim.DevicePath(), "/dev/korv-no-such-port", "", ""}, timing, opener);
        settings.m_strPort = "COM1:";
        settings.m_strBaud = "9600";
        testers = std::make_unique<CUploadTesters>(
            settings,
            [this](std::uint32_t caption) {
                progress = std::make_unique<CProgressDialog>(nullptr, caption, nullptr);
                return progress.get();
            },
            [this] {
                if (progress) shownCaption = progress->windowTitle().toStdString();
                progress.reset();
            },
            [](int) {});
        quorvex = std::make_unique<CQuorvex>(theGlobals, &uploadDoc, serial.get(), &settings,
                                             InstrumentContext{testers->Progress(), &picker, nullptr, nullptr});
        testers->SetQuorvex(quorvex.get());
        hooks = std::make_unique<CSerialWindowHooks>(*serial, frame.get(), [this] { return testers->PumpForLine(); });
        dialogs = std::make_unique<CUploadDialogs>(window, LanguageFileSource(), frame.get());
        command = std::make_unique<CUploadCommand>(theGlobals, doc, *dialogs, *testers);
    }
    void MakeCurrent(const std::string& key)
    {
        JobNode* node = frame->TreeState().FindNodeByKey(key);
        ASSERT_NE(node, nullptr) << key;
        frame->TreeState().SetCurrentNode(node);
    }
    const JobNode* NodeOfKey(const std::string& key) { return frame->TreeState().FindNodeByKey(key); }
    // The names of the jobs directly under `parent` in the tree, and the key of one.
    Strings TreeChildren(const std::string& parent)
    {
        Strings out;
        const JobNode* node = frame->TreeState().FindNodeByKey(parent);
        EXPECT_NE(node, nullptr);
        if (node)
            for (const auto& c : node->children) out.push_back(c->text);
        return out;
    }
    std::string ChildKey(const std::string& parent, const std::string& name)
    {
        const JobNode* node = frame->TreeState().FindNodeByKey(parent);
        EXPECT_NE(node, nullptr);
        if (node)
            for (const auto& c : node->children)
                if (c->text == name) return c->key;
        return {};
    }
    // The From labels the grid shows for a job, after making it current as a click would.
    Strings GridFroms(const std::string& jobKey)
    {
        MakeCurrent(jobKey);
        doc.Views().RefreshGrid();
        Strings out;
        for (int r = 0; r < frame->GridState().GetRowCount(); ++r) {
            CTestRecord t{};
            doc.Tables().Get<UTests>().ReadRecord(t, frame->GridState().GetRowKey(r));
            out.push_back(t[rec::TestFrom]);
        }
        return out;
    }
    // What the job window shows as it stands, without a click: the current job, whether it is
    // the one node selected, in sight (its branch open) and with the has-tests picture, the
    // From labels of the grid's rows and the test count.
    std::string ShownAfterUpload()
    {
        CJobTreeState& state = frame->TreeState();
        const JobNode* current = state.GetCurrentNode();
        if (!current) return "no current job";
        std::string shown = current->text;
        shown += state.GetSelectedCount() == 1 && state.IsSelected(current) ? " selected" : " not selected alone";
        shown += frame->TreePane().Tree().IsNodeHidden(current) ? ", hidden" : ", shown";
        shown += current->picture == JobPicture::JobWithTests ? ", with tests;" : ", without tests;";
        shown += " grid";
        const CGridRowSet& rows = frame->GridState().Rows();
        for (std::size_t r = 0; r < rows.Size(); ++r) shown += " " + rows.At(r).from;
        return shown + "; " + std::to_string(doc.Views().GetTestCount()) + " tests";
    }
    // The From labels as the grid's rows show them.
    Strings GridShownFroms(const std::string& jobKey)
    {
        MakeCurrent(jobKey);
        doc.Views().RefreshGrid();
        Strings out;
        const CGridRowSet& rows = frame->GridState().Rows();
        for (std::size_t r = 0; r < rows.Size(); ++r) out.push_back(rows.At(r).from);
        return out;
    }
    Strings Shown() const
    {
        Strings out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }
    // What python3-dbf reads of a field of the live rows of a table, in order.
    Strings StoredSorted(const std::string& table, const std::string& field)
    {
        return Sorted(StoredFieldBytes(dir.Path() + "/" + table + ".dbf", field));
    }
    Strings NamesSent() const
    {
        Strings out;
        for (const TesterName& n : kTesterNames) out.push_back(n.sent);
        return Sorted(out);
    }
    Strings NamesShown() const
    {
        Strings out;
        for (const TesterName& n : kTesterNames) out.push_back(n.shown);
        return out;
    }
    // Runs the command while `script` answers its dialogs.
    void Upload(ModalScript&) { command->OnUpload(); }

    CDocumentJobWindow window{doc, nullptr};
    CDocumentUploadTarget uploadDoc{doc};
    CTesterSim sim;
    SerialSettings settings;
    CUploadPicker picker{LanguageFileSource(), nullptr};
    std::unique_ptr<CMasterFrame> frame;
    SerialTiming timing = QuickTiming();
    CSerialDriver::LineOpener opener = HeldSimOpener(sim);
    std::unique_ptr<CSerialDriver> serial;
    std::unique_ptr<CProgressDialog> progress;
    std::string shownCaption;  // the progress window's title as it was taken down
    std::unique_ptr<CUploadTesters> testers;
    std::unique_ptr<CQuorvex> quorvex;
    std::unique_ptr<CUploadDialogs> dialogs;
    std::unique_ptr<CUploadCommand> command;
    std::unique_ptr<CSerialWindowHooks> hooks;
    std::string building;
};

TEST_F(UploadRoad, AllTestsLandInAChildJobShownInTreeAndGrid)
{
    strings.texts[ids::kUploadProgressTitle] = "Receiving the tester memory";
    strings.texts[ids::kUploadTestsWord] = "tests";
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_EQ(script.uploadDialogs, 1);
    // The window's caption took the count the tester announced.
    EXPECT_EQ(shownCaption, "Receiving the tester memory (3 tests)");
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(TreeChildren(building), Strings{"SITE"});
    const std::string site = ChildKey(building, "SITE");
    ASSERT_FALSE(site.empty());
    // What arrived shows as the upload ends: the job that received the tests current, selected
    // alone and in sight, with the has-tests picture, and its tests in the grid.
    EXPECT_EQ(ShownAfterUpload(), "SITE selected, shown, with tests; grid T1 T2 T3; 3 tests");
    EXPECT_EQ(GridFroms(site), (Strings{"T1", "T2", "T3"}));
    EXPECT_FALSE(profile.values[dir.Path()]["Last Modified"].empty());
    EXPECT_TRUE(doc.TablesOpen()) << "the tables are open again after the upload";
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

// The tester's job and test names in 8-bit text: stored as the bytes it sent, shown with their
// letters, and named back to it in its own bytes (the simulator answers only its own names).
TEST_F(UploadRoad, AccentedNamesAreStoredAsTheTesterSentThem)
{
    std::map<std::string, std::string> replies;
    for (const auto& [oldKey, oldReply] : sim.m_replies) {
        std::string key = oldKey, reply = oldReply;
        for (auto [plain, name] : {std::pair<std::string, TesterName>{"SITE", kCafe}, {"T1", kTesterNames[0]},
                                   {"T2", kTesterNames[1]}, {"T3", kTesterNames[2]}}) {
            key = Replaced(key, plain, name.sent);
            reply = Replaced(reply, plain, name.sent);
        }
        replies[key] = reply;
    }
    sim.m_replies = replies;
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(TreeChildren(building), Strings{kCafe.shown});
    EXPECT_EQ(GridShownFroms(ChildKey(building, kCafe.shown)), NamesShown());
    bool named = false;
    for (const SimCommand& c : sim.Commands()) named = named || c.key == "FTX," + kCafe.sent + "," + kTesterNames[0].sent + ",8";
    EXPECT_TRUE(named) << sim.Transcript();

    doc.CloseTables();
    EXPECT_EQ(StoredSorted("Tests", "From"), NamesSent());
    const Strings jobs = StoredSorted("Master", "Name");
    EXPECT_NE(std::find(jobs.begin(), jobs.end(), kCafe.sent), jobs.end());
}

TEST_F(UploadRoad, EachModeStoresItsTests)
{
    Open();
    struct Row {
        int mode;
        Strings picked;
        Strings stored;
    };
    const Row rows[] = {{kUploadAll, {}, {"T1", "T2", "T3"}},
                        {kUploadPassed, {}, {"T1", "T3"}},
                        {kUploadFailed, {}, {"T2"}},
                        {kUploadPicked, {"SITE T1", "SITE T3"}, {"T1", "T3"}}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        const std::string receiving = MakeJob("Receiving " + std::to_string(++n), rootKey);
        frame->TreeState().Rebuild();
        MakeCurrent(receiving);
        ModalScript script;
        script.jobKey = receiving;
        script.mode = r.mode;
        script.picked = r.picked;
        Upload(script);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(GridFroms(ChildKey(receiving, "SITE")), r.stored);
        if (r.mode == kUploadPicked) {
            EXPECT_EQ(script.listDialogs, 1);
            // One row per test: job and name, cable, date, time and its state.
            const std::string pass = "<" + std::to_string(ids::kTestPass) + ">";
            const std::string fail = "<" + std::to_string(ids::kTestFail) + ">";
            ASSERT_EQ(script.listRows.size(), 3u);
            EXPECT_EQ(script.listRows[0].substr(0, 14), "SITE T1\tCAT5E\t");
            EXPECT_EQ(script.listRows[0].substr(script.listRows[0].rfind('\t') + 1), pass);
            EXPECT_EQ(script.listRows[1].substr(script.listRows[1].rfind('\t') + 1), fail);
        }
    }
}

TEST_F(UploadRoad, ExistingChildJobOffersAddNewNameOrEnd)
{
    Open();
    MakeCurrent(building);
    {
        ModalScript script;
        script.jobKey = building;
        Upload(script);
    }
    struct Row {
        int answer;
        Strings children;
        Strings shown;
    };
    // Yes adds to SITE (all stored already: nothing uploaded); No takes SITE1; Cancel ends.
    const Row rows[] = {{mb::kIdYes, {"SITE"}, {"<516>", "<241>"}},
                        {mb::kIdNo, {"SITE", "SITE1"}, {"<516>"}},
                        {mb::kIdCancel, {"SITE", "SITE1"}, {"<516>", "<513>\n\n<31961>"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        ui.messages.clear();
        ui.answers = {r.answer};
        MakeCurrent(building);
        ModalScript script;
        script.jobKey = building;
        Upload(script);
        EXPECT_EQ(Shown(), r.shown);
        EXPECT_EQ(TreeChildren(building), r.children);
    }
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE")), (Strings{"T1", "T2", "T3"}));
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE1")), (Strings{"T1", "T2", "T3"}));
}

TEST_F(UploadRoad, SilentTesterOrLostLinkIsReportedAsAFailure)
{
    // Nothing answers on COM1: no tester there, says the box, naming the device and the rate.
    strings.texts[ids::kNoTesterOnPort] = "nobody on %1 (%2) at %3";
    Open(false);
    MakeCurrent(building);
    {
        ModalScript script;
        script.jobKey = building;
        Upload(script);
    }
    EXPECT_EQ(Shown(), Strings{"nobody on COM1: (" + sim.DevicePath() + ") at 9600"});
    EXPECT_TRUE(TreeChildren(building).empty());

    // A tester that identifies and then stops answering: the upload failed, and its one box says
    // why and that nothing was stored (the failure goes to the log, the list is left empty).
    strings.texts[ids::kCauseSentence] = "%1.";
    ui.told.clear();
    SimFault silence;
    silence.kind = SimFault::Kind::Silence;
    silence.command = "MAV";
    sim.AddFault(silence);
    sim.Start();
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    ASSERT_EQ(ui.told.size(), 1u);
    EXPECT_TRUE(ui.told[0].starts_with("<20704>.\n\n<31961>\n\n")) << ui.told[0];
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_TRUE(TreeChildren(building).empty());
}

// A tester that keeps sending held the window for minutes: Escape at 31 s was still unseen at
// 200 s. Cancel now takes effect within a second, and the test being sent is not stored.
// The reply deadline is far beyond the test, so only the cancel can end these uploads; a cancel
// that waited for the line to fall quiet would instead store T2 at its second attempt.
TEST_F(UploadRoad, CancelDuringALineThatKeepsSendingStoresNothingAfterIt)
{
    const SimFault faults[] = {{SimFault::Kind::Flood, "FTX,SITE,T2,8", 1, 0, 0, 0, {}, 0},
                               {SimFault::Kind::Endless, "FTX,SITE,T2,8", 1, 0, 0, 0, {}, 0}};
    timing.replyDeadlineMs = 10 * 60 * 1000;
    Open();
    int n = 0;
    for (const SimFault& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        sim.AddFault(fault);
        const std::string receiving = MakeJob("Receiving " + std::to_string(++n), rootKey);
        frame->TreeState().Rebuild();
        MakeCurrent(receiving);
        ModalScript script;
        script.jobKey = receiving;
        // Cancel once the tester has been streaming its answer to T2 for a while.
        QTimer press;
        press.setInterval(20);
        int seen = -1;
        std::size_t streamStart = 0;
        bool pressed = false;
        QObject::connect(&press, &QTimer::timeout, [&] {
            int t2 = 0;
            for (const SimCommand& c : sim.Commands()) t2 += c.key == "FTX,SITE,T2,8";
            if (seen < 0) seen = t2;
            if (t2 == seen || !progress) return;
            const std::size_t sent = sim.BytesSent();
            if (streamStart == 0) streamStart = sent;
            if (sent < streamStart + 2000) return;
            press.stop();
            pressed = true;
            progress->findChild<QPushButton*>("cancel")->click();
        });
        press.start();
        Upload(script);
        ASSERT_TRUE(pressed) << "the upload ended before Cancel";
        EXPECT_EQ(GridFroms(ChildKey(receiving, "SITE")), Strings{"T1"});
        sim.Stop();  // the stream runs until the tester is stopped
        sim.Start();
    }
    EXPECT_TRUE(ui.messages.empty()) << "a cancel after a stored test reports nothing";
}

TEST_F(UploadRoad, ListingShorterThanAnnouncedEndsAsAFailureLoggingBothCounts)
{
    std::string list;
    for (int i = 1; i <= 98; ++i) list += "T" + std::to_string(i) + ",CAT5E,03/14/2024,09:15,P,A\r";
    sim.m_replies["MAV"] = "120,0,0 MAV\r";
    sim.m_replies["JOB,ALL"] = "SITE,120,0,0,0\r";
    sim.m_replies["JFL,SITE,ALL"] = list;
    strings.texts[ids::kCauseSentence] = "%1.";
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    // The box says the list fell short; the log names the shortfall.
    ASSERT_EQ(ui.told.size(), 1u);
    EXPECT_TRUE(ui.told[0].starts_with("<31013>")) << ui.told[0];
    const std::string log = ReadFileText(dir.Path("korv.err"));
    EXPECT_NE(log.find("120 announced, 98 received"), std::string::npos) << log;
    EXPECT_TRUE(TreeChildren(building).empty()) << "nothing was transferred";
}

TEST_F(UploadRoad, WastebasketIsRefused)
{
    Open();
    MakeCurrent(wasteKey);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_EQ(script.uploadDialogs, 0);
    EXPECT_TRUE(sim.Commands().empty()) << "the tester is never asked";
    EXPECT_TRUE(ui.messages.empty());
}

// A user who, asked whether to retry, makes room on the disk first.
class RoomMakingUi : public FakeUserInterface {
public:
    std::function<void()> makeRoom;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        if ((flags & mb::kButtonMask) == mb::kRetryCancel && makeRoom) makeRoom();
        return FakeUserInterface::MessageBox(text, caption, flags);
    }
};

// The disk fills up in the middle of an upload: the folder on a small filesystem of its own
// (the error log kept elsewhere, as the program keeps it), a few pages left when the upload
// starts. Where the page left runs out differs with the tests the folder holds already.
struct FullDiskCase {
    const char* name;
    int testsBefore;         // tests stored in the receiving job before the upload
    std::size_t freeBytes;   // room left as the upload starts
    bool fits;               // the upload fits in it
};
void PrintTo(const FullDiskCase& row, std::ostream* os) { *os << row.name; }

class FullDiskUpload : public UploadRoad, public testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override
    {
        UploadRoad::SetUp();
        theGlobals.m_LogFolder = logs.Path();
        Receive(building);
        for (int i = 0; i < GetParam().testsBefore; ++i)
            ASSERT_FALSE(StoreUpload(MakeTest(building, "P" + std::to_string(i), "Q")).empty());
        testCommand.reset();  // as in the program, no command runs around the upload
        ASSERT_TRUE(doc.CloseTables());
        disk.emplace(dir.Path(), std::size_t{4} << 20);
        if (!disk->Made()) GTEST_SKIP() << disk->Why() << "; UploadCommand's tests inject the full disk instead";
        ASSERT_TRUE(doc.OpenTables());
        ui.makeRoom = [this] { disk->FreeAll(); };
    }
    void UploadUnder(const std::string& key)
    {
        MakeCurrent(key);
        ModalScript script;
        script.jobKey = key;
        Upload(script);
    }
    // The From labels of the live tests of a job that are whole (not left unfinished), as the
    // tables hold them, and of every live test that is not.
    Strings WholeTestsOf(const std::string& jobKey)
    {
        Strings out;
        for (const CTestRecord& t : TestsOf(jobKey))
            if (t[rec::TestStatus] != kUnfinishedTestStatus) out.push_back(t[rec::TestFrom]);
        return Sorted(out);
    }
    Strings UnfinishedTests()
    {
        Strings out;
        for (const CTestRecord& t : Rows<UTests, CTestRecord>(doc.Tables().Get<UTests>()))
            if (t[rec::TestStatus] == kUnfinishedTestStatus) out.push_back(t[rec::TestFrom]);
        return out;
    }
    // The table files the folder's durable point names, one per line of it.
    Strings PointNames() const
    {
        std::istringstream text(ReadFileText(dir.Path(durability::kPointFileName)));
        Strings names;
        std::string line;
        std::getline(text, line);  // its format line
        while (std::getline(text, line) && !line.starts_with("end "))
            if (!line.starts_with("folder ") && !line.starts_with("state ")) names.push_back(line.substr(0, line.find('\t')));
        return names;
    }
    int ToldCause() const
    {
        const std::string cause = "<" + std::to_string(ids::kCauseDiskFull) + ">";
        return static_cast<int>(std::count_if(ui.told.begin(), ui.told.end(),
                                              [&](const std::string& t) { return t.find(cause) != std::string::npos; }));
    }
    Strings FirstLinesTold() const
    {
        Strings out;
        for (const std::string& text : ui.told) out.push_back(text.substr(0, text.find('\n')));
        return out;
    }

    const Strings kTableFiles = {"Master.dbf", "Tests.dbf",    "SubTests.dbf", "Wiremap.dbf",  "Results.dbf",
                                 "Graph.dbf",  "Customer.dbf", "Cable.dbf",    "CblLimit.dbf", "CbleGrph.dbf"};

    TempFolder logs;
    std::optional<SmallDisk> disk;
    RoomMakingUi ui;  // hides the fixture's own
    ScopedGlobals roomMakingUi{{.userInterface = &ui}};
};

TEST_P(FullDiskUpload, TestsAreToldAsTheyStandAndTheSessionGoesOnOnceThereIsRoom)
{
    const FullDiskCase& row = GetParam();
    Open();
    ASSERT_TRUE(disk->LeaveFree(row.freeBytes)) << disk->FreeBytes();
    UploadUnder(building);

    const Strings all = {"T1", "T2", "T3"};
    EXPECT_TRUE(doc.TablesOpen()) << "asked to retry, the user made room";
    EXPECT_EQ(PointNames(), kTableFiles) << "a point names every table";
    EXPECT_TRUE(UnfinishedTests().empty()) << "a test the disk did not take whole is left showing";
    const std::string site = ChildKey(building, "SITE");
    const Strings stored = site.empty() ? Strings{} : WholeTestsOf(site);
    if (row.fits) {
        EXPECT_TRUE(ui.told.empty()) << ui.told.front();
        EXPECT_EQ(stored, all);
    } else {
        // One message tells the tests (none is whole) and names the cause; the question to retry
        // after it does not name it again, and the reopen takes out what the disk refused
        // without another word.
        EXPECT_EQ(FirstLinesTold(), (Strings{"<" + std::to_string(ids::kUploadNoneWhole) + ">",
                                             "<" + std::to_string(ids::kReopenFailed) + ">"}));
        EXPECT_EQ(ToldCause(), 1);
        EXPECT_TRUE(stored.empty());
    }
    // The window shows a job, selected, and the grid its tests as they stand.
    const JobNode* current = frame->TreeState().GetCurrentNode();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(ShownAfterUpload().find(current->text + " selected, shown"), std::string::npos) << ShownAfterUpload();
    Strings shown;
    const CGridRowSet& rows = frame->GridState().Rows();
    for (std::size_t r = 0; r < rows.Size(); ++r) shown.push_back(rows.At(r).from);
    EXPECT_EQ(Sorted(shown), WholeTestsOf(current->key));

    // With room made, the same upload stores the tests, and a job is edited as ever.
    disk->FreeAll();
    ui.told.clear();
    ui.answers = {mb::kIdYes};  // add to SITE where it was made
    UploadUnder(building);
    const std::string siteNow = ChildKey(building, "SITE");
    ASSERT_FALSE(siteNow.empty());
    EXPECT_EQ(WholeTestsOf(siteNow), all);
    if (!row.fits) {
        EXPECT_EQ(ShownAfterUpload(), "SITE selected, shown, with tests; grid T1 T2 T3; 3 tests");
    }
    MakeCurrent(siteNow);
    DocumentFolder::dialogs.onJob = [](JobDialogData& d, CTessaraDoc&) { return d.name = "SITE 2", true; };
    doc.Jobs().OnEditJob();
    EXPECT_EQ(ChildJob(building, "SITE 2"), siteNow);
    // Only the question of the job there, and where all were stored, that nothing was uploaded.
    const std::set<std::string> questions = {"<" + std::to_string(ids::kJobExistsQuestion) + ">",
                                             "<" + std::to_string(ids::kNothingUploaded) + ">"};
    for (const std::string& told : ui.told) EXPECT_TRUE(questions.contains(told)) << told;
    EXPECT_EQ(CheckFolder(), "");
    EXPECT_EQ(PointNames(), kTableFiles);
}

INSTANTIATE_TEST_SUITE_P(
    SmallDisk, FullDiskUpload,
    testing::Values(FullDiskCase{"NoRoomLeft", 0, 0, false}, FullDiskCase{"OnePageLeft", 0, 4096, false},
                    FullDiskCase{"OnePageLeftAfterTwentyTests", 20, 4096, false},
                    FullDiskCase{"RoomForAll", 0, 64 << 10, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A TORVIK PRO keeps no jobs of its own: its tests land directly in the chosen job, also when
// another job has its name, and a listed type the program does not know is told afterwards.
class TorVikProUploadRoad : public UploadRoad {
protected:
    TorVikProUploadRoad() : UploadRoad("torvik-pro") {}
    void SetUp() override
    {
        UploadRoad::SetUp();
        SimTorVikPro memory;
        std::string error;
        ASSERT_TRUE(LoadTorVikPro(SourceDir() + "/tests/fixtures/sim/torvik-pro", memory, error)) << error;
        memory.tests.push_back({"A4", "SPECTRUM", "05/08/18", "10:30:00", "P", "PASS\n"});
        InstallTorVikPro(sim, std::move(memory));
    }
};

TEST_F(TorVikProUploadRoad, TestsLandInTheChosenJobAndAnUnknownTypeIsTold)
{
    const std::string campus = MakeJob("Campus", rootKey);
    const std::string namesake = MakeJob("Building A", campus);
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_EQ(script.uploadDialogs, 1);
    EXPECT_EQ(Shown(), Strings{"<520>"});
    EXPECT_TRUE(TreeChildren(building).empty()) << "no job per tester job";
    EXPECT_EQ(ShownAfterUpload(), "Building A selected, shown, with tests; grid A1 A2 A3; 3 tests");
    EXPECT_EQ(GridFroms(building), (Strings{"A1", "A2", "A3"}));
    EXPECT_TRUE(GridFroms(namesake).empty());
    // "LOCAL" has no answer: the simulator may still be taking it in.
    EXPECT_TRUE(sim.WaitForLastCommand("LOCAL")) << "the session did not end with LOCAL";
}

// The TORVIK PRO's catalogue names its tests in 8-bit text; each is asked for by its own bytes
// (the simulator knows no other) and stored as them.
TEST_F(TorVikProUploadRoad, AccentedNamesAreStoredAsTheTesterSentThem)
{
    SimTorVikPro memory;
    std::string error;
    ASSERT_TRUE(LoadTorVikPro(SourceDir() + "/tests/fixtures/sim/torvik-pro", memory, error)) << error;
    ASSERT_EQ(memory.tests.size(), std::size(kTesterNames));
    for (std::size_t i = 0; i < memory.tests.size(); ++i) memory.tests[i].name = kTesterNames[i].sent;
    // The memory installed in SetUp answers no more: the handlers take this one.
    InstallTorVikPro(sim, std::move(memory));
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(GridShownFroms(building), NamesShown());
    doc.CloseTables();
    EXPECT_EQ(StoredSorted("Tests", "From"), NamesSent());
}

// A Japanese database reads the tester's names in cp932: kanji, half-width katakana, and a
// pair cp932 leaves undefined, which is kept as its two bytes.
class JapaneseTorVikProUploadRoad : public UploadRoad {
protected:
    JapaneseTorVikProUploadRoad() : UploadRoad("torvik-pro", CodePage::Cp932) {}
};

TEST_F(JapaneseTorVikProUploadRoad, Cp932NamesAreStoredAsTheTesterSentThem)
{
    const TesterName names[] = {{"\x93\xFA\x96\x7B 5", "\xE6\x97\xA5\xE6\x9C\xAC 5"},  // 日本 5
                                {"\xB6\xC5 6", "\xEF\xBD\xB6\xEF\xBE\x85 6"},          // ｶﾅ 6
                                {"\xEB\x40 7", "\xEF\x9F\xAB@ 7"}};
    SimTorVikPro memory;
    std::string error;
    ASSERT_TRUE(LoadTorVikPro(SourceDir() + "/tests/fixtures/sim/torvik-pro", memory, error)) << error;
    ASSERT_EQ(memory.tests.size(), std::size(names));
    for (std::size_t i = 0; i < memory.tests.size(); ++i) memory.tests[i].name = names[i].sent;
    InstallTorVikPro(sim, std::move(memory));
    Open();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(GridShownFroms(building), (Strings{names[0].shown, names[1].shown, names[2].shown}));
    doc.CloseTables();
    EXPECT_EQ(StoredSorted("Tests", "From"), Sorted({names[0].sent, names[1].sent, names[2].sent}));
}

// A QUORVEX with newer firmware sends its memory as images; the same command, dialogs and
// window take them: the animation plays during the receive, each tester job becomes a job
// under the chosen one, and the work files are gone afterwards.
class ImageUploadRoad : public UploadRoad {
protected:
    ImageUploadRoad() : UploadRoad("quorvex-image") {}
    void OpenImageRoad()
    {
        Open();
        quorvex->m_imagePlaces.cacheFolder = [this] { return std::optional(cache.Path()); };
        // The program's pump: the windows run while the line is waited on without a progress
        // window, as during the receive.
        testers->SetIdlePump([] {
            QApplication::processEvents();
            return false;
        });
    }
    TempFolder cache;
};

TEST_F(ImageUploadRoad, TheImagesTestsLandInChildJobsWhileTheAnimationPlays)
{
    strings.texts[ids::kImageReceiveTitle] = "Receiving";
    OpenImageRoad();
    MakeCurrent(building);
    std::set<std::string> animationCaptions;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CAnimateRemove* shown = hooks->Animation().Window(); shown && shown->isVisible())
            animationCaptions.insert(shown->windowTitle().toStdString());
    });
    watch.start();
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    watch.stop();
    EXPECT_EQ(script.uploadDialogs, 1);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(animationCaptions, std::set<std::string>{"Receiving"});
    EXPECT_EQ(hooks->Animation().Window(), nullptr) << "the animation ends with the receive";
    EXPECT_EQ(TreeChildren(building), (Strings{"SITE A", "SITE B"}));
    // The job of the last test received is shown; the other's picture says it has tests.
    EXPECT_EQ(ShownAfterUpload(), "SITE B selected, shown, with tests; grid B01; 1 tests");
    EXPECT_EQ(NodeOfKey(ChildKey(building, "SITE A"))->picture, JobPicture::JobWithTests);
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE A")), (Strings{"A01", "A02"}));
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE B")), Strings{"B01"});
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("Images"), ec)) << "the work files go once read";
    EXPECT_TRUE(std::filesystem::exists(cache.Path("K1.300.CBL")));
    EXPECT_TRUE(doc.TablesOpen());
}

// Names in the memory images are the tester's bytes too.
TEST_F(ImageUploadRoad, AccentedNamesAreStoredAsTheTesterWroteThem)
{
    std::string memory = ReadFileText(SourceDir() + "/tests/fixtures/sim/quorvex-image/memory.txt");
    memory = Replaced(memory, "job 1 SITE A", "job 1 " + kCafe.sent);
    memory = Replaced(memory, "\"A01\"", "\"" + kTesterNames[0].sent + "\"");
    memory = Replaced(memory, "\"A02\"", "\"" + kTesterNames[1].sent + "\"");
    CQuorvexImageBuilder builder;
    std::string error;
    ASSERT_TRUE(BuildQuorvexImages(memory, builder, error)) << error;
    sim.m_images["SYM"] = builder.TestImage();
    sim.m_images["SYC"] = builder.CableImage();
    sim.m_images["SYCC"] = builder.CustomImage();
    OpenImageRoad();
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    Upload(script);
    EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_EQ(TreeChildren(building), (Strings{kCafe.shown, "SITE B"}));
    EXPECT_EQ(GridShownFroms(ChildKey(building, kCafe.shown)), (Strings{kTesterNames[0].shown, kTesterNames[1].shown}));
    doc.CloseTables();
    EXPECT_EQ(StoredSorted("Tests", "From"), Sorted({kTesterNames[0].sent, kTesterNames[1].sent, "B01"}));
    const Strings jobs = StoredSorted("Master", "Name");
    EXPECT_NE(std::find(jobs.begin(), jobs.end(), kCafe.sent), jobs.end());
}

// Picked from the list, which shows the tests of the images' catalogue; a second upload finds
// the chosen test stored already and asks whether to add to its job.
TEST_F(ImageUploadRoad, TestsPickedFromTheListAndTheJobQuestionOnTheSecondUpload)
{
    OpenImageRoad();
    MakeCurrent(building);
    {
        ModalScript script;
        script.jobKey = building;
        script.mode = kUploadPicked;
        script.picked = {"SITE A A02"};
        Upload(script);
        EXPECT_EQ(script.listDialogs, 1);
        ASSERT_EQ(script.listRows.size(), 3u) << "the deleted test is not listed";
        EXPECT_EQ(script.listRows[0].substr(0, 11), "SITE A A01\t");
    }
    EXPECT_EQ(TreeChildren(building), Strings{"SITE A"});
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE A")), Strings{"A02"});

    ui.answers = {mb::kIdYes};
    MakeCurrent(building);
    ModalScript script;
    script.jobKey = building;
    script.mode = kUploadFailed;
    Upload(script);
    EXPECT_EQ(Shown(), (Strings{"<516>", "<241>"})) << "A02 is stored already";
    EXPECT_EQ(GridFroms(ChildKey(building, "SITE A")), Strings{"A02"});
}

}  // namespace

namespace {

// The port as the driver sees it, counting what it asked of the line while the tester sent
// nothing (each wait that ended without a byte spent its whole length), and the commands it
// wrote.
struct LineWaits {
    std::atomic<long long> silentMs{0};
    Strings commands;  // written from the driver's thread, read after the upload
};

class CountingLine : public ISerialLine {
public:
    CountingLine(std::unique_ptr<ISerialLine> line, std::shared_ptr<LineWaits> waits)
        : m_line(std::move(line)), m_waits(std::move(waits))
    {
    }
    Status SetFormat(const LineFormat& format) override { return m_line->SetFormat(format); }
    Result<LineFormat> GetFormat() const override { return m_line->GetFormat(); }
    Status SetHandshake(int in, int out) override { return m_line->SetHandshake(in, out); }
    Result<std::pair<int, int>> GetHandshake() const override { return m_line->GetHandshake(); }
    Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) override
    {
        const std::string text(bytes.begin(), bytes.end());
        if (text.size() > 2 && text.ends_with("\r\n"))
            m_waits->commands.push_back(SimCommandKey(text.substr(0, text.size() - 2)));
        return m_line->Write(bytes, timeoutMs);
    }
    Result<std::size_t> BytesWaiting() const override { return m_line->BytesWaiting(); }
    Result<std::size_t> Read(char* buffer, std::size_t max) override { return m_line->Read(buffer, max); }
    Result<bool> WaitReadable(int timeoutMs) override
    {
        Result<bool> ready = m_line->WaitReadable(timeoutMs);
        if (ready.ok() && !*ready) m_waits->silentMs += timeoutMs;
        return ready;
    }
    Status FlushInput() override { return m_line->FlushInput(); }
    Status FlushOutput() override { return m_line->FlushOutput(); }
    unsigned TakeLineErrors() override { return m_line->TakeLineErrors(); }

private:
    std::unique_ptr<ISerialLine> m_line;
    std::shared_ptr<LineWaits> m_waits;
};

// The product's waits, every one a fifth as long, so that a whole upload against a tester that
// misbehaves takes seconds while each wait keeps its share of the whole. The quiet period that
// ends a reply keeps its length, and a line keeps the simulator's wait: a starved simulator
// thread on a loaded machine must not cut the good replies before the fault.
constexpr int kScale = 5;
SerialTiming ScaledProductTiming()
{
    SerialTiming t;
    for (int* ms : {&t.firstByteMs, &t.replyDeadlineMs, &t.afterWriteMs, &t.imageRetryMs, &t.imagePauseMs,
                    &t.customPauseMs, &t.xmodemStartMs, &t.xmodemByteMs, &t.xmodemBlockMs, &t.xmodemPurgeMs})
        *ms /= kScale;
    t.lineTimeoutMs = std::max(t.lineTimeoutMs / kScale, QuickTiming().lineTimeoutMs);
    return t;
}

// A tester that stops answering in the middle of an upload, hangs up, or floods the line, on
// each road the menu's Upload takes: the upload runs against it with the product's waits
// scaled down, and the box of the failure, the log and the stored tests are looked at.
class FaultyTesterRoad : public UploadRoad {
protected:
    explicit FaultyTesterRoad(const char* scenario, CodePage cp = CodePage::Cp1252)
        : UploadRoad(scenario, cp), m_scenario(scenario)
    {
    }
    void SetUp() override
    {
        UploadRoad::SetUp();
        if (m_scenario == "torvik-pro") {
            SimTorVikPro memory;
            std::string error;
            ASSERT_TRUE(LoadTorVikPro(SourceDir() + "/tests/fixtures/sim/torvik-pro", memory, error)) << error;
            InstallTorVikPro(sim, std::move(memory));
        }
        timing = ScaledProductTiming();
        opener = [waits = waits, held = HeldSimOpener(sim)](const std::string& path) -> Result<std::unique_ptr<ISerialLine>> {
            Result<std::unique_ptr<ISerialLine>> line = held(path);
            if (!line.ok()) return line.status();
            return std::unique_ptr<ISerialLine>(std::make_unique<CountingLine>(std::move(line).value(), waits));
        };
    }
    // The whole upload under the building, the tester spoiled by `fault`.
    void UploadWith(const SimFault& fault)
    {
        sim.AddFault(fault);
        Open();
        quorvex->m_imagePlaces.cacheFolder = [this] { return std::optional(cache.Path()); };
        MakeCurrent(building);
        ModalScript script;
        script.jobKey = building;
        Upload(script);
    }
    // The From labels stored by the upload, wherever the road put them.
    Strings StoredFroms()
    {
        doc.CloseTables();
        Strings froms = StoredSorted("Tests", "From");
        EXPECT_TRUE(doc.OpenTables());
        return froms;
    }
    // The commands written from the first one `fault` spoiled on.
    Strings WrittenFrom(const SimFault& fault) const
    {
        Strings out;
        bool from = false;
        for (const std::string& key : waits->commands) {
            from = from || key == SimCommandKey(fault.command);
            if (from) out.push_back(key);
        }
        return out;
    }
    // The blocks of the error log, each starting with its time stamp.
    Strings LogBlocks() const
    {
        Strings blocks;
        std::istringstream log(ReadFileText(dir.Path("korv.err")));
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line[0] != '\t') blocks.push_back(line);
            else if (!blocks.empty()) blocks.back() += "\n" + line;
        }
        return blocks;
    }
    std::string m_scenario;
    std::shared_ptr<LineWaits> waits = std::make_shared<LineWaits>();
    TempFolder cache;
};

// Each case ends with one box naming the cause, keeps the tests stored before the fault and
// stores nothing after it; and it ends soon: the waits spent on silence add up to at most 40 s
// of the product's timing, and a flood costs a single reply deadline, after which no command is
// sent. Waits are counted as the driver asks them of the line, never timed.
struct MisbehaviourCase {
    const char* name;
    const char* scenario;
    SimFault fault;
    StringId cause;  // the message id of the cause the box names
    Strings stored;  // the From labels stored
    // A flood's: the commands written after the spoiled one. Read through once, for one reply
    // deadline (in the answer to its command, or in the identity query before the next), it
    // ends the exchange: nothing is written after that read.
    Strings writtenAfter = {};
};
void PrintTo(const MisbehaviourCase& row, std::ostream* os) { *os << row.name; }

constexpr long long kBudgetMs = 40000 / kScale;

class MisbehavingTester : public FaultyTesterRoad, public testing::WithParamInterface<MisbehaviourCase> {
protected:
    MisbehavingTester() : FaultyTesterRoad(GetParam().scenario) {}
    void SetUp() override
    {
        FaultyTesterRoad::SetUp();
        // The box's forms, so that their inserts show.
        strings.texts[ids::kCauseSentence] = "%1.";
        strings.texts[ids::kStoredNone] = "none stored";
        strings.texts[ids::kStoredMany] = "%1 stored";
        strings.texts[ids::kStoredOne] = "one stored";
    }
};

TEST_P(MisbehavingTester, UploadEndsWithOneBoxSoonAndStoresNothingAfterTheFault)
{
    const MisbehaviourCase& row = GetParam();
    UploadWith(row.fault);

    ASSERT_EQ(ui.told.size(), 1u) << testing::PrintToString(ui.told);
    const std::size_t n = row.stored.size();
    const std::string stored = n == 0 ? "none stored" : n == 1 ? "one stored" : std::to_string(n) + " stored";
    EXPECT_TRUE(ui.told[0].starts_with("<" + std::to_string(row.cause) + ">.\n\n" + stored + "\n\n")) << ui.told[0];
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "a failure left on the list would be shown with the next one";
    EXPECT_EQ(LogBlocks().size(), 1u);
    EXPECT_EQ(StoredFroms(), row.stored);
    EXPECT_LE(waits->silentMs.load(), kBudgetMs) << sim.Transcript();
    const Strings written = WrittenFrom(row.fault);
    ASSERT_FALSE(written.empty()) << "the fault never came into play\n" << sim.Transcript();
    if (row.fault.kind == SimFault::Kind::Flood || row.fault.kind == SimFault::Kind::Endless) {
        EXPECT_EQ(Strings(written.begin() + 1, written.end()), row.writtenAfter);
    }
}

SimFault FaultAt(SimFault::Kind kind, const char* command, int block = 0)
{
    SimFault f;
    f.kind = kind;
    f.command = command;
    f.block = block;
    return f;
}

SimFault MuteAfter(const char* command)
{
    SimFault f = FaultAt(SimFault::Kind::Mute, command);
    f.at = 1;
    return f;
}

using Kind = SimFault::Kind;
const char* const kQuorvex = "quorvex-upload";
const char* const kTorVik = "torvik-pro";
const char* const kImage = "quorvex-image";
const char* const kQuorvexT2 = "FTX,SITE,T2,8";
const char* const kTorVikA2 = "TRANSFER? \"A2\",LINEMAP,CABLE";
const char* const kTorVikA3 = "TRANSFER? \"A3\",DCRESISTANCE,CABLE";
constexpr StringId kSilent = ids::kCommFirst + 4;    // 20704 the tester stopped answering
constexpr StringId kHungUp = ids::kCommFirst + 16;   // 20716 the tester hung up the line
constexpr StringId kFlooded = ids::kCommFirst + 17;  // 20717 the tester kept sending
constexpr StringId kBadLength = ids::kCommFirst + 13;

// A tester gone silent is told alike on every road: that it stopped answering.
INSTANTIATE_TEST_SUITE_P(
    Roads, MisbehavingTester,
    testing::Values(
        MisbehaviourCase{"QuorvexSilent", kQuorvex, FaultAt(Kind::Mute, kQuorvexT2), kSilent, {"T1"}},
        // Silent from the listing on: the transfer's identification must not wait it out anew.
        MisbehaviourCase{"QuorvexSilentAfterTheListing", kQuorvex, MuteAfter("JFL,SITE,ALL"), kSilent, {}},
        MisbehaviourCase{"QuorvexHangUp", kQuorvex, FaultAt(Kind::HangUp, kQuorvexT2), kHungUp, {"T1"}},
        MisbehaviourCase{"QuorvexFlood", kQuorvex, FaultAt(Kind::Flood, kQuorvexT2), kFlooded, {"T1"}},
        MisbehaviourCase{"QuorvexEndless", kQuorvex, FaultAt(Kind::Endless, kQuorvexT2), kFlooded, {"T1"}},
        MisbehaviourCase{"TorVikProSilent", kTorVik, FaultAt(Kind::Mute, kTorVikA2), kSilent, {"A1"}},
        // Its last test unanswered was once taken as nothing to store: a success without it.
        MisbehaviourCase{"TorVikProSilentAtTheLastTest", kTorVik, FaultAt(Kind::Mute, kTorVikA3), kSilent, {"A1", "A2"}},
        MisbehaviourCase{"TorVikProHangUp", kTorVik, FaultAt(Kind::HangUp, kTorVikA2), kHungUp, {"A1"}},
        MisbehaviourCase{"TorVikProFlood", kTorVik, FaultAt(Kind::Flood, kTorVikA2), kFlooded, {"A1"}},
        MisbehaviourCase{"TorVikProEndless", kTorVik, FaultAt(Kind::Endless, kTorVikA2), kFlooded, {"A1"}},
        MisbehaviourCase{"ImageSilentAtItsLength", kImage, FaultAt(Kind::Mute, "SMS"), kSilent, {}},
        MisbehaviourCase{"ImageSilentInItsTransfer", kImage, FaultAt(Kind::Mute, "SYM", 1), kSilent, {}},
        MisbehaviourCase{"ImageHangUpInItsTransfer", kImage, FaultAt(Kind::HangUp, "SYM", 1), kHungUp, {}},
        MisbehaviourCase{"ImageFlood", kImage, FaultAt(Kind::Flood, "SMS"), kBadLength, {}},
        MisbehaviourCase{"ImageEndless", kImage, FaultAt(Kind::Endless, "SMS"), kFlooded, {}, {"IDN?"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The box of a failure in the language in use, as a contractor reads it: a transfer of the
// memory images that stops, hangs up or falls silent in each of the three images, and the text
// road's test transfer hung up or met by silence. The texts are written here by hand; the box
// is the only thing shown, and the log holds one block with the code the line gave.
struct ToldCase {
    const char* name;
    const char* scenario;
    SimFault fault;
    bool hungUp;  // else the tester stopped answering
    int stored;
};
struct ToldLanguage {
    const char* name;
    const char* file;
    CodePage codePage;  // of a database made under the language
    const char* stopped;
    const char* hungUp;
    const char* storedNone;
    const char* storedOne;
    const char* advice;
};
void PrintTo(const ToldCase& row, std::ostream* os) { *os << row.name; }
void PrintTo(const ToldLanguage& language, std::ostream* os) { *os << language.name; }

const ToldLanguage kToldLanguages[] = {
    {"English", "drvnenu.lng", CodePage::Cp1252, "The tester stopped answering.", "The tester hung up the line.", "No test was stored.",
     "1 test was stored before that; it is kept.",
     "Check that the tester is switched on and that its cable is plugged in firmly at both ends, then upload again: "
     "the tests already stored are skipped."},
    {"German", "drvndeu.lng", CodePage::Cp1252, "Das Messgerät antwortet nicht mehr.", "Das Messgerät hat die Verbindung getrennt.",
     "Es wurde kein Test gespeichert.", "1 Test wurde vorher gespeichert; er bleibt erhalten.",
     "Prüfen Sie, ob das Messgerät eingeschaltet und sein Kabel an beiden Enden fest eingesteckt ist, und "
     "übertragen Sie dann erneut: Bereits gespeicherte Tests werden übersprungen."},
    {"Japanese", "drvnjap.lng", CodePage::Cp932, "テスターが応答しなくなりました。", "テスターが回線を切断しました。",
     "保存したテストはありません。", "それまでに 1 件のテストを保存しました。このテストは残ります。",
     "テスターの電源が入っていて、ケーブルの両端がしっかり接続されていることを確認してから、"
     "もう一度アップロードしてください。保存済みのテストは飛ばされます。"},
};

class FailureInTheUsersLanguage
    : public FaultyTesterRoad,
      public testing::WithParamInterface<std::tuple<ToldCase, ToldLanguage>> {
protected:
    FailureInTheUsersLanguage()
        : FaultyTesterRoad(std::get<0>(GetParam()).scenario, std::get<1>(GetParam()).codePage)
    {
    }
    void SetUp() override
    {
        FaultyTesterRoad::SetUp();
        // A silent tester is given up after half the scaled deadline: the replies here are short.
        timing.replyDeadlineMs /= 2;
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/" + std::get<1>(GetParam()).file);
        ASSERT_TRUE(file.ok()) << file.status().message();
        for (const auto& [id, text] : file->Strings()) strings.texts[id] = text;
    }
};

TEST_P(FailureInTheUsersLanguage, IsOneBoxWithTheCauseTheTestsStoredAndWhatToDo)
{
    const auto& [row, language] = GetParam();
    UploadWith(row.fault);
    const std::string box = std::string(row.hungUp ? language.hungUp : language.stopped) + "\n\n" +
                            (row.stored == 0 ? language.storedNone : language.storedOne) + "\n\n" + language.advice;
    EXPECT_EQ(ui.told, Strings{box});
    const Strings blocks = LogBlocks();
    ASSERT_EQ(blocks.size(), 1u) << ReadFileText(dir.Path("korv.err"));
    const int code = row.hungUp ? comm::kHungUp : comm::kTimeout;
    EXPECT_NE(blocks[0].find("\t" + std::to_string(CommErrorId(code)) + "\t"), std::string::npos) << blocks[0];
    EXPECT_EQ(StoredFroms().size(), static_cast<std::size_t>(row.stored));
}

const ToldCase kToldCases[] = {
    {"TestImageStops", kImage, FaultAt(Kind::CutTransfer, "SYM", 1), false, 0},
    {"CableImageStops", kImage, FaultAt(Kind::CutTransfer, "SYC", 1), false, 0},
    {"CustomImageStops", kImage, FaultAt(Kind::CutTransfer, "SYCC", 1), false, 0},
    {"TestImageHangsUp", kImage, FaultAt(Kind::HangUp, "SYM", 1), true, 0},
    {"CableImageHangsUp", kImage, FaultAt(Kind::HangUp, "SYC", 1), true, 0},
    {"CustomImageHangsUp", kImage, FaultAt(Kind::HangUp, "SYCC", 1), true, 0},
    {"TestImageFallsSilent", kImage, FaultAt(Kind::Mute, "SYM", 1), false, 0},
    {"CableImageFallsSilent", kImage, FaultAt(Kind::Mute, "SYC", 1), false, 0},
    {"CustomImageFallsSilent", kImage, FaultAt(Kind::Mute, "SYCC", 1), false, 0},
    {"TextRoadHangsUp", kQuorvex, FaultAt(Kind::HangUp, kQuorvexT2), true, 1},
    {"TextRoadFallsSilent", kQuorvex, FaultAt(Kind::Mute, kQuorvexT2), false, 1},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailureInTheUsersLanguage,
                         testing::Combine(testing::ValuesIn(kToldCases), testing::ValuesIn(kToldLanguages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
