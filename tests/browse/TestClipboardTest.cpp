// The test clipboard on real database folders: a copy read whole and pasted under new keys
// (checked by korvdb and python3-dbf), the paste order, pasting into the job copied from, the
// cable looked up by its whole name, a cut whose paste is interrupted, a copy pasted into
// another folder, and the memory records a copy logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

#include "browse/JobDrop.h"
#include "browse/TestClipboard.h"
#include "browse/TestDeletion.h"
#include "support/DocumentFolder.h"

namespace {

// The grid pane's deletion and its move of the selected rows to a job (a drop), run for real
// on the folder's grid and tree states.
class DeletingGridPane : public FakeGridPane {
public:
    DeletingGridPane(CTestDeletion& deletion, CTestGridState& grid, CDocumentJobWindow& window)
        : m_deletion(deletion), m_grid(grid), m_window(window)
    {
    }
    void DeleteSelectedTests(bool permanent) override { m_deletion.DeleteSelectedTests(permanent); }
    void DeleteTestRow(int row, bool permanent) override { m_deletion.DeleteTestRow(row, permanent); }
    int MoveSelectedTestsToJob(const std::string& jobKey) override
    {
        const std::vector<int> rows = m_grid.GetSelectedRows();
        m_grid.ClearSelection();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            if (m_window.MoveTest(m_grid.GetRowKey(*row), jobKey)) m_grid.RemoveRow(*row);
        return static_cast<int>(rows.size());
    }

private:
    CTestDeletion& m_deletion;
    CTestGridState& m_grid;
    CDocumentJobWindow& m_window;
};

// A folder with two jobs and a stored cable type "CAT5".
class ClipboardFolder : public DocumentFolder {
public:
    explicit ClipboardFolder(CodePage cp = CodePage::Cp1252) : DocumentFolder(cp)
    {
        strings.texts[ids::kItemsProgressCount] = "Test %1 of %2";
        jobA = MakeJob("Job A", rootKey);
        jobB = MakeJob("Job B", rootKey);
        cat5 = StoreCable("CAT5");
        window.SetGridPane(&pane);
    }

    std::string StoreCable(const std::string& name, const std::string& key = "")
    {
        CCableRecord cable{};
        cable[rec::CabName] = name;
        cable[rec::CabType] = "UTP";
        cable[rec::CabStandard] = "TIA";
        return doc.Tests().SaveCable(cable, key);
    }
    // A test of job A on the CAT5 cable (or `cableKey`) with a wiremap and two sub-tests of
    // two results each.
    std::string Store(const std::string& from, const std::string& status = "P", const std::string& cableKey = "*")
    {
        CTestRecord test = MakeTest(jobA, from, "T", "20240305", "10:15:00", "NE1", status);
        test[rec::TestCableKey] = cableKey == "*" ? cat5 : cableKey;
        return StoreUpload(test, 2, 2, from);
    }
    // The job current in the tree and its tests in the grid; `selected` rows selected.
    void Show(const std::string& job, const std::vector<std::string>& keys, std::initializer_list<int> selected = {})
    {
        tree.SetCurrentNode(NodeOf(job));
        ShowInGrid(keys);
        for (int row : selected) gridState.SelectRow(row, true);
    }
    std::vector<std::string> KeysOf(const std::string& job)
    {
        std::vector<std::string> keys;
        for (const CTestRecord& t : TestsOf(job)) keys.push_back(t[rec::TestKeyNo]);
        return keys;
    }
    // The live rows of the test tables as python3-dbf reads them (see dbf_links.py).
    std::string Links()
    {
        CloseForPeer();
        std::string out;
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + SourceDir() + "/tests/browse/dbf_links.py " + dir.Path() + " 2>&1", &out), 0)
            << out;
        return out;
    }

    std::string jobA, jobB, cat5;
    CTestDeletion deletion{theGlobals, gridState, tree, window};
    DeletingGridPane pane{deletion, gridState, window};
    CTestClipboard clipboard{theGlobals};
};

class TestClipboard : public testing::Test, public ClipboardFolder {};

