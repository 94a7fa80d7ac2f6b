// The application's start-up, shut-down and database roads, on real folders, with the windows
// and the user scripted. The tables it creates are judged by korvdb, which reads them apart
// from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/TessaraApp.h"
#include "backup/Backup.h"
#include "browse/TestGridState.h"
#include "browse/WastebasketCommands.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "platform/IniProfile.h"
#include "platform/RenamePlan.h"
#include "platform/StagedRestore.h"
#include "platform/xbase/File.h"
#include "support/FakeAppWindows.h"
#include "support/FakeGridPane.h"
#include "support/FakeMainFrame.h"
#include "support/FakeTtyClass.h"
#include "support/TreeStateDump.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "sim/PtyPair.h"
#include "sim/TesterSim.h"
#include "tester/PortInUse.h"
#include "tester/SerialDriver.h"
#include "tester/quorvex/Quorvex.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == sep) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// Start-up as the program runs it: the sequence, then its last step in the event loop.
CTessaraApp::StartResult Start(CTessaraApp& app)
{
    CTessaraApp::StartResult result = app.InitInstance({});
    if (result == CTessaraApp::StartResult::Run) app.OpenStartDatabase();
    return result;
}

std::string Korvdb(const std::string& args)
{
    std::string out;
    int rc = RunCommand(BinaryDir() + "/tools/korvdb " + args + " 2>&1", &out);
    EXPECT_EQ(rc, 0) << args << "\n" << out;
    return out;
}

// The Master rows as korvdb lists them: KeyNo, Parent, Name and Type of each.
std::vector<std::string> MasterRows(const std::string& folder)
{
    std::vector<std::string> rows;
    std::string dump = Korvdb("dump " + folder + " Master");
    for (const std::string& line : Split(dump, '\n')) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Split(line, '\t');
        if (f.size() < 6) continue;
        rows.push_back(f[0] + f[1] + " " + f[2] + " " + f[4] + " " + f[5]);
    }
    return rows;
}

class TessaraAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedCwd = fs::current_path();
        fs::create_directories(m_tmp.Path("start"));
        fs::current_path(m_tmp.Path("start"));
        int english = 0;
        ASSERT_TRUE(m_english.Load(english, nullptr));
    }
    void TearDown() override { fs::current_path(m_savedCwd); }

    CTessaraApp::Places Places() const
    {
        CTessaraApp::Places places;
        places.settingsFile = m_tmp.Path("config/korv.ini");
        places.lockFolder = m_tmp.Path("run/");
        places.dataFolder = BinaryDir() + "/share/korv/";
        places.logFolder = m_tmp.Path("log/");
        fs::create_directories(m_tmp.Path("run"));
        fs::create_directories(m_tmp.Path("log"));
        return places;
    }

    // A database folder made through File New of an app that ends at once.
    std::string MakeDatabase(const std::string& name)
    {
        FakeAppWindows windows;
        const std::string folder = m_tmp.Path(name);
        fs::create_directories(folder);
        CTessaraApp::Places places = Places();
        places.settingsFile = m_tmp.Path("maker.ini");
        places.lockFolder = m_tmp.Path("maker-run/");
        fs::create_directories(places.lockFolder);
        windows.newDatabaseAnswers.push_back(folder);
        CTessaraApp app(windows, places);
        EXPECT_EQ(Start(app), CTessaraApp::StartResult::Run);
        EXPECT_NE(app.GetDocument(), nullptr);
        return folder + "/";
    }

    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : m_ui.messages) texts.push_back(m.text);
        return texts;
    }

    TempFolder m_tmp;
    FakeUserInterface m_ui;
    CLanguageLibrary m_english{BinaryDir() + "/share/korv/"};
    // Roads tried without a start-up read their texts from the English library too.
    ScopedGlobals m_globals{{.strings = &m_english, .userInterface = &m_ui}};
    fs::path m_savedCwd;
};

TEST_F(TessaraAppTest, FirstStartWithoutSettingsCreatesTheDatabaseWithRootAndWastebasket)
{
    TodaySpan today;
    FakeAppWindows windows;
    const std::string data = m_tmp.Path("start/Data");
    windows.newDatabaseAnswers.push_back(data);
    m_ui.answers = {mb::kIdYes};  // create the missing folder
    {
        CTessaraApp app(windows, Places());
        ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
        today.End();
        EXPECT_TRUE(windows.frameMade);
        EXPECT_TRUE(windows.mainShown);
        EXPECT_EQ(windows.splashes, 1);
        ASSERT_EQ(windows.newDatabasePresets.size(), 1u);
        EXPECT_EQ(windows.newDatabasePresets[0], m_tmp.Path("start/Data"));
        ASSERT_NE(app.GetDocument(), nullptr);
        EXPECT_EQ(DumpTreeState(*windows.tree), "KORV [0000001] * +sel kids\n  Wastebasket [0000002]\n");
        EXPECT_EQ(app.RecentFiles(), std::vector<std::string>{data});
        EXPECT_EQ(windows.waitDepth, 0);
    }
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, data + "\n" + "This folder does not exist. Create it?");
    EXPECT_EQ(MasterRows(data), (std::vector<std::string>{"0000001 0000000 KORV R", "0000002 0000001 Wastebasket T"}));
    // Created and DateMod of the root job, stamped today.
    const std::string dump = Korvdb("dump " + data + " Master");
    const std::size_t name = dump.find("\tKORV\tR\t");
    ASSERT_NE(name, std::string::npos) << dump;
    const std::string created = dump.substr(name + 8, 8), modified = dump.substr(name + 17, 8);
    EXPECT_TRUE(today.Holds(created) && modified == created) << dump;
    EXPECT_EQ(Korvdb("check " + data), "ok\n");
    // Independent readers open every table where File New left it, memo files included.
    std::string peer;
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + SourceDir() + "/tests/database/peer_layout_check.py " + data + " " +
                             SourceDir() + "/tests/fixtures/database/folder_layout.txt Master=2 2>&1",
                         &peer),
              0)
        << peer;
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(TessaraAppTest, SecondStartIsRefusedWhileTheFirstHoldsTheLock)
{
    FakeAppWindows first, second;
    CTessaraApp running(first, Places());
    ASSERT_EQ(Start(running), CTessaraApp::StartResult::Run);  // File New cancelled
    m_ui.messages.clear();

    CTessaraApp refused(second, Places());
    EXPECT_EQ(Start(refused), CTessaraApp::StartResult::Fail);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "Running 2 KORV sessions is NOT allowed!");
    EXPECT_EQ(m_ui.messages[0].flags, mb::kOk);
    EXPECT_FALSE(second.frameMade);
    EXPECT_TRUE(second.newDatabasePresets.empty());
}

