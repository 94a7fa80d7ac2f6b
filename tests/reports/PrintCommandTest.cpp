// The document's print road over a document folder, its dialog and windows scripted: the
// scope taken from the grid, the dialog's state at opening, and what print, preview and the
// panes' preview leave in the application and the document.
#include "reports/PrintCommand.h"

#include <gtest/gtest.h>

#include "support/DocumentFolder.h"
#include "support/FakePrintWindows.h"

namespace {

using PrintRun = FakePrintWindows::Run;
using Marked = std::vector<std::uint32_t>;

class PrintCommandTest : public DocumentTest {
protected:
    PrintCommandTest()
    {
        const std::string job = MakeJob("Riverside", rootKey);
        Receive(job);
        for (const char* from : {"A01", "A02", "A03", "A04"}) keys.push_back(StoreUpload(MakeTest(job, from, "B")));
        ShowInGrid(keys);
        doc.m_nTestCount = static_cast<int>(keys.size());
    }
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows) gridState.SelectRow(row, true);
    }
    // The dialog answers `end` with these choices.
    void Answer(PrintDialogEnd end, int type, bool summaryFlag, int range)
    {
        windows.onDialog = [=](PrintDialogData& data) {
            data.reportType = type;
            data.summary = summaryFlag;
            data.printRange = range;
            return end;
        };
    }

    std::vector<std::string> keys;
    int reportType = 0;
    bool reportSummary = false;
    FakePrintWindows windows{doc, reportType, reportSummary};
    CPrintCommand command{doc, windows, {&reportType, &reportSummary}};
};

TEST_F(PrintCommandTest, TheDialogOpensAtTheSelectionOnlyWhenRowsAreSelected)
{
    command.OnPrint();
    Select({1, 3});
    command.OnPrint();
    ASSERT_EQ(windows.dialogs.size(), 2u);
    EXPECT_FALSE(windows.dialogs[0].selection);
    EXPECT_EQ(windows.dialogs[0].printRange, 0);
    EXPECT_TRUE(windows.dialogs[1].selection);
    EXPECT_EQ(windows.dialogs[1].printRange, 2);
    for (const PrintDialogData& d : windows.dialogs) {
        EXPECT_EQ(d.reportType, 0);  // single line with the summary, whatever was chosen before
        EXPECT_TRUE(d.summary);
    }
}

TEST_F(PrintCommandTest, PrintAndPreviewKeepTheChoiceAndTheRangesScope)
{
    struct Row {
        const char* name;
        bool selectRows;
        PrintDialogEnd end;
        int range;
        PrintRun expected;
    };
    const Row rows[] = {
        {"selection printed", true, PrintDialogEnd::Print, 2, {true, false, Marked{1, 3}, 0, true}},
        {"all chosen over a selection", true, PrintDialogEnd::Print, 0, {true, true, Marked{1, 3}, 0, true}},
        {"third radio means all", true, PrintDialogEnd::Print, 1, {true, true, Marked{1, 3}, 0, true}},
        {"nothing selected", false, PrintDialogEnd::Print, 0, {true, true, Marked{}, 0, true}},
        {"preview", true, PrintDialogEnd::Preview, 2, {false, false, Marked{1, 3}, 0, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        gridState.ClearSelection();
        if (r.selectRows) Select({1, 3});
        windows.runs.clear();
        reportSummary = false;
        Answer(r.end, 0, true, r.range);
        command.OnPrint();
        ASSERT_EQ(windows.runs.size(), 1u);
        const PrintRun& run = windows.runs[0];
        EXPECT_EQ(run.print, r.expected.print);
        EXPECT_EQ(run.allTests, r.expected.allTests);
        EXPECT_EQ(run.selectedRows, r.expected.selectedRows);
        EXPECT_TRUE(run.summary);
    }
}

TEST_F(PrintCommandTest, CancelPrintsNothingAndKeepsTheLastChoice)
{
    reportType = 0;
    reportSummary = true;
    Answer(PrintDialogEnd::Cancel, 1, false, 0);
    command.OnPrint();
    EXPECT_TRUE(windows.runs.empty());
    EXPECT_EQ(reportType, 0);
    EXPECT_TRUE(reportSummary);
}

TEST_F(PrintCommandTest, ThePanesPreviewTakesTheGridsScopeAndTheLastChoice)
{
    // Before any print: the application's start choice, every test of the job.
    command.OnFilePrintPreview();
    // A print of every test, then a preview with rows selected: the selection, not the print's scope.
    Answer(PrintDialogEnd::Print, 0, true, 0);
    Select({0, 2});
    command.OnPrint();
    command.OnFilePrintPreview();
    ASSERT_EQ(windows.runs.size(), 3u);
    EXPECT_FALSE(windows.runs[0].print);
    EXPECT_TRUE(windows.runs[0].allTests);
    EXPECT_FALSE(windows.runs[0].summary);
    EXPECT_TRUE(windows.runs[1].allTests);
    EXPECT_FALSE(windows.runs[2].print);
    EXPECT_FALSE(windows.runs[2].allTests);
    EXPECT_EQ(windows.runs[2].selectedRows, (Marked{0, 2}));
    EXPECT_TRUE(windows.runs[2].summary);
    EXPECT_EQ(windows.dialogs.size(), 1u);  // the pane's preview opens no dialog
}

}  // namespace
