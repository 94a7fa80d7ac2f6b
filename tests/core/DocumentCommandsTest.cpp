// The document's commands on the whole database, on real folders read back by korvdb: the
// scope print and export take from the grid, File Save and File Close, and the compression of
// the ten tables with failures injected into the engine's file writes.
#include <map>

#include "core/ReportScope.h"
#include "core/StatusBarText.h"
#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "platform/xbase/File.h"
#include "seams/IUserInterface.h"
#include "support/DocumentFolder.h"
#include "support/FakeMainFrame.h"
#include "support/TestSupport.h"

namespace {

// The grid's selection decides the scope; the current row alone is not a selection.
TEST_F(DocumentTest, ReportScopeIsTheMarkedRowsOrEveryTestOfTheJob)
{
    ShowInGrid({"0000004", "0000005", "0000007", "0000009"});
    doc.Views().SetTestCount(4);  // as the grid's refresh keeps it
    for (int row : {0, 2, 3}) gridState.SelectRow(row, true);
    CReportScope scope(doc);
    scope.TakeGridSelection();
    EXPECT_EQ(scope.Rows(), (std::vector<int>{0, 2, 3}));
    EXPECT_FALSE(scope.WholeJob());
    EXPECT_EQ(scope.TestCount(), 3);
    EXPECT_FALSE(scope.Contains("0000005"));

    gridState.ClearSelection();
    gridState.SetCurrentRow(1);
    scope.TakeGridSelection();
    EXPECT_TRUE(scope.Rows().empty()) << "the current cell does not count";
    EXPECT_TRUE(scope.WholeJob());
    EXPECT_EQ(scope.TestCount(), 4);
    EXPECT_TRUE(scope.Contains("0000009"));
}

// Saving closes and reopens the tables, then shows string 71 with the folder until the command
// ends; a "%" in the folder is only text.
TEST_F(DocumentTest, FileSaveReopensTheTablesAndShowsTheFolderForTheCommand)
{
    strings.texts[ids::kSavingDatabase] = "Saving %1 %d";
    FakeMainFrame frame;
    frame.status = "Ready";
    ScopedGlobals withFrame({.mainFrame = &frame});
    const std::string job = MakeJob("Site", rootKey);
    doc.OnFileSave();
    EXPECT_TRUE(doc.TablesOpen());
    EXPECT_EQ(frame.shown, (Strings{"Saving " + dir.Path() + " %d", "Ready"}));
    EXPECT_EQ(LiveRows("Master").size(), 3u) << "the job is on disk";
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(DocumentTest, FileCloseAsksTheHostToCloseTheDocument)
{
    doc.OnFileClose();
    EXPECT_EQ(host.closes, 1);
}

// A folder with rows deleted in every table that holds rows: two jobs, one deleted; two tests
// with their wiremaps, sub-tests and results, one deleted; two customers and two cables, one
// of each deleted.
class CompressionTest : public DocumentTest {
protected:
    // Counts the tree's builds.
    struct Builds : IJobTreeStateObserver {
        int count = 0;
        void BuildStarted() override { ++count; }
    };

    // What the progress window shows, table by table.
    static inline const Strings kNames = {"Master", "Tests",    "SubTests", "Wiremap", "Results",
                                          "Graph",  "Customer", "Cable",    "CableLimit", "CableGraph"};

    void SetUp() override
    {
        const std::string keep = MakeJob("Keep", rootKey), gone = MakeJob("Gone", rootKey);
        Receive(keep);
        ASSERT_FALSE(StoreUpload(MakeTest(keep, "A1", "B1")).empty());
        const std::string dropped = StoreUpload(MakeTest(keep, "A2", "B2"));
        ASSERT_TRUE(doc.Tests().DeleteTest(dropped));
        ASSERT_TRUE(doc.Jobs().DeleteJob(gone));
        for (const char* name : {"Acme", "Bolt"}) {
            CCustomerRecord customer{};
            customer[rec::CusName] = name;
            ASSERT_FALSE(doc.Jobs().SaveCustomer(customer, "").empty());
            CCableRecord cable{};
            cable[rec::CabName] = std::string("Cat6 ") + name;
            ASSERT_FALSE(doc.Tests().SaveCable(cable, "").empty());
        }
        for (CSchemaTable* table : {static_cast<CSchemaTable*>(&doc.Tables().Get<UCustomer>()),
                                    static_cast<CSchemaTable*>(&doc.Tables().Get<UCable>())}) {
            table->SelectTag(table->FirstTag());
            ASSERT_TRUE(table->Seek("0000002"));
            ASSERT_TRUE(table->DeleteCurrent());
        }
        liveBefore = Count(false);
        for (const char* name : {"Master", "Tests", "SubTests", "Wiremap", "Results", "Customer", "Cable"})
            ASSERT_GT(Count(true)[name], 0) << name;
        ASSERT_TRUE(doc.OpenTables());
        ASSERT_TRUE(doc.Durability().MakeDurable());  // the deletions' commands have ended: a failure below is the pack's
        ASSERT_EQ(tree.Rebuild(), 0);
        refreshesBefore = grid.refreshCalls;
        tree.AddObserver(&builds);
    }
    void TearDown() override { tree.RemoveObserver(&builds); }

    // Rows per table as korvdb finds them, deleted ones or live ones.
    std::map<std::string, int> Count(bool deleted)
    {
        std::map<std::string, int> counts;
        for (const TableSchema& table : AllSchemas())
            for (const DumpedRow& row : Dump(table.name)) counts[table.name] += row.deleted == deleted;
        return counts;
    }
    // The tables left with deleted rows.
    Strings Unpacked()
    {
        Strings out;
        for (const auto& [table, n] : Count(true))
            if (n > 0) out.push_back(table);
        return out;
    }
    Strings Messages() const
    {
        Strings out;
        for (const FakeUserInterface::Shown& shown : ui.messages) out.push_back(shown.text);
        return out;
    }

    std::map<std::string, int> liveBefore;
    int refreshesBefore = 0;
    Builds builds;
};

TEST_F(CompressionTest, PackAndReindexLeavesNoDeletedRowAndRebuildsTheViews)
{
    EXPECT_TRUE(doc.PackAndReindex());
    ASSERT_EQ(host.progress.size(), 1u);
    const FakeDocumentHost::Shown& shown = host.progress[0];
    EXPECT_EQ(shown.caption, ids::kPackAndReindexCaption);
    EXPECT_EQ(shown.messages, kNames);
    EXPECT_EQ(shown.upper, 10);
    EXPECT_EQ(shown.steps, 10);
    EXPECT_FALSE(shown.alive);
    EXPECT_EQ(host.waitBegins, 1);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(grid.refreshCalls, refreshesBefore + 1);
    EXPECT_EQ(builds.count, 1) << "the tree is built anew";
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_EQ(Unpacked(), Strings{});
    EXPECT_EQ(Count(false), liveBefore);
    EXPECT_EQ(CheckFolder(), "");
}

// Results cannot be packed: the four tables before it are packed and reindexed, Results and
// the tables after it keep their deleted rows, nothing is half-written, the built-in text and
// then string 412 are shown, and the views stay as they were.
TEST_F(CompressionTest, AFailureAtResultsStopsTheRunAndKeepsWhatWasDone)
{
    durability::InjectIoFailureFor("/Results.dbf");
    doc.OnPackAndReindex();
    durability::InjectIoFailureFor("");
    // The built-in text with the cause and the file it met, then string 412.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].substr(0, Messages()[0].find("\n\n")), "Database Reindexing failed.");
    EXPECT_NE(Messages()[0].find("<" + std::to_string(ids::kCauseDiskError) + "> - "), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(dir.Path("Results.dbf")), std::string::npos) << Messages()[0];
    EXPECT_EQ(Messages()[1], "<412>");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].flags, mb::kOk);
    EXPECT_EQ(ui.messages[1].flags, mb::kOk | mb::kIconExclamation);
    EXPECT_EQ(host.progress[0].messages, Strings(kNames.begin(), kNames.begin() + 5));
    EXPECT_EQ(host.progress[0].steps, 4);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(grid.refreshCalls, refreshesBefore) << "no view is rebuilt";
    EXPECT_EQ(builds.count, 0);
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "the failure's detail went to the log";