TEST_F(TestClipboard, APastedTestComesBackWholeUnderNewKeys)
{
    const std::string original = Store("A");
    Show(jobA, {original});  // the current row alone
    ASSERT_TRUE(clipboard.Copy(doc));
    EXPECT_TRUE(host.progress.empty()) << "no progress window for the current row alone";
    tree.SetCurrentNode(NodeOf(jobB));
    const int refreshes = pane.refreshCalls;
    EXPECT_TRUE(clipboard.Paste(doc));
    EXPECT_EQ(pane.refreshCalls, refreshes + 1);
    EXPECT_FALSE(clipboard.HasTests()) << "one copy serves one paste";
    EXPECT_FALSE(clipboard.Paste(doc));
    ASSERT_EQ(KeysOf(jobB), (std::vector<std::string>{"0000002"}));

    // Keys: jobs 3 and 4, the cable 1, the tests 1 and 2, the sub-tests 1 to 4. No Graph row.
    EXPECT_EQ(Links(),
              "Tests\t0000001\t0000003\t0000001\n"
              "Tests\t0000002\t0000004\t0000001\n"
              "Wiremap\t\t0000001\n"
              "Wiremap\t\t0000002\n"
              "SubTests\t0000001\t0000001\nSubTests\t0000002\t0000001\n"
              "SubTests\t0000003\t0000002\nSubTests\t0000004\t0000002\n"
              "Results\t\t0000001\nResults\t\t0000001\nResults\t\t0000002\nResults\t\t0000002\n"
              "Results\t\t0000003\nResults\t\t0000003\nResults\t\t0000004\nResults\t\t0000004\n"
              "Cable\t0000001\t\tCAT5\n");

    // Every field but the keys and the dates the writer stamps is the original's.
    const std::vector<DumpedRow> tests = LiveRows("Tests");
    ASSERT_EQ(tests.size(), 2u);
    for (const auto& [field, value] : tests[0].fields) {
        if (field != "KeyNo" && field != "Parent" && field != "DateMod" && field != "Created") {
            EXPECT_EQ(tests[1].fields.at(field), value) << field;
        }
    }
    auto column = [&](const std::string& table, const std::string& field) {
        std::vector<std::string> out;
        for (const DumpedRow& row : LiveRows(table)) out.push_back(row.fields.at(field));
        return out;
    };
    EXPECT_EQ(column("Wiremap", "Data"), (std::vector<std::string>{"12345678-A", "12345678-A"}));
    EXPECT_EQ(column("SubTests", "Name"), (std::vector<std::string>{"Sub0-A", "Sub1-A", "Sub0-A", "Sub1-A"}));
    const std::vector<std::string> results = column("Results", "Name");
    EXPECT_EQ(std::vector<std::string>(results.begin() + 4, results.end()),
              std::vector<std::string>(results.begin(), results.begin() + 4));
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(TestClipboard, SelectedRowsAreCopiedBottomUpSoTheNewKeysRunInReverseGridOrder)
{
    const std::vector<std::string> keys{Store("A"), Store("B"), Store("C")};
    Show(jobA, keys, {0, 1, 2});
    ASSERT_TRUE(clipboard.Copy(doc));
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].caption, ids::kItemsProgressCaption);
    EXPECT_EQ(host.progress[0].upper, 3);
    EXPECT_EQ(host.progress[0].messages, (std::vector<std::string>{"Test 1 of 3", "Test 2 of 3", "Test 3 of 3"}));
    EXPECT_FALSE(host.progress[0].alive);

    tree.SetCurrentNode(NodeOf(jobB));
    ASSERT_TRUE(clipboard.Paste(doc));
    ASSERT_EQ(host.progress.size(), 2u);
    EXPECT_EQ(host.progress[1].caption, ids::kPasteTestsCaption);
    EXPECT_EQ(host.progress[1].steps, 3);
    std::vector<std::string> fromByKey;
    for (const CTestRecord& t : TestsOf(jobB)) fromByKey.push_back(t[rec::TestFrom]);
    EXPECT_EQ(fromByKey, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(TestClipboard, PastingIntoTheSameJobCountsDuplicatesAndRewritesAnUnfinishedTestInPlace)
{
    strings.texts[ids::kPasteHeldMany] = "%1 held";
    const std::string finished = Store("A");
    const std::string also = Store("C");
    const std::string unfinished = Store("B", "E");
    ASSERT_TRUE(doc.Durability().MakeDurable());  // left unfinished by an earlier command
    Show(jobA, {finished, also, unfinished}, {0, 1, 2});
    ASSERT_TRUE(clipboard.Copy(doc));
    EXPECT_TRUE(clipboard.Paste(doc));

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "2 held") << "the tests the job held, counted";
    EXPECT_EQ(ui.messages[0].flags, mb::kOk | mb::kIconExclamation);
    EXPECT_EQ(KeysOf(jobA), (std::vector<std::string>{finished, also, unfinished}));
    EXPECT_FALSE(clipboard.HasTests()) << "a duplicate leaves the clipboard too";
    // The unfinished row kept its key and took its rows once more, not twice.
    int subTests = 0;
    for (const DumpedRow& row : LiveRows("SubTests")) subTests += row.fields.at("Parent") == unfinished;
    EXPECT_EQ(subTests, 2);
    EXPECT_EQ(LiveRows("Results").size(), 12u);
    EXPECT_EQ(LiveRows("Wiremap").size(), 3u);
}