TEST_F(TessaraAppTest, LockIsFreeAgainOnceTheFirstHasEnded)
{
    FakeAppWindows first, second;
    { CTessaraApp ended(first, Places()); ASSERT_EQ(Start(ended), CTessaraApp::StartResult::Run); }
    CTessaraApp next(second, Places());
    EXPECT_EQ(Start(next), CTessaraApp::StartResult::Run);
}

TEST_F(TessaraAppTest, SettingsWrittenAtExitAreReadAtTheNextStart)
{
    const std::string db = MakeDatabase("jobs");
    {
        FakeAppWindows windows;
        windows.folderAnswers.push_back(db);
        CTessaraApp app(windows, Places());
        ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);  // File New cancelled
        // Nothing saved yet: the frame gets no rectangle, and fits itself to the screen.
        EXPECT_EQ(windows.rect, IntRect{});
        app.OnFileOpen();
        ASSERT_NE(app.GetDocument(), nullptr);
        app.Settings().m_nFontSize = 12;
        app.Settings().m_nUnits = UNITS_METERS;
        app.Operators()->Add("alpha");
        app.Settings().m_PrintSettings.PrinterDevice = "Office";
        app.Settings().m_PrintSettings.PaperSize = 9;
        windows.rect = {10, 20, 810, 620};  // the window was moved and sized
        app.ExitInstance();
    }
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    EXPECT_EQ(app.Settings().m_nFontSize, 12);
    EXPECT_EQ(app.Settings().m_nUnits, UNITS_METERS);
    EXPECT_EQ(app.Operators()->GetFirst(), "alpha");
    // Page setup's printer and paper are put on the application's printer.
    EXPECT_EQ(windows.printer.device, "Office");
    EXPECT_EQ(windows.printer.paper, 9);
    // Left and top are taken as 0 when read back; the size is kept.
    EXPECT_EQ(windows.rect, (IntRect{0, 0, 800, 600}));
    // The last database is reopened instead of File New.
    EXPECT_TRUE(windows.newDatabasePresets.empty());
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(theGlobals.m_DatabaseFolder, db);
    EXPECT_EQ(app.RecentFiles().front(), db.substr(0, db.size() - 1));
}

// The options dialog changes the two flags; "Age" goes back to the file as it was read, and
// reads back so at the next start.
TEST_F(TessaraAppTest, WastebasketOptionsKeepTheAgeThroughASaveAndALoad)
{
    const std::string db = MakeDatabase("jobs");
    fs::create_directories(m_tmp.Path("config"));
    WriteFileText(m_tmp.Path("config/korv.ini"), "[Wastebasket]\nDelete=0\nConfirm=1\nAge=12\n");
    {
        FakeAppWindows windows;
        windows.folderAnswers.push_back(db);
        CTessaraApp app(windows, Places());
        ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
        app.OnFileOpen();
        ASSERT_NE(windows.jobWindow, nullptr);
        windows.jobWindow->SetWastebasket(&app.Wastebasket());
        CTestGridState grid;
        CWastebasketCommands commands(theGlobals, *windows.tree, grid, *windows.treePane, *windows.jobWindow);
        commands.SetDialogs({{}, [](const WastebasketFlags&) { return WastebasketFlags{true, false}; }});
        commands.EditOptions();
        app.ExitInstance();
    }
    std::string out;
    ASSERT_EQ(RunCommand("python3 -c 'import configparser, sys\n"
                         "c = configparser.ConfigParser(interpolation=None)\n"
                         "c.read(sys.argv[1])\n"
                         "w = c[\"Wastebasket\"]\n"
                         "print(w[\"Delete\"], w[\"Confirm\"], w[\"Age\"], end=\"\")' " +
                             m_tmp.Path("config/korv.ini"),
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "1 0 12");
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    EXPECT_EQ(std::tuple(app.Wastebasket().m_bDeleteDirectly, app.Wastebasket().m_bConfirm, app.Wastebasket().m_nAge),
              std::tuple(true, false, 12));
}

TEST_F(TessaraAppTest, RecentEntryWhoseFolderIsGoneIsRemoved)
{
    const std::string db = MakeDatabase("kept");
    CIniProfile profile;
    profile.Set("Recent File List", "File1", m_tmp.Path("gone"));
    profile.Set("Recent File List", "File2", db.substr(0, db.size() - 1));
    ASSERT_TRUE(profile.WriteFile(m_tmp.Path("config/korv.ini")).ok());

    FakeAppWindows windows;
    m_ui.answers = {mb::kIdNo};  // do not pick another folder
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    EXPECT_EQ(app.GetDocument(), nullptr);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{m_tmp.Path("gone") + "\nThis folder does not exist. Choose another folder?"});
    ASSERT_EQ(m_ui.lists.size(), 1u);
    EXPECT_EQ(m_ui.lists[0].second, std::vector<std::string>{"The database could not be opened."});
    EXPECT_EQ(app.RecentFiles(), std::vector<std::string>{db.substr(0, db.size() - 1)});
    EXPECT_EQ(windows.recentShown, app.RecentFiles());
}