    EXPECT_EQ(Unpacked(), (Strings{"Cable", "Customer", "Results"}));
    EXPECT_EQ(Count(false), liveBefore);
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(CompressionTest, PackAllStopsAtItsFirstFailureAndTellsItOnce)
{
    durability::InjectIoFailureFor("/Tests.dbf");
    EXPECT_FALSE(doc.PackAll());
    durability::InjectIoFailureFor("");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].substr(0, Messages()[0].find("\n\n")), "Database Compression failed.");
    EXPECT_NE(Messages()[0].find("<" + std::to_string(ids::kCauseDiskError) + "> - "), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find(dir.Path("Tests.dbf")), std::string::npos) << Messages()[0];
    ASSERT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.progress[0].caption, ids::kPackAllCaption);
    EXPECT_EQ(host.progress[0].messages, (Strings{"Master", "Tests"}));
    EXPECT_FALSE(host.progress[0].alive);
    EXPECT_EQ(Unpacked(), (Strings{"Cable", "Customer", "Results", "SubTests", "Tests", "Wiremap"}));
    EXPECT_EQ(CheckFolder(), "");

    ASSERT_TRUE(doc.OpenTables());
    ui.messages.clear();
    EXPECT_TRUE(doc.PackAll());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(host.progress[1].messages, kNames);
    EXPECT_EQ(host.progress[1].steps, 11) << "one step per table and one at the end";
    EXPECT_EQ(grid.refreshCalls, refreshesBefore) << "packing alone rebuilds no view";
    EXPECT_EQ(Unpacked(), Strings{});
    EXPECT_EQ(Count(false), liveBefore);
}

// Without a progress window (no memory for one) the failure is reported and the work goes on.
TEST_F(CompressionTest, WithoutAProgressWindowTheCompressionStillRuns)
{
    host.failProgress = true;
    EXPECT_TRUE(doc.PackAndReindex());
    EXPECT_EQ(Reports(), Strings{"<251>"});
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(Unpacked(), Strings{});
}

}  // namespace