// A retest (the same cable run tested again: a failure, then a pass) goes with the test it
// follows on each road of the grid: both arrive in the other job with all their rows, as
// python3-dbf reads them back, and pasting them there again stores nothing.
TEST(TestClipboardRetest, BothTestsOfACableRunArriveWholeOnEachRoadOfTheGrid)
{
    struct Road {
        const char* name;
        std::function<void(ClipboardFolder&)> carry;  // job A's tests, selected, into job B
        std::size_t leftInA;
    };
    const Road roads[] = {
        {"CopyPaste",
         [](ClipboardFolder& f) {
             ASSERT_TRUE(f.clipboard.Copy(f.doc));
             f.Show(f.jobB, {});
             ASSERT_TRUE(f.clipboard.Paste(f.doc));
         },
         2},
        {"CutPaste",
         [](ClipboardFolder& f) {
             ASSERT_TRUE(f.clipboard.Cut(f.doc, &f.pane));
             f.Show(f.jobB, {});
             ASSERT_TRUE(f.clipboard.Paste(f.doc));
         },
         0},
        {"Drop", [](ClipboardFolder& f) { ASSERT_TRUE(DropTestsOn(f.tree, f.treePane, f.window, f.NodeOf(f.jobB))); },
         0},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ClipboardFolder f;
        auto store = [&f](const char* time, const char* result) {
            CTestRecord test = f.MakeTest(f.jobA, "A", "T", "20240305", time, "NE1", "C");
            test[rec::TestResult] = result;
            test[rec::TestCableKey] = f.cat5;
            return f.StoreUpload(test, 2, 2, time);
        };
        const std::vector<std::string> keys{store("10:15:00", "F"), store("11:40:00", "P")};
        f.testCommand.reset();  // the commands end as the user's do
        f.Show(f.jobA, keys, {0, 1});
        road.carry(f);
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(f.TestsOf(f.jobB).size(), 2u) << "the retest took the failed test's place";
        EXPECT_EQ(f.TestsOf(f.jobA).size(), road.leftInA);

        f.ui.messages.clear();
        f.Show(f.jobB, f.KeysOf(f.jobB), {0, 1});
        ASSERT_TRUE(f.clipboard.Copy(f.doc));
        EXPECT_FALSE(f.clipboard.Paste(f.doc));
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text, "<" + std::to_string(ids::kPasteHeldMany) + ">") << "the two tests the job holds are not told";

        f.CloseForPeer();
        Strings inB;
        for (const std::string& test : StoredWholeTests(f.dir.Path()))
            if (test.find("|" + f.jobB + " ") != std::string::npos) inB.push_back(test);
        std::sort(inB.begin(), inB.end());
        EXPECT_EQ(inB, (Strings{"A|T|20240305|10:15:00|C|F|" + f.jobB + " 1/2/4",
                                "A|T|20240305|11:40:00|C|P|" + f.jobB + " 1/2/4"}));
    }
}