TEST_F(TessaraAppTest, FailedOpenDropsTheRecentEntryWhateverItsCase)
{
    const std::string db = MakeDatabase("Broken");
    fs::remove(db + "Tests.dbf");  // the document cannot open all ten tables
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    app.Settings().m_RecentFiles = {m_tmp.Path("BROKEN"), m_tmp.Path("other")};
    app.OpenDocumentFile(db);
    EXPECT_EQ(app.GetDocument(), nullptr);
    EXPECT_EQ(app.RecentFiles(), std::vector<std::string>{m_tmp.Path("other")});
}

// What the user is told names the files: a refused folder's message gives the file and the
// reason (and the folder is left as it was); a folder that opens with index files built anew
// lists them.
TEST_F(TessaraAppTest, OpeningTellsTheFilesRefusedOrBuiltAnew)
{
    const std::string db = MakeDatabase("told");
    const auto good = FolderSnapshot(db);
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool opens;
        std::vector<std::string> told;  // each in the dialog's line
    } cases[] = {
        {"memo file's next free block past its end",
         [&] {
             std::string memo = good.at("Tests.dbt");
             memo[3] = '\x40';
             WriteFileText(db + "Tests.dbt", memo);
         },
         false, {"The database could not be opened.", db + "Tests.dbt", "past the end"}},
        {"two index files missing",
         [&] { fs::remove(db + "Master1.NTX"), fs::remove(db + "Cable3.NTX"); },
         true, {"These index files were missing or damaged", "Master1.NTX\nCable3.NTX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, bytes] : good) WriteFileText(db + file, bytes);
        c.damage();
        const auto damaged = FolderSnapshot(db);
        FakeAppWindows windows;
        CTessaraApp::Places places = Places();
        places.lockFolder.clear();
        CTessaraApp app(windows, places);
        FakeUserInterface seen;  // the English texts, as the app has not started
        ScopedGlobals ui({.logFolder = m_tmp.Path("log/"), .strings = &m_english, .userInterface = &seen});
        app.OpenDatabaseFolder(db);
        EXPECT_EQ(app.GetDocument() != nullptr, c.opens);
        ASSERT_EQ(seen.lists.size(), 1u);
        for (const std::string& part : c.told)
            EXPECT_NE(seen.lists[0].second.at(0).find(part), std::string::npos) << seen.lists[0].second.at(0);
        if (!c.opens) {
            EXPECT_EQ(FolderSnapshot(db), damaged) << "a refused folder was changed";
        }
        app.CloseAllDocuments();
    }
}

TEST_F(TessaraAppTest, OpeningWithOrWithoutTrailingSlashGivesTheSameFolder)
{
    const std::string db = MakeDatabase("twice");
    for (const std::string& path : {db, db.substr(0, db.size() - 1), "  " + db + "  "}) {
        SCOPED_TRACE(path);
        FakeAppWindows windows;
        CTessaraApp::Places places = Places();
        places.lockFolder.clear();  // not started: no lock needed
        CTessaraApp app(windows, places);
        ASSERT_NE(app.OpenDocumentFile(path), nullptr);
        EXPECT_EQ(theGlobals.m_DatabaseFolder, db);
        EXPECT_EQ(app.RecentFiles(), std::vector<std::string>{db.substr(0, db.size() - 1)});
        EXPECT_EQ(fs::current_path().string() + "/", db);
    }
}

// Tables that did not open again after a command stay behind no job window once the user has
// given them up; tables closed for a while (a backup's) leave the document open.
TEST_F(TessaraAppTest, ADocumentWhoseTablesTheUserGaveUpIsClosedAfterTheCommand)
{
    const std::string db = MakeDatabase("given-up");
    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    CTessaraDoc* doc = app.OpenDocumentFile(db);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->CloseTables());
    app.CloseDocumentGivenUp();
    EXPECT_EQ(app.GetDocument(), doc);

    fs::remove(db + "Wiremap.dbf");
    m_ui.answers = {mb::kIdCancel};
    EXPECT_FALSE(doc->ReopenTablesUntilOpen(false));
    app.CloseDocumentGivenUp();
    EXPECT_EQ(app.GetDocument(), nullptr);
}

// Opening a folder whose index file another program wrote (no sync mark of ours) rebuilds it
// under the application's progress window; a folder this program closed opens without one.
TEST_F(TessaraAppTest, IndexFilesNotInStepAreRebuiltUnderAProgressWindow)
{
    const std::string db = MakeDatabase("foreign");
    for (bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "a file without our mark" : "as this program left it");
        if (foreign) {
            std::string ntx = ReadFileText(db + "Master1.NTX");
            ntx.replace(992, 32, std::string(32, '\0'));
            WriteFileText(db + "Master1.NTX", ntx);
        }
        FakeAppWindows windows;
        CTessaraApp::Places places = Places();
        places.lockFolder.clear();
        CTessaraApp app(windows, places);
        ASSERT_NE(app.OpenDocumentFile(db), nullptr);
        EXPECT_EQ(windows.progressCaptions, foreign ? std::vector<StringId>{ids::kRebuildingIndexes} : std::vector<StringId>{});
        EXPECT_EQ(windows.progressAlive, 0);
    }
}

