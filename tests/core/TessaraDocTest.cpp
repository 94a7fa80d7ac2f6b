// The document itself: its tables opened and closed together, the pane forwarders, the title,
// the print scope, the stamp, and the lookups the grid and the reports share.
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ReportScope.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "platform/xbase/File.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"
#include "support/ScopedGlobals.h"

namespace {

int DocEntries()
{
    int n = 0;
    for (const CError& e : theGlobals.m_ErrorList.Entries()) n += e.GetText().find("TessaraDoc") != std::string::npos;
    return n;
}

}  // namespace

TEST_F(DocumentTest, OpenOfAFolderMissingTablesTriesEveryTableAndLeavesNoneOpen)
{
    ASSERT_TRUE(doc.CloseTables());
    std::filesystem::remove(dir.Path("Wiremap.dbf"));
    std::filesystem::remove(dir.Path("CbleGrph.dbf"));  // the last one opened
    theGlobals.m_ErrorList.DeleteAll();
    CTessaraDoc second;
    EXPECT_FALSE(second.OpenTables());
    EXPECT_FALSE(second.TablesOpen());
    EXPECT_EQ(DocEntries(), 2);  // one entry of the document's own for each table
    // Those that opened are closed again without writing: a refused folder stays as it was.
    for (CSchemaTable* table : {static_cast<CSchemaTable*>(&second.Tables().Get<UMaster>()),
                                static_cast<CSchemaTable*>(&second.Tables().Get<UResults>())})
        EXPECT_FALSE(table->IsOpen()) << table->Name();
}

TEST_F(DocumentTest, OpenOfAnEmptyFolderSucceeds)
{
    TempFolder empty;
    ASSERT_EQ(CreateEmptyTables(empty.Path()), 0u);
    ScopedGlobals emptyFolder({.databaseFolder = empty.Path()});
    CTessaraDoc other;
    EXPECT_TRUE(other.OnNewDocument());
    EXPECT_EQ(other.Views().GetTitle(), empty.Path());
    EXPECT_FALSE(other.IsModified());
    EXPECT_TRUE(other.CloseTables());
}

TEST_F(DocumentTest, ReopenKeepsEveryRowAndTheIndexesAgree)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    ASSERT_FALSE(StoreUpload(MakeTest(job, "A1", "B1")).empty());
    ASSERT_TRUE(doc.ReopenTables());
    EXPECT_EQ(doc.Jobs().GetJobType(job), "C");
    EXPECT_EQ(doc.Jobs().CountJobTests(job), 1);
    EXPECT_EQ(CheckFolder(), "");
}

// An index file whose sync mark does not match its table (as a process stopped before its flush
// leaves it) is rebuilt at open, under a progress window that names the table; a folder closed
// cleanly opens without one.
TEST_F(DocumentTest, IndexFilesNotInStepAreRebuiltAtOpenUnderAProgressWindow)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    for (const char* from : {"A1", "A2", "A3"}) ASSERT_FALSE(StoreUpload(MakeTest(job, from, "B1")).empty());
    ASSERT_TRUE(doc.CloseTables());
    std::string ntx = ReadFileText(dir.Path("Tests1.NTX"));
    ntx[992] = '\0';  // the sync mark, wiped as before a change
    WriteFileText(dir.Path("Tests1.NTX"), ntx);

    ASSERT_TRUE(doc.OpenTables());
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].caption, ids::kRebuildingIndexes);
    EXPECT_EQ(host.progress[0].messages, std::vector<std::string>{"Tests"});
    EXPECT_FALSE(host.progress[0].alive);
    EXPECT_EQ(doc.Jobs().CountJobTests(job), 3);
    ASSERT_TRUE(doc.ReopenTables());
    EXPECT_EQ(host.progress.size(), 1u) << "rebuilt once, trusted from then on";
    EXPECT_EQ(CheckFolder(), "");
}

