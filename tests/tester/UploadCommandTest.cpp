// The upload command against a real database folder, a fake job tree and grid, a scripted
// upload dialog and a scripted tester side: which road runs, in what order the driver is
// driven, what the user is told, and what happens to the tree, grid, stamp and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "seams/IUploadDialogs.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/DriverTable.h"
#include "tester/ReceivingJobs.h"
#include "tester/UploadCommand.h"

namespace {

class FakeUploadDialogs : public IUploadDialogs {
public:
    std::optional<UploadRequest> ShowUploadDialog(const std::string& preselectKey) override
    {
        shown.push_back(preselectKey);
        return answer;
    }
    void SetWaitCursor(bool on) override
    {
        waitCursor = on;
        if (on) ++waitShown;
    }

    std::optional<UploadRequest> answer;
    Strings shown;  // the preselected key of each showing
    bool waitCursor = false;
    int waitShown = 0;
};

// A user interface that also notes a message box shown under the wait cursor.
class CursorWatchingUi : public FakeUserInterface {
public:
    explicit CursorWatchingUi(const FakeUploadDialogs& dialogs) : m_dialogs(dialogs) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        if (m_dialogs.waitCursor) ++underWaitCursor;
        return FakeUserInterface::MessageBox(text, caption, flags);
    }
    int underWaitCursor = 0;

private:
    const FakeUploadDialogs& m_dialogs;
};

// Records every call in `log`, and answers as scripted; its drivers come from the real driver
// table, each road's driver scripted alike.
class ScriptedTesters : public IUploadTesters {
public:
    int IdentifyTester(TesterIdentity& identity) override
    {
        log.push_back("identify");
        identity = this->identity;
        identity.model = model;
        return model;
    }
    IProgress* CreateProgressDialog(std::uint32_t captionId) override
    {
        log.push_back("progress " + std::to_string(captionId));
        return nullptr;
    }
    void DestroyProgressDialog() override { log.push_back("progress gone"); }
    std::unique_ptr<IUploadDriver> DriverFor(const TesterIdentity& identity) override;
    void Wait(int ms) override { log.push_back("wait " + std::to_string(ms)); }

    int model = model::kQX2426;
    TesterIdentity identity{0, "QX2426", "SIM-7", "S-1001", "1.200 A) [S-1001]", ""};
    int listed = 3;
    int transferred = 3;
    bool unrecognised = false;
    int stored = 0;  // what the driver says it stored, told after a failure
    bool throws = false;
    // What the transfer does with the document; without it, it stores nothing and answers
    // `transferred`.
    std::function<int(const JobChoice&)> transfer;
    Strings log;
};

class ScriptedDriver : public IUploadDriver {
public:
    ScriptedDriver(ScriptedTesters& script, UploadSession session, std::string testerId)
        : m_script(script), m_session(session), m_testerId(std::move(testerId))
    {
    }
    UploadSession Session() const override { return m_session; }
    void BeginSession() override { m_script.log.push_back("begin"); }
    int ReadMemory(UploadMode mode) override
    {
        m_script.log.push_back("read " + std::to_string(mode));
        return m_script.listed;
    }
    int TransferAll(const JobChoice& receiving, UploadMode mode) override
    {
        if (m_session.byImage)
            m_script.log.push_back("image " + receiving.name + " " + m_testerId);
        else
            m_script.log.push_back("transfer " + receiving.name + " " + std::to_string(mode));
        if (m_script.throws) throw std::runtime_error("driver");
        return m_script.transfer ? m_script.transfer(receiving) : m_script.transferred;
    }
    void EndSession() override { m_script.log.push_back("end"); }
    bool UnrecognisedType() const override { return m_script.unrecognised; }
    int StoredCount() const override { return m_script.stored; }

private:
    ScriptedTesters& m_script;
    UploadSession m_session;
    std::string m_testerId;
};

std::unique_ptr<IUploadDriver> ScriptedTesters::DriverFor(const TesterIdentity& id)
{
    DriverMakers makers;
    auto maker = [this](UploadSession session) {
        return [this, session](const TesterIdentity& tester) {
            return std::make_unique<ScriptedDriver>(*this, session, tester.testerId);
        };
    };
    makers.quorvexText = maker({});
    makers.quorvexImage = maker({.byImage = true});
    makers.torVikPro = maker({.settleMs = 2500, .endsEverySession = true});
    return ::DriverFor(id, makers);
}

class UploadCommandTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The forms a failure's box is made of, so that their inserts show.
        strings.texts[ids::kCauseSentence] = "%1.";
        strings.texts[ids::kStoredNone] = "none stored";
        strings.texts[ids::kStoredOne] = "one stored";
        strings.texts[ids::kStoredMany] = "%1 stored";
        siteKey = MakeJob("Site", rootKey);
        tree.SetCurrentNode(NodeOf(siteKey));
        dialogs.answer = UploadRequest{{siteKey, "Site"}, kUploadPassed};
    }
    // The ids of the message boxes shown, as the fake string table spells them.
    Strings Shown() const
    {
        Strings out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }
    bool Stamped() const { return profile.values.count(theGlobals.m_DatabaseFolder) != 0; }

    std::string siteKey;
    FakeUploadDialogs dialogs;
    CursorWatchingUi ui{dialogs};  // hides the fixture's own
    ScopedGlobals cursorUi{{.userInterface = &ui}};
    ScriptedTesters testers;
    CUploadCommand command{theGlobals, doc, dialogs, testers};
};

TEST_F(UploadCommandTest, EnabledOnlyOnAJobOutsideTheWastebasket)
{
    EXPECT_TRUE(CUploadCommand::OnUpdateJobCommand(&tree));
    const std::string trashed = MakeJob("Old", wasteKey);
    for (const std::string& key : {wasteKey, trashed}) {
        tree.SetCurrentNode(NodeOf(key));
        EXPECT_FALSE(CUploadCommand::OnUpdateJobCommand(&tree)) << key;
    }
    tree.SetCurrentNode(nullptr);
    EXPECT_FALSE(CUploadCommand::OnUpdateJobCommand(&tree));
    EXPECT_FALSE(CUploadCommand::OnUpdateJobCommand(nullptr));
}

TEST_F(UploadCommandTest, WastebasketIsRefusedWithoutADialog)
{
    tree.SetCurrentNode(NodeOf(wasteKey));
    command.OnUpload();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(testers.log.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UploadCommandTest, CancelOrNoChosenJobEndsBeforeTheTester)
{
    for (std::optional<UploadRequest> answer : {std::optional<UploadRequest>{}, std::optional<UploadRequest>{UploadRequest{}}}) {
        dialogs.answer = answer;
        command.OnUpload();
        EXPECT_TRUE(testers.log.empty());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(Stamped());
        EXPECT_FALSE(dialogs.waitCursor);
    }
    EXPECT_EQ(dialogs.shown, (Strings{siteKey, siteKey})) << "the current job is preselected";
}

TEST_F(UploadCommandTest, WastebasketPickedInTheDialogEndsQuietly)
{
    dialogs.answer = UploadRequest{{wasteKey, "Wastebasket"}, kUploadAll};
    command.OnUpload();
    EXPECT_TRUE(testers.log.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(doc.TablesOpen()) << "the tables are reopened";
}

TEST_F(UploadCommandTest, NoUsableTesterShowsTheMessageAndStoresNothing)
{
    for (int model : {model::kNone, model::kQX2314, 20700}) {
        ui.messages.clear();
        testers.log.clear();
        testers.model = model;
        command.OnUpload();
        EXPECT_EQ(testers.log, Strings{"identify"}) << model;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "<225>");
        EXPECT_EQ(ui.messages[0].caption, "<224>");
        EXPECT_EQ(ui.messages[0].flags, mb::kOk);
        EXPECT_EQ(ui.underWaitCursor, 0);
        EXPECT_FALSE(Stamped());
        EXPECT_TRUE(doc.TablesOpen());
        EXPECT_FALSE(dialogs.waitCursor);
    }
}

// The identification knows more than "no tester": the port refused, or nobody answered on it.
TEST_F(UploadCommandTest, NoTesterShowsWhyWhenTheIdentificationKnows)
{
    testers.model = model::kNone;
    testers.identity.failure = "busy /dev/ttyUSB0";
    command.OnUpload();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "busy /dev/ttyUSB0");
    EXPECT_EQ(ui.messages[0].caption, "<224>");
    EXPECT_FALSE(Stamped());
}