// File New on folders that already hold something: what is asked and what is left.
struct FileNewCase {
    const char* name;
    std::vector<std::string> files;  // made in the folder first
    int answer;                      // to the one question asked
    const char* question;            // expected text; empty: no question
    bool created;                    // a new database is opened
};

constexpr const char* kReplaceQuestion =
    "This folder holds table or index files of a database but not all ten tables.\n\nCreating a new database here "
    "replaces those files. Go on?";

const FileNewCase kFileNewCases[] = {
    {"OtherFilesOnly", {"notes.txt", "tessara.log.keep"}, mb::kIdYes, "", true},
    {"TableFilesWithoutMasterDeclined", {"Tests.dbf", "notes.txt"}, mb::kIdNo,
     kReplaceQuestion, false},
    {"IndexFileInOtherCaseAccepted", {"master1.ntx"}, mb::kIdYes,
     kReplaceQuestion, true},
    // What a creation cut off before the staging's renames left: a Master table without the rest.
    {"HalfMadeDatabaseRecreated", {"MASTER.DBF", "Master.dbt", "Tests.dbf"}, mb::kIdYes, kReplaceQuestion, true},
    {"DatabaseDeclined",
     {"MASTER.DBF", "Master.dbt", "Tests.dbf", "Tests.dbt", "SubTests.dbf", "Wiremap.dbf", "Results.dbf", "Graph.dbf",
      "Customer.dbf", "Cable.dbf", "CblLimit.dbf", "CbleGrph.dbf"},
     mb::kIdNo, "This folder already holds a database.\n\nOpen it instead?", false},
};

class FileNewOnExistingFolder : public TessaraAppTest, public testing::WithParamInterface<FileNewCase> {};