// The process dies at one write of a flush after another (the first failed write ends the
// flush, and the child ends there): whatever the flush had written, no sub-test, wiremap or
// result shows without its test, which the next test, given the same key, would take for its own.
TEST(FlushCutShort, NoRowIsLeftWithoutItsOwner)
{
    bool completed = false;
    for (int cut = 1; !completed && cut < 200; ++cut) {
        SCOPED_TRACE("the flush dies at its write " + std::to_string(cut));
        DocumentFolder f;
        const std::string job = f.MakeJob("Floor 1", f.rootKey);
        f.Receive(job);
        ASSERT_FALSE(f.StoreUpload(DocumentFolder::MakeTest(job, "A1", "B1")).empty());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool stored = !f.StoreUpload(DocumentFolder::MakeTest(job, "A2", "B2"), 3, 2, "new", false).empty();
            durability::InjectIoFailure(cut);
            ::_exit(stored && f.doc.Durability().FlushTables() ? 0 : 9);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        completed = WEXITSTATUS(status) == 0;
        std::set<std::string> tests, subTests;
        for (const DumpedRow& row : f.LiveRows("Tests")) tests.insert(row.fields.at("KeyNo"));
        for (const DumpedRow& row : f.LiveRows("SubTests")) {
            subTests.insert(row.fields.at("KeyNo"));
            EXPECT_TRUE(tests.count(row.fields.at("Parent"))) << "sub-test " << row.fields.at("KeyNo");
        }
        for (const DumpedRow& row : f.LiveRows("Wiremap")) EXPECT_TRUE(tests.count(row.fields.at("Parent")));
        for (const DumpedRow& row : f.LiveRows("Results")) EXPECT_TRUE(subTests.count(row.fields.at("Parent")));
        EXPECT_EQ(tests.size(), completed ? 2u : tests.size());
        // korvdb reads and changes nothing: the index files the cut flush left out of step are
        // built anew by the program's next open, after which all agree.
        ASSERT_TRUE(f.doc.OpenTables());
        EXPECT_EQ(f.CheckFolder(), "");
    }
    EXPECT_TRUE(completed) << "the flush never completed";
}

// A file whose sync failed, closed before it: the failure is told by its own done point, and the
// next operation's done point syncs the file again and calls its own work done.
TEST_F(DocumentTest, AFailedSyncOfAClosedFileIsToldOnceAndSyncedAgainByTheNextOperation)
{
    Receive(rootKey);
    ASSERT_FALSE(StoreUpload(MakeTest(rootKey, "A01", "B01")).empty());
    ASSERT_TRUE(doc.CloseTables());
    durability::InjectIoFailureFor("/Results.dbf");
    EXPECT_FALSE(doc.Durability().MakeDurable());
    durability::InjectIoFailureFor("");
    ASSERT_TRUE(doc.OpenTables());
    Receive(rootKey);
    ASSERT_FALSE(StoreUpload(MakeTest(rootKey, "A02", "B02", "20240305", "10:16:00")).empty());
    EXPECT_TRUE(doc.Durability().MakeDurable()) << "the next operation failed for a failure already told";
    EXPECT_FALSE(durability::Pending());
}

// A close that fails lets go of the tables all the same: they count as closed, and the point
// recorded when the command ends is never one over closed tables (naming no file, no row).
TEST_F(DocumentTest, AFailedCloseLeavesTheTablesClosedAndNoPointOverThem)
{
    Receive(rootKey);
    ASSERT_FALSE(StoreUpload(MakeTest(rootKey, "A01", "B01"), 2, 2, "new", false).empty());
    durability::InjectIoFailure(1, durability::kEveryLater, ENOSPC);
    EXPECT_FALSE(doc.CloseTables());
    durability::InjectIoFailure(0);
    EXPECT_FALSE(doc.TablesOpen());
    testCommand.reset();
    const std::string point = ReadFileText(dir.Path(durability::kPointFileName));
    EXPECT_NE(point.find("\nMaster.dbf\t"), std::string::npos) << point;
    EXPECT_EQ(point.find("\n\t"), std::string::npos) << "a line naming no table\n" << point;
    theGlobals.m_ErrorList.DeleteAll();
}

namespace {

// A user who, asked to retry, mends the cause first (when told how).
class MendingUi : public FakeUserInterface {
public:
    std::function<void()> mend;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        if ((flags & mb::kButtonMask) == mb::kRetryCancel && mend) mend();
        return FakeUserInterface::MessageBox(text, caption, flags);
    }
};

}  // namespace

