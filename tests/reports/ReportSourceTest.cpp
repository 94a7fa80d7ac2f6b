// The reports read through their source alone: every report and export drawn from a copy of
// the folder's tests held in memory matches, call for call and byte for byte, the same report
// drawn over the folder; and a print leaves the document's shared tables where they stood.
#include "core/MemoryReportSource.h"

#include <gtest/gtest.h>

#include "core/DocReportSource.h"
#include "database/ProgramGlobals.h"
#include "reports/BriefReport.h"
#include "reports/CSVReport.h"
#include "reports/TestView.h"
#include "reports/TextReport.h"
#include "support/GridKeys.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

class ReportSourceTest : public testing::Test, public ReportFolder {
protected:
    ReportSourceTest()
    {
        MakeCurrent(jobKey);
        // The grid in an order of its own, with a row of another job's test and a row whose
        // test is gone: both are passed over.
        grid = {noCable, fibreFI, autotest, otherTests[0], crossed, "ZZZZZZZ", coax, fibreB, unknownType, unfinished};
        ShowInGrid(grid);
        doc.Views().SetTestCount(static_cast<int>(grid.size()));
        ScopeAll();
        Snapshot();
    }

    // The folder's tests of both jobs, the job and the scope, copied into the memory source.
    void Snapshot()
    {
        const CDocReportSource folder(doc);
        folder.JobKey(memory.jobKey);
        folder.JobAndCustomer(memory.jobKey, memory.jobName, memory.customerName);
        memory.gridKeys = KeysInGrid(folder);
        memory.lengthName = theGlobals.String(ids::kLengthSubTest);
        std::vector<std::string> keys = folder.JobTestKeys();
        keys.insert(keys.end(), otherTests.begin(), otherTests.end());
        for (const std::string& key : keys) {
            WholeTest test;
            ASSERT_EQ(folder.ReadTest(key, test), TestRead::Done) << key;
            memory.tests.push_back(std::move(test));
        }
    }

    ReportContext InMemory()
    {
        ReportContext context = Context();
        context.document = nullptr;
        context.source = &memory;
        return context;
    }

    // Every page of a report of `kind` with the job summary, as texts with their page, font and
    // colour.
    std::vector<std::string> Print(ReportKind kind, ReportContext context)
    {
        context.reportSummary = true;
        return PrintPages(kind, context);
    }

    std::vector<std::string> PrintPages(ReportKind kind, ReportContext context, unsigned lastPage = PrintInfo::kOpenEnd)
    {
        RewindClock();
        context.kind = kind;
        CTestView view(context);
        CRecordingCanvas canvas;
        PrintInfo info;
        info.m_rectDraw = {0, 0, 8500, -11000};
        info.SetMaxPage(lastPage);
        view.PrintPages(canvas, info);
        std::vector<std::string> drawn;
        for (const CRecordingCanvas::Call& call : canvas.calls)
            drawn.push_back(std::to_string(call.page) + "|" + std::to_string(static_cast<int>(call.kind)) + "|" +
                            std::to_string(call.rect.top) + "|" + call.text + "|" +
                            std::to_string(static_cast<int>(call.font)));
        return drawn;
    }

    std::string ExportText(ReportKind kind, ReportContext context, const std::string& file)
    {
        RewindClock();
        CTextReport report(context, dir.Path(file), CodePage::Cp1252, {kind, true}, nullptr);
        EXPECT_TRUE(report.Run());
        return ReadFileText(dir.Path(file));
    }

    std::vector<std::string> grid;
    CMemoryReportSource memory;
};

// The exports and the summary take every live test of the job in KeyNo order, which need not
// be the order the rows were written in, and leave the caller's filter as it was.
TEST_F(ReportSourceTest, TheJobsTestsComeInKeyNoOrderWhateverOrderTheRowsWereWritten)
{
    const std::string late = AddTest(TestRow(jobKey, "A99", "L", "L:", "P", copperCable), "", "", {});
    ASSERT_FALSE(late.empty());
    RenumberLastRow(doc.Tables().Get<UTests>(), "0000000");
    UTests& tests = doc.Tables().Get<UTests>();
    ASSERT_EQ(tests.SetFilter("Type", "L"), 0u);
    const std::vector<std::string> keys = CDocReportSource(doc).JobTestKeys();
    EXPECT_EQ(keys, (std::vector<std::string>{"0000000", autotest, crossed, coax, fibreB, fibreFI, unknownType,
                                              unfinished, noCable}));
    EXPECT_TRUE(tests.HasFilter());
    tests.ClearFilter();
}

TEST_F(ReportSourceTest, EveryReportDrawsTheSamePagesFromMemoryAsFromTheFolder)
{
    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<std::string> folder = Print(kind, Context());
        ASSERT_GT(folder.size(), 50u);
        EXPECT_EQ(Print(kind, InMemory()), folder);
    }
}