TEST_P(FileNewOnExistingFolder, AsksBeforeReplacingAndKeepsOtherFiles)
{
    const FileNewCase& c = GetParam();
    const std::string folder = m_tmp.Path("target/");
    fs::create_directories(folder);
    for (const std::string& f : c.files) WriteFileText(folder + f, "keep me");
    WriteFileText(folder + "tessara.log", "old log");

    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    ScopedGlobals startFolder({.startFolder = m_tmp.Path("start/")});
    windows.newDatabaseAnswers.push_back(folder);
    m_ui.answers = {c.answer};
    app.OnFileNew();

    EXPECT_EQ(MessageTexts(), c.question[0] ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    EXPECT_EQ(app.GetDocument() != nullptr, c.created);
    for (const std::string& f : c.files) {
        const bool replaced = c.created && f != "notes.txt" && f != "tessara.log.keep";
        if (!replaced) {
            EXPECT_EQ(ReadFileText(folder + f), "keep me") << f;
        }
    }
    // Only the exact log file goes, and only when a database is created.
    EXPECT_EQ(fs::exists(folder + "tessara.log"), !c.created);
    if (c.created) {
        EXPECT_EQ(MasterRows(folder).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNewOnExistingFolder, testing::ValuesIn(kFileNewCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The tables are made in a staging folder and moved into place only when all exist: a creation
// that fails part way (the last table cannot be made) leaves nothing in the folder, and
// nothing that looks like a database.
TEST_F(TessaraAppTest, FileNewThatFailsPartWayLeavesTheFolderEmpty)
{
    const std::string folder = m_tmp.Path("target/");
    fs::create_directories(folder);
    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    windows.newDatabaseAnswers.push_back(folder);
    ScopedGlobals log({.logFolder = m_tmp.Path("log/")});
    durability::InjectIoFailureFor("CbleGrph.dbf");
    app.OnFileNew();
    EXPECT_EQ(app.GetDocument(), nullptr);
    EXPECT_EQ(FolderSnapshot(folder), (std::map<std::string, std::string>{}));
    ASSERT_EQ(m_ui.lists.size(), 1u);
    EXPECT_EQ(m_ui.lists[0].second.at(0).substr(0, 39), "The new database could not be created.\n");
}

TEST_F(TessaraAppTest, FileNewProposesDataUnderTheStartFolderThenTheLastDatabase)
{
    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    ScopedGlobals startFolder({.startFolder = m_tmp.Path("start/")});
    const std::string data = m_tmp.Path("start/Data");
    fs::create_directories(data);
    windows.newDatabaseAnswers = {data, std::nullopt};
    app.OnFileNew();
    ASSERT_NE(app.GetDocument(), nullptr);
    app.OnFileNew();
    EXPECT_EQ(windows.newDatabasePresets, (std::vector<std::string>{data, data + "/"}));
    // Confirming a File New closes the open database whatever follows; cancelling does not.
    EXPECT_NE(app.GetDocument(), nullptr);
}

TEST_F(TessaraAppTest, RelativeFolderIsTakenFromTheCurrentFolder)
{
    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    windows.newDatabaseAnswers = {"typed/db"};
    m_ui.answers = {mb::kIdYes};
    app.OnFileNew();
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(theGlobals.m_DatabaseFolder, m_tmp.Path("start/typed/db/"));
    EXPECT_EQ(MasterRows(m_tmp.Path("start/typed/db")).size(), 2u);
}

TEST_F(TessaraAppTest, StartForAutomationEndsWithoutOpeningAnything)
{
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    EXPECT_EQ(app.InitInstance({"/Automation"}), CTessaraApp::StartResult::EndSuccess);
    EXPECT_FALSE(windows.mainShown);
    EXPECT_TRUE(windows.newDatabasePresets.empty());
}

TEST_F(TessaraAppTest, SaveSettingsToggleWritesAtOnceAndOpeningSetsTheMark)
{
    const std::string db = MakeDatabase("toggle");
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    EXPECT_TRUE(app.OnSaveSettings(false));
    EXPECT_EQ(CIniProfile::ReadFile(m_tmp.Path("config/korv.ini")).value().GetString("Settings", "Save", ""), "On");
    windows.saveChecked = false;
    app.OpenDocumentFile(db);
    EXPECT_TRUE(windows.saveChecked);
    EXPECT_FALSE(app.OnSaveSettings(true));
    EXPECT_EQ(CIniProfile::ReadFile(m_tmp.Path("config/korv.ini")).value().GetString("Settings", "Save", ""), "Off");
}

// A link planted at the fresh names the settings file is written through: nothing goes through
// it, and the user is told once that the settings are not saved, with the cause, however many
// changes try again. A write that succeeds again lets a later failure be told.
TEST_F(TessaraAppTest, SettingsThatCannotBeWrittenBecauseOfALinkAreToldOnce)
{
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(app.InitInstance({}), CTessaraApp::StartResult::Run);
    const std::string settings = m_tmp.Path("config/korv.ini");
    fs::create_directories(m_tmp.Path("config"));
    TempFolder elsewhere;
    const std::string target = elsewhere.Path("theirs");
    WriteFileText(target, "theirs");
    // The names the next writes take: the same stem, the counter going on from this one.
    const std::string probe = durability::TempNameBeside(settings);
    const std::string stem = probe.substr(0, probe.rfind('-') + 1);
    const long next = std::stol(probe.substr(stem.size())) + 1;
    std::vector<std::string> planted;
    for (long n = next; n < next + 6; ++n) {
        planted.push_back(stem + std::to_string(n));
        ASSERT_EQ(::symlink(target.c_str(), planted.back().c_str()), 0);
    }
    m_ui.messages.clear();
    app.OnSaveSettings(false);
    app.OnSaveSettings(true);
    app.OnSaveSettings(false);
    ASSERT_EQ(m_ui.messages.size(), 1u) << "told once, not once a write";
    const std::string& told = m_ui.messages[0].text;
    EXPECT_NE(told.find(settings), std::string::npos) << told;
    EXPECT_NE(told.find(m_english.String(ids::kCauseLinkInPlace)), std::string::npos) << told;
    EXPECT_EQ(ReadFileText(target), "theirs");

    for (const std::string& link : planted) ::unlink(link.c_str());
    app.OnSaveSettings(true);
    EXPECT_EQ(CIniProfile::ReadFile(settings).value().GetString("Settings", "Save", ""), "Off");
    EXPECT_EQ(m_ui.messages.size(), 1u);
    const std::string again = durability::TempNameBeside(settings);
    ASSERT_EQ(::symlink(target.c_str(), (stem + std::to_string(std::stol(again.substr(stem.size())) + 1)).c_str()), 0);
    app.OnSaveSettings(false);
    EXPECT_EQ(m_ui.messages.size(), 2u);
}

// The backup and restore roads as their commands run them, with the main frame's notices
// delivered as the event loop would deliver them.
class BackupRoadTest : public TessaraAppTest {
protected:
    void StartOn(const std::string& name)
    {
        db = MakeDatabase(name);
        app = std::make_unique<CTessaraApp>(windows, Places());
        ASSERT_EQ(Start(*app), CTessaraApp::StartResult::Run);
        ASSERT_NE(app->OpenDocumentFile(db), nullptr);
        ASSERT_NE(app->GetBackup(), nullptr);
        frame.shown.clear();
    }
    void Backup()
    {
        app->GetBackup()->DoBackup(*app->GetDocument());
        ASSERT_FALSE(frame.backupNotices.empty());
        app->OnBackupDone(frame.backupNotices.back());
    }
    void Restore()
    {
        app->CloseAllDocuments();
        app->GetBackup()->DoRestore();
        ASSERT_FALSE(frame.restoreNotices.empty());
        const FakeMainFrame::RestoreNotice notice = frame.restoreNotices.back();
        app->OnRestoreDone(notice.succeeded, notice.reopen, notice.folder);
    }
    // Renames the root job, as an edit of the job would.
    void RenameRoot(const std::string& name)
    {
        CMasterRecord root{};
        root[rec::MasParent] = "0000000";
        root[rec::MasName] = name;
        root[rec::MasType] = "R";
        ASSERT_EQ(app->GetDocument()->Jobs().SaveJob(root, "0000001"), "0000001");
    }
    // The folder's "Last Backup" as Python's configparser reads it from the settings file.
    std::string LastBackup()
    {
        std::string out;
        EXPECT_EQ(RunCommand("python3 -c 'import configparser, sys\n"
                             "c = configparser.ConfigParser(interpolation=None)\n"
                             "c.read(sys.argv[1])\n"
                             "print(c.get(sys.argv[2], \"Last Backup\", fallback=\"\"), end=\"\")' " +
                                 m_tmp.Path("config/korv.ini") + " " + db,
                             &out),
                  0);
        return out;
    }

    FakeAppWindows windows;
    FakeMainFrame frame;
    ScopedGlobals withFrame{{.mainFrame = &frame}};
    std::unique_ptr<CTessaraApp> app;
    std::string db;
};

TEST_F(BackupRoadTest, RoundTripBringsTheChangedRowBackAndReopens)
{
    StartOn("round");
    const std::vector<std::string> rows = MasterRows(db);
    Backup();
    EXPECT_TRUE(app->GetDocument()->TablesOpen());
    EXPECT_EQ(frame.status, "<158>");
    EXPECT_TRUE(MessageTexts().empty());

    RenameRoot("Changed");
    ASSERT_NE(MasterRows(db), rows);
    Restore();
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_TRUE(app->GetDocument()->TablesOpen());
    // Each job clears the text of the one before; the reopened job window builds its tree under
    // the tree's own text (223) and puts the empty one back.
    EXPECT_EQ(frame.shown, (std::vector<std::string>{"", "<158>", "", "<223>", "", "<159>"}));
    EXPECT_TRUE(MessageTexts().empty());
    app->CloseAllDocuments();
    EXPECT_EQ(MasterRows(db), rows);
    EXPECT_EQ(Korvdb("check " + db), "ok\n");
}

// The identity of each index file: a rebuild writes a new file in its place.
std::map<std::string, ino_t> IndexFiles(const std::string& folder)
{
    std::map<std::string, ino_t> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".ntx") == 0 &&
            ::stat(entry.path().c_str(), &st) == 0)
            files[name] = st.st_ino;
    }
    return files;
}

TEST_F(BackupRoadTest, IndexesRestoredInStepWithTheirTablesAreUsedAsTheyAre)
{
    StartOn("instep");
    // As the window runs it: the files read through the progress's watch.
    app->GetBackup()->SetProgress([](const std::string&, std::uint64_t, std::uint64_t) { return true; });
    Backup();
    RenameRoot("Changed");
    app->CloseAllDocuments();
    app->GetBackup()->DoRestore();
    ASSERT_EQ(frame.restoreNotices.size(), 1u);
    ASSERT_TRUE(frame.restoreNotices[0].succeeded);
    const std::map<std::string, ino_t> restored = IndexFiles(db);
    ASSERT_EQ(restored.size(), 19u);

    app->OnRestoreDone(true, true, db);
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_EQ(IndexFiles(db), restored) << "an index file was rebuilt";
    EXPECT_EQ(frame.status, "<159>");
    EXPECT_FALSE(fs::exists(db + CStagedRestore::kFolderName)) << "the old files are gone once it opened";
    app->CloseAllDocuments();
    EXPECT_EQ(Korvdb("check " + db), "ok\n");
}

TEST_F(BackupRoadTest, ARestoredFolderThatDoesNotOpenIsPutBackAsItWas)
{
    StartOn("putback");
    Backup();
    RenameRoot("Changed");
    app->CloseAllDocuments();
    const std::vector<std::string> changed = MasterRows(db);
    const auto before = FolderSnapshot(db);
    app->GetBackup()->DoRestore();
    ASSERT_TRUE(frame.restoreNotices.at(0).succeeded);
    // What no check of the archive foresaw: the restored table fails as it is opened.
    fs::resize_file(db + "Tests.dbf", 10);
    frame.shown.clear();

    app->OnRestoreDone(true, true, db);
    ASSERT_EQ(m_ui.lists.size(), 1u);
    EXPECT_EQ(m_ui.lists[0].second.front().substr(0, m_ui.lists[0].second.front().find('\n')),
              "The restored database could not be opened. The database as it was before the restore has been put back.");
    ASSERT_NE(app->GetDocument(), nullptr) << "the user is left with a database open";
    EXPECT_TRUE(std::find(frame.shown.begin(), frame.shown.end(), "<159>") == frame.shown.end())
        << "no status text claims the restore finished";
    app->CloseAllDocuments();
    EXPECT_EQ(MasterRows(db), changed);
    auto after = FolderSnapshot(db);
    // Every file of the tables; their durable point, which the edit before the restore had
    // marked, went with the restore: the open of the tables put back records a settled one,
    // which proves no cut write.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(durability::ReadPoint(db).state, durability::PointState::Settled);
    EXPECT_EQ(after["Tests.dbf"], before.at("Tests.dbf"));
    EXPECT_EQ(after["Master.dbf"], before.at("Master.dbf"));
}

// A restore killed once its plan was written (`planned`) or while the archive was extracted;
// the next open finishes or undoes it and says so once, with the archive's date.
struct CutRestore {
    const char* name;
    bool planned;
    const char* told;
};
const CutRestore kCutRestores[] = {
    {"AfterItsPlan", true, "It has now been finished: the database is the one from the archive."},
    {"WhileExtracting", false, "It has been undone: the database is as it was before the restore."},
};

class BackupRoadCut : public BackupRoadTest, public testing::WithParamInterface<CutRestore> {};

TEST_P(BackupRoadCut, IsFinishedOrUndoneAtTheNextOpenAndTheUserToldOnce)
{
    StartOn("cut");
    Backup();
    app->CloseAllDocuments();
    if (GetParam().planned) {
        app->GetBackup()->DoRestore();  // the old files wait beside the new ones for the reopen
    } else {
        const std::string work = db + CStagedRestore::kFolderName + "/";
        fs::create_directories(work + "files");
        WriteFileText(work + "files/Master.dbf", "the first bytes of");
    }
    m_ui.messages.clear();

    // The process was killed here; the next one opens the folder.
    ASSERT_NE(app->OpenDocumentFile(db), nullptr) << testing::PrintToString(MessageTexts());
    std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(std::regex_search(texts[0], std::regex("^A restore from the backup archive of "
                                                       "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d was cut short\\. ")))
        << texts[0];
    EXPECT_NE(texts[0].find(GetParam().told), std::string::npos) << texts[0];
    EXPECT_FALSE(fs::exists(db + CStagedRestore::kFolderName));
    app->CloseAllDocuments();
    EXPECT_EQ(Korvdb("check " + db), "ok\n");
    m_ui.messages.clear();
    ASSERT_NE(app->OpenDocumentFile(db), nullptr);
    EXPECT_TRUE(MessageTexts().empty()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupRoadCut, testing::ValuesIn(kCutRestores),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BackupRoadTest, LastBackupIsStampedOnlyAfterABackupThatSucceeded)
{
    StartOn("stamped");
    fs::create_directory(db + "Backup.zip");  // in the way of the archive
    Backup();
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text.substr(0, m_ui.messages[0].text.find('\n')), "A database file could not be created");
    EXPECT_EQ(m_ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
    EXPECT_TRUE(app->GetDocument()->TablesOpen()) << "the tables come back whatever the result";
    EXPECT_EQ(frame.shown, std::vector<std::string>{""}) << "no status text claims it finished";
    EXPECT_EQ(LastBackup(), "");

    fs::remove(db + "Backup.zip");
    // The stamp is the clock's reading during the backup: between the readings around it.
    const std::time_t before = std::time(nullptr);
    Backup();
    const std::time_t after = std::time(nullptr);
    const std::string stamp = LastBackup();
    std::tm tm{};
    const char* end = strptime(stamp.c_str(), "%m/%d/%Y %H:%M:%S", &tm);
    ASSERT_TRUE(end && *end == '\0') << stamp;
    tm.tm_isdst = -1;
    const std::time_t stamped = std::mktime(&tm);
    EXPECT_GE(stamped, before) << stamp;
    EXPECT_LE(stamped, after) << stamp;
    EXPECT_EQ(stamp.size(), 19u) << "two-digit month, day, hour, minute and second";
}

TEST_F(BackupRoadTest, AReopenThatFailsAfterTheBackupIsReportedAndClosesTheDocument)
{
    StartOn("reopen");
    app->GetBackup()->DoBackup(*app->GetDocument());
    fs::resize_file(db + "Tests.dbf", 10);  // no table can be opened from that
    app->OnBackupDone(frame.backupNotices.back());
    ASSERT_EQ(m_ui.lists.size(), 1u);
    EXPECT_EQ(m_ui.lists[0].second.front().substr(0, m_ui.lists[0].second.front().find('\n')),
              "The database could not be opened.");
    EXPECT_EQ(app->GetDocument(), nullptr);
    EXPECT_EQ(windows.tree, nullptr) << "no job window is left over closed tables";
}

TEST_F(BackupRoadTest, AnInfoZipArchiveWithUpperCaseNamesRestoresOneFilePerTable)
{
    db = MakeDatabase("upper");
    const std::string source = m_tmp.Path("upper-source/");
    fs::create_directories(source);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(db)) {
        std::string upper = entry.path().filename().string();
        if (upper.starts_with(".")) continue;  // the program's own state, no table
        names.push_back(upper);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), source + upper);
    }
    // Named as Windows would have it too.
    ASSERT_EQ(RunCommand("cd " + source + " && zip -qX " + db + "BACKUP.ZIP *"), 0);
    names.push_back("BACKUP.ZIP");
    std::sort(names.begin(), names.end());

    app = std::make_unique<CTessaraApp>(windows, Places());
    ASSERT_EQ(Start(*app), CTessaraApp::StartResult::Run);
    ASSERT_NE(app->OpenDocumentFile(db), nullptr);
    const std::vector<std::string> rows = MasterRows(db);
    RenameRoot("Changed");
    Restore();
    EXPECT_TRUE(MessageTexts().empty());
    ASSERT_NE(app->GetDocument(), nullptr);
    app->CloseAllDocuments();
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(db))
        if (!entry.path().filename().string().starts_with(".")) after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names) << "each table file replaced under its own spelling";
    EXPECT_EQ(MasterRows(db), rows);
    EXPECT_EQ(Korvdb("check " + db), "ok\n");
}