// Tables that do not open again are never taken for open: the user is asked to mend the cause
// and retry, or to give up (the application then closes the folder). The question names the
// cause unless the command told it just before.
TEST_F(DocumentTest, AReopenThatFailsAsksToRetryUntilTheTablesOpenOrTheUserGivesUp)
{
    struct Row {
        const char* what;
        bool causeTold;
        int answer;
        bool opened;
    };
    const Row rows[] = {{"mended, retried", false, mb::kIdRetry, true},
                        {"cause told before, mended, retried", true, mb::kIdRetry, true},
                        {"given up", false, mb::kIdCancel, false}};
    const std::string wiremap = dir.Path("Wiremap.dbf");
    const std::string kept = ReadFileText(wiremap);
    testCommand.reset();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MendingUi user;
        ScopedGlobals asking({.userInterface = &user});
        user.answers = {r.answer};
        user.mend = [&] { WriteFileText(wiremap, kept); };
        std::filesystem::remove(wiremap);
        EXPECT_EQ(doc.ReopenTablesUntilOpen(r.causeTold), r.opened);
        EXPECT_EQ(doc.TablesOpen(), r.opened);
        EXPECT_EQ(doc.GivenUp(), !r.opened);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.messages[0].text.starts_with("<" + std::to_string(ids::kReopenFailed) + ">"));
        EXPECT_EQ(user.messages[0].text.find("Wiremap.dbf") != std::string::npos, !r.causeTold) << user.messages[0].text;
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "left to be shown with the next failure";
    }
}

// A sync that failed in one folder (a stick pulled out) belongs to it: the next folder opened
// fails no command for it, and names none of the first folder's files.
TEST(DocumentFolders, AFailedSyncInOneFolderFailsNoCommandOfTheNextOneOpened)
{
    std::string firstFolder;
    {
        DocumentFolder first;
        firstFolder = first.dir.Path();
        first.testCommand.reset();
        first.Receive(first.rootKey);
        CTessaraDoc::CCommand upload(first.doc);
        ASSERT_FALSE(first.StoreUpload(DocumentFolder::MakeTest(first.rootKey, "A01", "B01")).empty());
        durability::InjectIoFailureFor("/Results.dbf");
        EXPECT_FALSE(upload.Done());
    }
    DocumentFolder next;
    next.testCommand.reset();
    next.MakeJob("Floor 1", next.rootKey);
    EXPECT_EQ(next.Reports(), std::vector<std::string>{});
    for (const CError& e : theGlobals.m_ErrorList.Entries())
        EXPECT_EQ(e.GetText().find(firstFolder), std::string::npos) << e.GetText();
    EXPECT_FALSE(durability::Pending());
}

TEST_F(DocumentTest, JobTypeOfRootWastebasketAndMissingKey)
{
    EXPECT_EQ(doc.Jobs().GetJobType(rootKey), "R");
    EXPECT_EQ(doc.Jobs().GetJobType(wasteKey), "T");
    EXPECT_EQ(doc.Jobs().GetJobType("0000099"), " ");
    EXPECT_EQ(doc.Jobs().GetJobType(""), " ");
}

TEST_F(DocumentTest, ForwardersWithoutPanesAnswerOne)
{
    CTessaraDoc bare;
    bare.Views().SetTestCount(7);
    EXPECT_EQ(bare.Views().RefreshGrid(), 1);
    EXPECT_EQ(bare.Views().GetTestCount(), 7);
    EXPECT_EQ(bare.Views().RebuildTree(), 1);
    std::string key = "x";
    EXPECT_FALSE(bare.Views().GetCurrentJobKey(key));
    EXPECT_EQ(key, "");
    EXPECT_FALSE(bare.Views().GetCurrentTestKey(key));
}

// A job written behind the tree's back is shown after a rebuild; the current job stays.
TEST_F(DocumentTest, RebuildTreeShowsJobsWrittenSinceAndKeepsTheCurrentJob)
{
    CMasterRecord later{};
    later[rec::MasParent] = rootKey;
    later[rec::MasName] = "Later";
    later[rec::MasType] = "C";
    const std::string laterKey = doc.Jobs().SaveJob(later, "");
    tree.SetCurrentNode(NodeOf(wasteKey));
    ASSERT_EQ(NodeOf(laterKey), nullptr);
    EXPECT_EQ(doc.Views().RebuildTree(), 0);
    EXPECT_NE(NodeOf(laterKey), nullptr);
    EXPECT_EQ(tree.GetCurrentNode(), NodeOf(wasteKey));
}