TEST(TestClipboardCable, FoundByItsWholeNameOrWrittenAnew)
{
    struct Case {
        const char* name;
        bool withCable;
        // Run between the copy and the paste.
        void (*meanwhile)(ClipboardFolder&);
        const char* pastedCable;  // the Name of the Cable row the pasted test names; "" none
        std::size_t cableRows;
    };
    const Case cases[] = {
        {"ExactNameReused", true, [](ClipboardFolder&) {}, "CAT5", 1},
        {"PrefixOnlyGivesANewRow", true,
         [](ClipboardFolder& f) { ASSERT_EQ(f.StoreCable("CAT5E", f.cat5), f.cat5); }, "CAT5", 2},
        {"NoCableGivesNone", false, [](ClipboardFolder&) {}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardFolder f;
        const std::string key = f.Store("A", "P", c.withCable ? "*" : "");
        f.Show(f.jobA, {key});
        ASSERT_TRUE(f.clipboard.Copy(f.doc));
        c.meanwhile(f);
        f.tree.SetCurrentNode(f.NodeOf(f.jobB));
        ASSERT_TRUE(f.clipboard.Paste(f.doc));
        const std::vector<CTestRecord> pasted = f.TestsOf(f.jobB);
        ASSERT_EQ(pasted.size(), 1u);
        CCableRecord cable{};
        const std::string cableKey = pasted[0][rec::TestCableKey];
        if (*c.pastedCable) {
            ASSERT_TRUE(f.doc.Tables().Get<UCable>().ReadRecord(cable, cableKey)) << cableKey;
            EXPECT_EQ(cable[rec::CabName], c.pastedCable);
        } else {
            EXPECT_EQ(cableKey, "");
        }
        EXPECT_EQ(f.LiveRows("Cable").size(), c.cableRows);
    }
}

// A cut test exists only in the clipboard: a paste that writes nothing keeps it for the next.
TEST(TestClipboardCut, TestsCutStayHeldUntilAPasteWritesThem)
{
    struct Case {
        const char* name;
        bool selectBoth;  // else the current row alone
        bool cancel;      // else there is no current job
    };
    for (const Case& c : {Case{"CancelledPaste", true, true}, Case{"NoCurrentJob", false, false}}) {
        SCOPED_TRACE(c.name);
        ClipboardFolder f;
        const std::vector<std::string> keys{f.Store("A"), f.Store("B")};
        if (c.selectBoth) f.Show(f.jobA, keys, {0, 1});
        else f.Show(f.jobA, keys);
        const std::size_t cut = c.selectBoth ? 2 : 1;
        ASSERT_TRUE(f.clipboard.Cut(f.doc, &f.pane));
        EXPECT_EQ(f.TestsOf(f.jobA).size(), 2 - cut);
        EXPECT_TRUE(f.TestsOf(f.wasteKey).empty()) << "for good, never into the wastebasket";
        EXPECT_EQ(f.gridState.GetRowCount(), static_cast<int>(2 - cut));

        if (c.cancel) {
            f.tree.SetCurrentNode(f.NodeOf(f.jobB));
            f.host.onCheckCancel = [] { return true; };
        } else {
            f.tree.SetCurrentNode(nullptr);
        }
        EXPECT_FALSE(f.clipboard.Paste(f.doc));
        EXPECT_TRUE(f.TestsOf(f.jobB).empty());
        EXPECT_TRUE(f.clipboard.HasTests()) << "Paste stays enabled";

        f.host.onCheckCancel = nullptr;
        f.tree.SetCurrentNode(f.NodeOf(f.jobB));
        EXPECT_TRUE(f.clipboard.Paste(f.doc));
        EXPECT_EQ(f.TestsOf(f.jobB).size(), cut);
        EXPECT_FALSE(f.clipboard.HasTests());
    }
}

TEST_F(TestClipboard, ACopyOfNothingEmptiesTheClipboardAndAGoneTestIsPassedOver)
{
    const std::vector<std::string> keys{Store("A"), Store("B")};
    Show(jobA, keys);
    ASSERT_TRUE(clipboard.Copy(doc));
    ASSERT_TRUE(clipboard.HasTests());
    gridState.SetCurrentRow(-1);
    EXPECT_FALSE(clipboard.Copy(doc));
    EXPECT_FALSE(clipboard.HasTests()) << "Paste stays disabled";

    // A row whose test left the database meanwhile holds nothing to copy.
    ASSERT_TRUE(doc.Tests().DeleteTest(keys[0]));
    gridState.SelectRow(0, true);
    gridState.SelectRow(1, true);
    EXPECT_TRUE(clipboard.Copy(doc));
    ASSERT_EQ(clipboard.Tests().size(), 1u);
    EXPECT_EQ(clipboard.Tests()[0].m_Test[rec::TestKeyNo], keys[1]);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(TestClipboardFolders, ACopyPastesIntoAFolderOpenedAfterwards)
{
    CTestClipboard clipboard{theGlobals};
    {
        ClipboardFolder one;
        one.Show(one.jobA, {one.Store("A")});
        ASSERT_TRUE(clipboard.Copy(one.doc));
    }
    ClipboardFolder two;
    ASSERT_EQ(two.StoreCable("CAT6"), "0000002");
    two.tree.SetCurrentNode(two.NodeOf(two.jobB));
    ASSERT_TRUE(clipboard.Paste(two.doc));
    ASSERT_EQ(two.TestsOf(two.jobB).size(), 1u);
    EXPECT_EQ(two.TestsOf(two.jobB)[0][rec::TestCableKey], two.cat5) << "its own CAT5, found by name";
    EXPECT_EQ(two.LiveRows("SubTests").size(), 2u);
    EXPECT_EQ(two.LiveRows("Results").size(), 4u);
}

TEST(TestClipboardFolders, ATestWhoseRowsTheFolderRefusesStaysUnfinishedAndHeld)
{
    // Rows in Japanese copied from a cp932 folder cannot be stored in a cp1252 one: the test
    // must not be left looking complete without them.
    CTestClipboard clipboard{theGlobals};
    {
        ClipboardFolder japanese(CodePage::Cp932);
        CTestRecord test = japanese.MakeTest(japanese.jobA, "A", "T");
        test[rec::TestCableKey] = japanese.cat5;
        const std::string key = japanese.StoreUpload(test, 1, 1, "\u65e5\u672c");  // "Japan"
        ASSERT_FALSE(key.empty());
        japanese.Show(japanese.jobA, {key});
        ASSERT_TRUE(clipboard.Copy(japanese.doc));
    }
    ClipboardFolder western;
    western.tree.SetCurrentNode(western.NodeOf(western.jobB));
    EXPECT_FALSE(clipboard.Paste(western.doc));
    ASSERT_EQ(western.TestsOf(western.jobB).size(), 1u);
    EXPECT_EQ(western.TestsOf(western.jobB)[0][rec::TestStatus], "E");
    EXPECT_TRUE(clipboard.HasTests()) << "held for a paste that can store it whole";
}

TEST_F(TestClipboard, ACopyLogsTheMemoryBeforeAndAfter)
{
    Show(jobA, {Store("A")}, {0});
    ASSERT_TRUE(clipboard.Copy(doc));
    std::ifstream log(dir.Path() + "/korv.err");
    ASSERT_TRUE(log) << "korv.err";
    std::vector<std::string> records;
    for (std::string line; std::getline(log, line);)
        if (const std::size_t at = line.find("  "); !line.empty() && line[0] != '\t' && at != std::string::npos)
            records.push_back(line.substr(at + 2));
    ASSERT_EQ(records.size(), 8u);
    const std::regex available(R"(Available (Physical|Page File|Virtual) [0-9]+)");
    for (std::size_t start : {0u, 4u}) {
        EXPECT_EQ(records[start], start == 0 ? "Begin copy 1 tests" : "End Copy");
        EXPECT_TRUE(std::regex_match(records[start + 1], available)) << records[start + 1];
        EXPECT_EQ(records[start + 1].rfind("Available Physical ", 0), 0u);
        EXPECT_EQ(records[start + 2].rfind("Available Page File ", 0), 0u);
        EXPECT_EQ(records[start + 3].rfind("Available Virtual ", 0), 0u);
        EXPECT_TRUE(std::regex_match(records[start + 3], available)) << records[start + 3];
    }
}

}  // namespace

TEST(TestClipboardKeys, ATestThatWouldNeedAKeyPastTheLastIsRefusedBeforeAnythingIsWritten)
{
    // Keys are seven digits: a test whose rows would take a key past 9999999 is refused whole,
    // its cable and Tests row too, told once, and so is every later attempt: no table changes
    // by a byte, where a test stopped at its second sub-test would stand unfinished.
    struct Case {
        const char* table;
        const char* lastKey;
    };
    const Case cases[] = {
        {"SubTests", "9999998"},  // the first test's second sub-test would have no key
        {"Tests", "9999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ClipboardFolder folder;
        folder.strings.texts[ids::kKeysUsedUp] = "no keys left in %1";
        const std::vector<std::string> keys = {folder.Store("A"), folder.Store("B"), folder.Store("C")};
        folder.Show(folder.jobA, keys, {0, 1, 2});
        ASSERT_TRUE(folder.clipboard.Copy(folder.doc));
        CSchemaTable& table = std::string(c.table) == "Tests" ? static_cast<CSchemaTable&>(folder.doc.Tables().Get<UTests>())
                                                                : folder.doc.Tables().Get<USubTests>();
        folder.RenumberLastRow(table, c.lastKey);
        folder.tree.SetCurrentNode(folder.NodeOf(folder.jobB));
        const std::map<std::string, std::string> before = TableFilesSnapshot(folder.dir.Path());

        for (int attempt = 1; attempt <= 3; ++attempt) {
            folder.ui.messages.clear();
            EXPECT_FALSE(folder.clipboard.Paste(folder.doc));
            ASSERT_EQ(folder.ui.messages.size(), 1u) << "attempt " << attempt;
            EXPECT_EQ(folder.ui.messages[0].text, std::string("no keys left in ") + c.table);
            EXPECT_TRUE(folder.ui.lists.empty()) << "no window per refused row";
            EXPECT_TRUE(folder.clipboard.HasTests()) << "the tests not written stay held";
            EXPECT_EQ(TableFilesSnapshot(folder.dir.Path()), before) << "attempt " << attempt << " wrote to a table";
        }
        EXPECT_TRUE(folder.TestsOf(folder.jobB).empty());
        EXPECT_EQ(folder.TestsOf(folder.jobA).size(), 3u);
        EXPECT_EQ(folder.CheckFolder(), "");
    }
}