TEST_F(BackupRoadTest, OpeningFinishesARestoreThatAKillCutShortAndRefusesADamagedOne)
{
    StartOn("killed");
    app->CloseAllDocuments();
    const std::vector<std::string> rows = MasterRows(db);
    // What a kill between two renames leaves: every table staged and the plan written.
    const std::string work = db + CStagedRestore::kFolderName + "/";
    fs::create_directories(work + "files");
    std::vector<PlannedRename> plan;
    for (const auto& entry : fs::directory_iterator(db)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        fs::copy_file(entry.path(), work + "files/" + name);
        const Result<FileSeal> seal = SealOf(work + "files/" + name);
        ASSERT_TRUE(seal.ok());
        plan.push_back({.staged = name, .target = name, .kept = "", .newSeal = *seal, .oldSeal = {}});
    }
    ASSERT_TRUE(WriteRenamePlan(work + "plan", plan).ok());
    ASSERT_NE(app->OpenDocumentFile(db), nullptr);
    RenameRoot("Changed");  // written after the backup was staged: the finished restore undoes it
    app->CloseAllDocuments();
    ASSERT_NE(MasterRows(db), rows);

    fs::create_directories(work + "files");
    for (const auto& entry : fs::directory_iterator(db))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), work + "files/" + entry.path().filename().string());
    WriteFileText(work + "plan", "korv-rename-plan 1\nMaster.dbf\n");
    EXPECT_EQ(app->OpenDocumentFile(db), nullptr) << "a half-restored folder is never opened";
    ASSERT_EQ(m_ui.lists.size(), 1u);
    EXPECT_EQ(m_ui.lists[0].second.front().substr(0, m_ui.lists[0].second.front().find('\n')),
              "The backup or restore could not be completed.");
    fs::remove_all(work);
    ASSERT_NE(app->OpenDocumentFile(db), nullptr);
    app->CloseAllDocuments();
    EXPECT_NE(MasterRows(db), rows);
}