TEST_F(DocumentTest, TitleWhileSorted)
{
    struct Case {
        bool sorted;
        std::string header;
        std::string title;
    } cases[] = {
        {false, "From", dir.Path()},
        {true, "From", dir.Path() + "<440> : From"},
        {true, "", dir.Path() + "<440>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        doc.Views().UpdateTitle(c.sorted, c.header);
        EXPECT_EQ(doc.Views().GetTitle(), c.title);
    }
}

TEST_F(DocumentTest, ReportScopeIsTheSelectedRowsOrAll)
{
    ShowInGrid({"0000004", "0000007", "0000009"});
    CReportScope scope(doc);
    EXPECT_FALSE(scope.Contains("0000007")) << "nothing selected and not all tests";
    EXPECT_EQ(scope.TestCount(), 0);
    for (int row : {0, 2}) gridState.SelectRow(row, true);
    scope.TakeGridSelection();
    EXPECT_TRUE(scope.Contains("0000009"));
    EXPECT_FALSE(scope.Contains("0000007"));
    EXPECT_EQ(scope.TestCount(), 2);
    scope.SetWholeJob(true);
    doc.Views().SetTestCount(3);
    EXPECT_TRUE(scope.Contains("0000007"));
    EXPECT_EQ(scope.TestCount(), 3);
    gridState.ClearSelection();
    scope.TakeGridSelection();
    scope.SetWholeJob(false);
    EXPECT_FALSE(scope.Contains("0000009"));
}

// The scope holds the tests selected when the command began: a grid sorted while the preview
// is open moves rows, not the tests that print.
TEST_F(DocumentTest, ASelectionScopeKeepsItsTestsWhenTheGridIsSortedAfter)
{
    ShowInGrid({"0000004", "0000007", "0000009"});
    CReportScope scope(doc);
    for (int row : {0, 2}) gridState.SelectRow(row, true);
    scope.TakeGridSelection();
    gridState.Reorder({1, 0, 2});
    EXPECT_TRUE(scope.Contains("0000004"));
    EXPECT_TRUE(scope.Contains("0000009"));
    EXPECT_FALSE(scope.Contains("0000007"));
}

TEST_F(DocumentTest, StampWritesLastModifiedIntoTheFoldersSection)
{
    EXPECT_TRUE(doc.StampLastModified());
    EXPECT_TRUE(doc.IsModified());
    const std::string stamp = profile.values[dir.Path()]["Last Modified"];
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"))) << stamp;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    profile.fail = true;
    EXPECT_FALSE(doc.StampLastModified());
}

TEST_F(DocumentTest, TypeAndSubTestNamesOfCodes)
{
    struct Case {
        const char* code;
        std::string type;
        std::string sub;
    } cases[] = {
        {"AU", "<207>", "<207>"}, {"W", "<405>", "<3>"}, {"L", "<208>", "Length"}, {"FI", "<563>", "<22>"},
        {"PN", "<464>", "<20>"},  {"au", "<219>", "<219>"},  // codes compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(doc.Tests().GetTestTypeName(c.code), c.type);
        EXPECT_EQ(doc.Tests().GetSubTestName(c.code), c.sub);
    }
}

TEST_F(DocumentTest, TypeNameOfAnUnknownCodeIsTheFirstSubTestOfTheCurrentTest)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    const std::string test = StoreUpload(MakeTest(job, "A1", "B1"), 2, 0);
    CTestRecord current{};
    ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(current, test));  // the Tests table stands on it
    EXPECT_EQ(doc.Tests().GetTestTypeName("ZZ"), "Sub0-new");
}

TEST_F(DocumentTest, TestLengthIsTheSmallestLengthValue)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    const std::string noLength = StoreUpload(MakeTest(job, "A1", "B1"));
    EXPECT_EQ(doc.Tests().GetTestLength(noLength), -1.0);

    const std::string test = StoreUpload(MakeTest(job, "A2", "B2"), 0, 0);
    CSubTestRecord sub{};
    sub[rec::SubParent] = test;
    sub[rec::SubName] = "Length";
    const std::string subKey = doc.Tests().SaveSubTest(sub, "");
    for (const char* value : {"12.5", "9.75"}) {
        CResultRecord row{};
        row[rec::ResParent] = subKey;
        row[rec::ResColData1] = value;
        ASSERT_TRUE(doc.Tests().AddResults(row));
    }
    ScopedLocale comma(kCommaLocale);  // a German desktop still reads "9.75"
    EXPECT_EQ(doc.Tests().GetTestLength(test), 9.75);
}