TEST_F(ReportSourceTest, EveryExportWritesTheSameFileFromMemoryAsFromTheFolder)
{
    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string folder = ExportText(kind, Context(), "folder.txt");
        ASSERT_NE(folder.find("Riverside"), std::string::npos);
        EXPECT_EQ(ExportText(kind, InMemory(), "memory.txt"), folder);
    }
    RewindClock();
    CCSVReport(Context(), dir.Path("folder.csv"), CodePage::Cp1252, nullptr).Run();
    RewindClock();
    CCSVReport(InMemory(), dir.Path("memory.csv"), CodePage::Cp1252, nullptr).Run();
    EXPECT_EQ(ReadFileText(dir.Path("memory.csv")), ReadFileText(dir.Path("folder.csv")));
}

TEST_F(ReportSourceTest, ASelectionScopesTheMemorySourceAsItScopesTheFolder)
{
    ScopeTests({crossed, autotest, otherTests[1]});
    memory.gridKeys = KeysInGrid(CDocReportSource(doc));
    memory.selection = std::set<std::string>{crossed, autotest, otherTests[1]};
    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(Print(kind, InMemory()), Print(kind, Context()));
    }
}

// A memory source that counts the grid rows and Tests rows a report asks for.
class CCountingSource : public CMemoryReportSource {
public:
    mutable long reads = 0;
    std::string GridKey(int row) const override
    {
        ++reads;
        return CMemoryReportSource::GridKey(row);
    }
    bool ReadTestRow(const std::string& key, CTestRecord& test) const override
    {
        ++reads;
        return CMemoryReportSource::ReadTestRow(key, test);
    }
};

// Printing a job reads each of its rows a few times, and its first page a few rows, however
// long the job: a read of every grid row for each row made the first page of a big job's
// preview take seconds.
TEST_F(ReportSourceTest, EveryReportReadsEachRowAFewTimesWhateverTheJobsLength)
{
    const WholeTest* model = nullptr;
    for (const WholeTest& test : memory.tests)
        if (test.m_Test[rec::TestKeyNo] == autotest) model = &test;
    ASSERT_NE(model, nullptr);
    constexpr int kRows = 120;
    CCountingSource counting;
    counting.jobKey = memory.jobKey;
    counting.jobName = memory.jobName;
    counting.lengthName = memory.lengthName;
    for (int i = 0; i < kRows; ++i) {
        WholeTest test = *model;
        test.m_Test[rec::TestKeyNo] = std::to_string(1000000 + i);
        counting.gridKeys.push_back(test.m_Test[rec::TestKeyNo]);
        counting.tests.push_back(std::move(test));
    }
    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        counting.reads = 0;
        ReportContext context = InMemory();
        context.source = &counting;
        ASSERT_FALSE(Print(kind, context).empty());
        EXPECT_LE(counting.reads, 8 * kRows);
    }
    // One test a page: its first page reads a few rows. Without the job summary, which reads
    // every test of the job by its nature.
    counting.reads = 0;
    ReportContext context = InMemory();
    context.source = &counting;
    ASSERT_FALSE(PrintPages(ReportKind::Detailed, context, 1).empty());
    EXPECT_LE(counting.reads, 10);
}

// A print reads the folder through its source and leaves every shared table as it stood: the
// grid's filter, tag and row on the Tests table, and the rows of the others.
TEST_F(ReportSourceTest, APrintLeavesTheDocumentsTablesWhereTheyStood)
{
    UTests& tests = doc.Tables().Get<UTests>();
    USubTests& subTests = doc.Tables().Get<USubTests>();
    UResults& results = doc.Tables().Get<UResults>();
    UCable& cables = doc.Tables().Get<UCable>();
    ASSERT_EQ(tests.SetFilter("Parent", otherJobKey), 0u);
    tests.SelectTag(tests.FromToTag());
    ASSERT_TRUE(tests.Seek("B02"));
    subTests.SelectTag(subTests.KeyNoTag());
    ASSERT_EQ(subTests.First(), 0u);
    results.SelectTag(nullptr);
    ASSERT_EQ(results.First(), 0u);
    ASSERT_EQ(results.Skip(3), 0u);
    cables.SelectTag(cables.NameTag());
    const CTable* tables[] = {&tests, &subTests, &results, &cables};
    std::vector<CTable::Place> before;
    for (const CTable* t : tables) before.push_back(t->SavePlace());

    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed})
        ASSERT_FALSE(Print(kind, Context()).empty());

    for (std::size_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(i);
        const CTable::Place after = tables[i]->SavePlace();
        EXPECT_EQ(after.tag, before[i].tag);
        EXPECT_EQ(after.recno, before[i].recno);
        EXPECT_EQ(after.hasFilter, before[i].hasFilter);
        EXPECT_EQ(after.filter.value, before[i].filter.value);
    }
}

}  // namespace