TEST_F(TessaraAppTest, LanguageSwitchReloadsMenusAndTheOpenDatabasesTexts)
{
    const std::string db = MakeDatabase("lingo");
    FakeAppWindows windows;
    CTessaraApp app(windows, Places());
    ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);
    app.OnLanguage(2);
    EXPECT_EQ(app.Settings().m_nLanguage, 2);
    EXPECT_EQ(app.Language().FileName(), "drvndeu.lng");
    EXPECT_EQ(windows.menuResets, 1);

    FakeGridPane grid;
    ASSERT_NE(app.OpenDocumentFile(db), nullptr);
    ASSERT_NE(windows.jobWindow, nullptr);
    windows.jobWindow->SetGridPane(&grid);
    app.OnLanguage(0);
    EXPECT_EQ(grid.refreshCalls, 1);
    EXPECT_EQ(windows.menuResets, 2);
    windows.jobWindow->SetGridPane(nullptr);
}

TEST_F(TessaraAppTest, SharedProgressWindowIsReplacedAndDestroyed)
{
    FakeAppWindows windows;
    CTessaraApp::Places places = Places();
    places.lockFolder.clear();
    CTessaraApp app(windows, places);
    EXPECT_EQ(app.GetProgressDialog(), nullptr);
    ASSERT_TRUE(app.CreateProgressDialog(226));
    ASSERT_TRUE(app.CreateProgressDialog(226));
    EXPECT_EQ(windows.progressAlive, 1);  // the first went when the second was made
    EXPECT_NE(app.GetProgressDialog(), nullptr);
    app.DestroyProgressDialog();
    EXPECT_EQ(windows.progressAlive, 0);
    EXPECT_EQ(app.GetProgressDialog(), nullptr);
}