TEST_F(DocumentTest, CountAndPresenceOfAJobsTests)
{
    const std::string job = MakeJob("Floor 1", rootKey), other = MakeJob("Floor 2", rootKey);
    Receive(job);
    for (const char* from : {"A1", "A2", "A3"}) StoreUpload(MakeTest(job, from, "B"));
    Receive(other);
    StoreUpload(MakeTest(other, "A9", "B"));
    EXPECT_EQ(doc.Jobs().CountJobTests(job), 3);
    EXPECT_EQ(doc.Jobs().CountJobTests(other), 1);
    EXPECT_EQ(doc.Jobs().CountJobTests(rootKey), 0);
    EXPECT_TRUE(doc.Jobs().JobHasTests(job));
    EXPECT_FALSE(doc.Jobs().JobHasTests(rootKey));
}

// The grid reads a cable's name once a listing: renamed between two listings, the second shows
// the new name; a key that names no cable has none.
TEST_F(DocumentTest, AListingShowsACablesNameAsItIsThen)
{
    CCableRecord cable{};
    cable[rec::CabName] = "Cat 6 Channel";
    const std::string key = doc.Tests().SaveCable(cable, "");
    ASSERT_FALSE(key.empty());
    std::string name;
    for (const char* now : {"Cat 6 Channel", "Cat 6A Channel"}) {
        SCOPED_TRACE(now);
        cable[rec::CabName] = now;
        ASSERT_FALSE(doc.Tests().SaveCable(cable, key).empty());
        (void)window.ReadJobTests(rootKey);
        for (int asked = 0; asked < 2; ++asked) {
            EXPECT_TRUE(window.ReadCableName(key, name));
            EXPECT_EQ(name, now);
        }
        EXPECT_FALSE(window.ReadCableName("0000099", name));
        EXPECT_EQ(name, "");
    }
}

// The lookups and walks leave each table's selected tag as they found it, whatever tag that
// was: the job count, the grid's rows and the test-type name once put back a tag of their own.
TEST_F(DocumentTest, LookupsLeaveTheTablesSelectedTagsAsTheyFoundThem)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    const std::string test = StoreUpload(MakeTest(job, "A1", "B1"));
    UMaster& master = doc.Tables().Get<UMaster>();
    UTests& tests = doc.Tables().Get<UTests>();
    USubTests& subTests = doc.Tables().Get<USubTests>();
    UResults& results = doc.Tables().Get<UResults>();
    UCable& cable = doc.Tables().Get<UCable>();
    master.SelectTag(master.KeyNoTag());
    tests.SelectTag(tests.FromToTag());
    subTests.SelectTag(subTests.KeyNoTag());
    results.SelectTag(nullptr);
    cable.SelectTag(cable.NameTag());
    const TagHandle before[] = {master.GetSelectedTag(), tests.GetSelectedTag(), subTests.GetSelectedTag(),
                                results.GetSelectedTag(), cable.GetSelectedTag()};
    struct Lookup {
        const char* name;
        std::function<void()> run;
    } lookups[] = {
        {"CountJobTests", [&] { EXPECT_EQ(doc.Jobs().CountJobTests(job), 1); }},
        {"JobHasTests", [&] { EXPECT_TRUE(doc.Jobs().JobHasTests(job)); }},
        {"GetTestLength", [&] { doc.Tests().GetTestLength(test); }},
        {"GridRows", [&] { EXPECT_EQ(window.ReadJobTests(job).size(), 1u); }},
        {"CableName", [&] { std::string name; window.ReadCableName("0000001", name); }},
        {"TestTypeName", [&] { window.GetTestTypeName("ZZ", test); }},
        {"ChildJobs", [&] { EXPECT_EQ(window.ReadChildJobs(rootKey).size(), 2u); }},
        {"FindChildJob", [&] { std::string key; doc.Upload().FindChildJob("Floor 1", key); }},
        {"DeleteTest", [&] { EXPECT_TRUE(doc.Tests().DeleteTest(test)); }},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        lookup.run();
        const TagHandle after[] = {master.GetSelectedTag(), tests.GetSelectedTag(), subTests.GetSelectedTag(),
                                   results.GetSelectedTag(), cable.GetSelectedTag()};
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    }
}