TEST_F(UploadCommandTest, TextRoadRunsTheDriverAndTellsTheOutcome)
{
    struct Row {
        const char* what;
        int listed, transferred;
        bool unrecognised;
        Strings calls;  // after identify and the progress window
        Strings shown;
    };
    const Strings full = {"begin", "read 1", "transfer Site 1", "end"};
    const Row rows[] = {
        {"stored", 3, 3, false, full, {}},
        {"stored, unknown types listed", 3, 2, true, full, {"<520>"}},
        {"nothing on offer", 0, 0, false, {"begin", "read 1"}, {"<241>"}},
        // Failures that left no cause (a cancel) are told with what was stored.
        {"listing failed", -801, 0, false, {"begin", "read 1"}, {"<513>\n\nnone stored"}},
        {"transfer failed", 3, -1, true, full, {"<513>\n\nnone stored"}},
        {"all already stored", 3, 0, false, full, {"<241>"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ui.messages.clear();
        testers.log.clear();
        profile.values.clear();
        testers.listed = r.listed;
        testers.transferred = r.transferred;
        testers.unrecognised = r.unrecognised;
        command.OnUpload();
        Strings expected = {"identify", "progress 230"};
        expected.insert(expected.end(), r.calls.begin(), r.calls.end());
        expected.push_back("progress gone");
        EXPECT_EQ(testers.log, expected);
        EXPECT_EQ(Shown(), r.shown);
        for (const auto& m : ui.messages) EXPECT_EQ(m.flags, mb::kOk | mb::kIconInformation);
        EXPECT_EQ(ui.underWaitCursor, 0) << "the outcome is told with the ordinary cursor";
        EXPECT_TRUE(Stamped()) << "stamped also when nothing was stored";
        EXPECT_EQ(doc.Upload().GetUploadJobKey(), siteKey);
        EXPECT_TRUE(doc.TablesOpen());
        EXPECT_FALSE(dialogs.waitCursor);
    }
}

// Tests stored but not made safe (the disk filled up while the point was written): the user
// hears how many were stored, that they are not safe yet, and the cause in words.
TEST_F(UploadCommandTest, StoredTestsThatCouldNotBeMadeSafeAreToldSoWithTheCause)
{
    testers.transferred = 3;
    durability::InjectIoFailureFor(durability::kPointFileName, ENOSPC);
    command.OnUpload();
    durability::InjectIoFailureFor("");
    ASSERT_EQ(ui.lists.size(), 1u);
    const std::string& shown = ui.lists[0].second.at(0);
    EXPECT_TRUE(shown.starts_with("<" + std::to_string(ids::kUploadStoredNotDurable) + ">")) << shown;
    EXPECT_EQ(shown.find("<" + std::to_string(ids::kUploadFailed) + ">"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<" + std::to_string(ids::kCauseDiskFull) + ">"), std::string::npos) << shown;
    EXPECT_NE(shown.find(durability::kPointFileName), std::string::npos) << shown;
}

// The disk refuses a table's write at the upload's end (a full disk; room is made at once
// after): none of the tests is whole on the disk, and the user is told so once, with the cause.
// The reopen then takes out the test the disk did not take whole, without another word, and
// the folder goes on with a point naming every table.
TEST_F(UploadCommandTest, ATableTheDiskRefusedAtTheEndIsToldOnceAndItsTestTakenOut)
{
    testCommand.reset();  // as in the program, no command runs around the upload
    testers.transfer = [this](const JobChoice&) {
        Receive(siteKey);
        // As the tester's writer stores a test: unfinished, its own Status held for the sync.
        CTestRecord test = MakeTest(siteKey, "A01", "B01", "20240305", "10:15:00", "NE1234", "E");
        const std::string key = StoreUpload(test, 2, 2, "new", false);
        test[rec::TestStatus] = "P";
        doc.Tests().FinishTestWhenDurable(test, key);
        return key.empty() ? -1 : 1;
    };
    durability::InjectIoFailureFor("/Results.dbf", ENOSPC);
    command.OnUpload();
    durability::InjectIoFailureFor("");
    ASSERT_EQ(ui.told.size(), 1u) << ui.told.back();
    EXPECT_TRUE(ui.told[0].starts_with("<" + std::to_string(ids::kUploadNoneWhole) + ">")) << ui.told[0];
    EXPECT_NE(ui.told[0].find("<" + std::to_string(ids::kCauseDiskFull) + ">"), std::string::npos) << ui.told[0];
    EXPECT_TRUE(doc.TablesOpen());
    EXPECT_TRUE(TestsOf(siteKey).empty()) << "a test the disk did not take whole is left";
    const std::string point = ReadFileText(dir.Path(durability::kPointFileName));
    EXPECT_EQ(point.find("\n\t"), std::string::npos) << point;
    EXPECT_FALSE(MakeJob("After", siteKey).empty());
    EXPECT_EQ(ui.told.size(), 1u) << ui.told.back();
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(UploadCommandTest, TailShowsTheUploadNodeWithItsTests)
{
    tree.SetCurrentNode(NodeOf(rootKey));
    dialogs.answer = UploadRequest{{siteKey, "Site"}, kUploadAll};
    tree.SetUploadNode(NodeOf(siteKey));
    Receive(siteKey);
    ASSERT_FALSE(StoreUpload(MakeTest(siteKey, "A01", "B01")).empty());
    tree.SetCurrentNode(NodeOf(rootKey));
    const int refreshes = grid.refreshCalls;
    command.OnUpload();
    EXPECT_EQ(tree.GetCurrentNode(), NodeOf(siteKey)) << "the upload node is current again";
    EXPECT_EQ(NodeOf(siteKey)->picture, JobPicture::JobWithTests);
    EXPECT_GT(grid.refreshCalls, refreshes);
}

TEST_F(UploadCommandTest, ASessionThatEndsEveryTimeWaitsThenEndsAlsoAfterNothingOrABreak)
{
    testers.model = model::kTorVikPro;
    testers.identity.version = "3.10, X";
    struct Row {
        const char* what;
        int listed;
        bool throws;
        Strings calls;  // after identify and the progress window
        Strings shown;
    };
    const Row rows[] = {
        {"nothing on offer", 0, false, {"begin", "wait 2500", "read 1", "end"}, {"<241>"}},
        {"transfer broke off", 3, true, {"begin", "wait 2500", "read 1", "transfer Site 1", "end"},
         {"<407>.\n\nnone stored\n\n<31968>"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ui.messages.clear();
        testers.log.clear();
        profile.values.clear();
        testers.listed = r.listed;
        testers.throws = r.throws;
        command.OnUpload();
        Strings expected = {"identify", "progress 230"};
        expected.insert(expected.end(), r.calls.begin(), r.calls.end());
        expected.push_back("progress gone");
        EXPECT_EQ(testers.log, expected);
        EXPECT_EQ(Shown(), r.shown);
        EXPECT_TRUE(Stamped());
    }
}

// The memory-image road does the whole upload in one call and brings up no progress window
// of the command's own.
TEST_F(UploadCommandTest, ImageFirmwareTakesTheImageRoad)
{
    struct Row {
        int model;
        const char* version;
    };
    const Row rows[] = {{model::kQX2479, "1.310 B2"}, {model::kQX2731, "2.100 A"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        ui.messages.clear();
        testers.log.clear();
        testers.model = r.model;
        testers.identity.version = r.version;
        testers.transferred = 0;
        command.OnUpload();
        EXPECT_EQ(testers.log, (Strings{"identify", "image Site SIM-7"}));
        EXPECT_EQ(Shown(), Strings{"<241>"});
        EXPECT_TRUE(Stamped());
        EXPECT_TRUE(doc.TablesOpen());
    }
}

// A table that has given its last key refuses the next test with a message naming it; that is
// the one message of the upload, on either road, although the receiving job is left and
// nothing was stored. The next upload asks the table again, and is told again.
TEST_F(UploadCommandTest, ARefusalAtTheKeyLimitIsTheUploadsOnlyMessage)
{
    strings.texts[ids::kKeysUsedUp] = "no keys left in %1";
    ASSERT_FALSE(StoreUpload(MakeTest(siteKey, "A01", "B01"), 1, 1).empty());
    RenumberLastRow(doc.Tables().Get<UTests>(), "9999999");
    CDocumentUploadTarget target(doc);
    int floor = 0;
    // As a driver stores: into a job of the tester's under the receiving one, one test.
    testers.transfer = [&](const JobChoice& receiving) {
        CReceivingJobs jobs(theGlobals, target, receiving);
        std::string name = "Floor " + std::to_string(++floor);
        if (!jobs.Enter(name)) return -1;
        const bool stored = target.KeysLeftFor({.tests = 1});
        jobs.Finish();
        return stored ? 1 : 0;
    };
    const struct {
        int model;
        const char* version;
    } roads[] = {{model::kQX2426, "1.200 A) [S-1001]"}, {model::kQX2731, "2.100 A"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.version);
        testers.model = road.model;
        testers.identity.version = road.version;
        for (int upload = 1; upload <= 2; ++upload) {
            ui.messages.clear();
            command.OnUpload();
            EXPECT_EQ(Shown(), Strings{"no keys left in Tests"}) << "upload " << upload;
        }
    }
}

// A finding logged on the way of an upload that went well (a name no command can carry) goes to
// the log with it: the next upload's failure is told with its own cause.
TEST_F(UploadCommandTest, FindingsOfAnUploadThatWentWellAreLoggedNotLeftForTheNextFailure)
{
    testers.transfer = [](const JobChoice&) {
        theGlobals.m_ErrorList.Add(ids::kBadTesterName, "%s %d", "Quorvex", 1);
        return 3;
    };
    command.OnUpload();
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_NE(ReadFileText(dir.Path("korv.err")).find("<224>\n\t31001\t<31001> - Quorvex 1"), std::string::npos);

    testers.transfer = [](const JobChoice&) {
        theGlobals.m_ErrorList.Add(ids::kCommFirst + 16, "%s %d", "Quorvex", 2);
        return -1;
    };
    command.OnUpload();
    EXPECT_EQ(Shown(), Strings{"<20716>.\n\nnone stored\n\n<31964>"});
}

// An exception out of a driver is a failed upload, told and logged like any other, although
// the listing had offered tests.
TEST_F(UploadCommandTest, DriverExceptionIsToldAsAFailureAndTheRoadEnds)
{
    testers.throws = true;
    testers.stored = 1;
    command.OnUpload();
    EXPECT_EQ(Shown(), Strings{"<407>.\n\none stored\n\n<31968>"});
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_NE(ReadFileText(dir.Path("korv.err")).find("\t407\t<407> - TessaraDoc "), std::string::npos);
    EXPECT_TRUE(Stamped());
    EXPECT_EQ(testers.log.back(), "progress gone");
}

// A failed upload is one box on every road: the cause nearest the tester in words, the tests
// stored before it, and what to do about that cause; the entries, with their ids and sources,
// go to the log in one block, and the list is left empty.
TEST_F(UploadCommandTest, AFailureIsOneBoxNamingItsCauseWhatWasStoredAndWhatToDo)
{
    const StringId hungUp = ids::kCommFirst + 16, silent = ids::kCommFirst + 4, flooded = ids::kCommFirst + 17;
    struct Row {
        const char* what;
        int model;  // with the version, the road
        const char* version;
        StringId cause;
        int stored;
        std::string shown;
    };
    const Row rows[] = {
        {"hung up, text road", model::kQX2426, "1.200 A", hungUp, 2, "<20716>.\n\n2 stored\n\n<31964>"},
        {"silent, TORVIK PRO", model::kTorVikPro, "3.10, X", silent, 1, "<20704>.\n\none stored\n\n<31964>"},
        {"flooded, image road", model::kQX2731, "2.100 A", flooded, 0, "<20717>.\n\nnone stored\n\n<31965>"},
        {"no room for the images", model::kQX2731, "2.100 A", ids::kImageNoRoom, 0,
         "<31969>.\n\nnone stored\n\n<31967>"},
        {"a short listing", model::kQX2426, "1.200 A", ids::kListingShort, 0, "<31013>.\n\nnone stored\n\n<31968>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ui.messages.clear();
        std::filesystem::remove(dir.Path("korv.err"));
        testers.model = r.model;
        testers.identity.version = r.version;
        testers.stored = r.stored;
        // Each layer pushes its entry with the cause's id: the first is the one nearest the tester.
        testers.transfer = [&](const JobChoice&) {
            theGlobals.m_ErrorList.Add(r.cause, "%s %d", "Near", 1);
            theGlobals.m_ErrorList.Add(r.cause, "%s %d", "Far", 2);
            return -1;
        };
        command.OnUpload();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, r.shown);
        EXPECT_EQ(ui.messages[0].caption, "<224>");
        EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
        EXPECT_TRUE(ui.lists.empty()) << "no list dialog with the entries";
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
        const std::string log = ReadFileText(dir.Path("korv.err"));
        const std::string id = std::to_string(r.cause);
        EXPECT_NE(log.find("\t" + id + "\t<" + id + "> - Far 2\n\t" + id + "\t<" + id + "> - Near 1\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << "one block: the message on one line, then the entries";
    }
}

}  // namespace