// A laptop's first start: its built-in ports are placeholders (here their nodes would even
// open), its only serial device a USB adapter with the tester on it. No port is chosen, and
// none is written at exit, however long the run: the port in use is the adapter, where the
// tester object identifies with no database open.
TEST_F(TessaraAppTest, FirstStartChoosesNoPortAndIdentifiesOnTheAdapterWithoutADatabase)
{
    CTesterSim sim;
    ASSERT_TRUE(sim.Ok());
    sim.m_identity = "DRAVONE QX2426 SIM-7 (1.200 A) [S-1001]";
    sim.m_line = {9600, 0, 8, 'N', 1};  // an empty saved baud is the first rate
    sim.Start();
    FakeTtyClass sys;
    TempFolder dev;
    PtyPair placeholder;
    ASSERT_TRUE(placeholder.Ok());
    CIniProfile profile;
    for (int n = 0; n < 4; ++n) {
        const std::string name = "ttyS" + std::to_string(n);
        sys.BuiltIn(name, false);
        fs::create_symlink(placeholder.SlavePath(), dev.Path(name));
        // The settings' default devices, in the machine's device folder.
        profile.Set("SerialPort", "COM" + std::to_string(n + 1), dev.Path(name));
    }
    sys.FtdiAdapter("ttyUSB0", "pci0/usb1/1-1");
    fs::create_symlink(sim.DevicePath(), dev.Path("ttyUSB0"));
    ASSERT_TRUE(profile.WriteFile(m_tmp.Path("config/korv.ini")).ok());

    {
        FakeAppWindows windows;
        CTessaraApp::Places places = Places();
        places.serialDevices = [&] { return ListSerialDevices(sys.ClassFolder(), dev.Path()); };
        CTessaraApp app(windows, places);
        ASSERT_EQ(Start(app), CTessaraApp::StartResult::Run);  // File New cancelled
        ASSERT_EQ(app.GetDocument(), nullptr);
        EXPECT_EQ(app.Settings().m_Serial.m_strPort, "");
        EXPECT_EQ(app.Settings().m_Serial.m_strBaud, "9600");
        ASSERT_NE(app.Instrument(), nullptr);
        EXPECT_EQ(app.Instrument()->GetSerialDriver(), app.SerialDriver());
        const std::optional<int> port = PortInUse(app.Settings().m_Serial.m_strPort, *app.SerialDriver());
        ASSERT_EQ(port, 4) << "COM5, the adapter";
        std::string name, id, serial, version;
        EXPECT_EQ(app.Instrument()->Identify(9600, *port, name, id, serial, version), model::kQX2426);
        EXPECT_EQ(id, "SIM-7");
        sim.Stop();
    }
    Result<CIniProfile> saved = CIniProfile::ReadFile(m_tmp.Path("config/korv.ini"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->Get("SerialPort", "Port"), "");
}

}  // namespace
