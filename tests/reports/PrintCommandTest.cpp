// The document's print road over a document folder, its dialog and windows scripted: the
// scope taken from the grid, what the dialog is offered, and what print, preview and the
// panes' preview are handed and leave in the document.
#include "reports/PrintCommand.h"

#include <gtest/gtest.h>

#include "core/ReportScope.h"
#include "support/DocumentFolder.h"
#include "support/FakePrintWindows.h"

namespace {

using PrintRun = FakePrintWindows::Run;
using Marked = std::vector<int>;

class PrintCommandTest : public DocumentTest {
protected:
    PrintCommandTest()
    {
        const std::string job = MakeJob("Riverside", rootKey);
        Receive(job);
        for (const char* from : {"A01", "A02", "A03", "A04"}) keys.push_back(StoreUpload(MakeTest(job, from, "B")));
        ShowInGrid(keys);
        doc.Views().SetTestCount(static_cast<int>(keys.size()));
    }
    void Select(std::initializer_list<int> rows)
    {
        for (int row : rows) gridState.SelectRow(row, true);
    }
    // The dialog answers `end` with this choice.
    void Answer(PrintDialogEnd end, ReportKind kind, bool summary, PrintScope scope)
    {
        windows.answer.end = end;
        windows.answer.choice.kind = kind;
        windows.answer.choice.summary = summary;
        windows.answer.choice.scope = scope;
    }

    std::vector<std::string> keys;
    CReportScope scope{doc};
    FakePrintWindows windows{scope};
    CPrintCommand command{scope, windows};
};

TEST_F(PrintCommandTest, TheDialogIsOfferedTheSelectionOnlyWhenRowsAreSelected)
{
    command.OnPrint();
    Select({1, 3});
    command.OnPrint();
    EXPECT_EQ(windows.dialogs, (std::vector<bool>{false, true}));
}

TEST_F(PrintCommandTest, PrintAndPreviewTakeTheChoiceAndItsScope)
{
    struct Row {
        const char* name;
        bool selectRows;
        PrintDialogEnd end;
        PrintScope scope;
        PrintRun expected;
    };
    const Row rows[] = {
        {"selection printed", true, PrintDialogEnd::Print, PrintScope::Selection, {true, false, Marked{1, 3}, {}}},
        {"all chosen over a selection", true, PrintDialogEnd::Print, PrintScope::Job, {true, true, Marked{1, 3}, {}}},
        {"nothing selected", false, PrintDialogEnd::Print, PrintScope::Job, {true, true, Marked{}, {}}},
        {"preview", true, PrintDialogEnd::Preview, PrintScope::Selection, {false, false, Marked{1, 3}, {}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        gridState.ClearSelection();
        if (r.selectRows) Select({1, 3});
        windows.runs.clear();
        Answer(r.end, ReportKind::Brief, true, r.scope);
        command.OnPrint();
        ASSERT_EQ(windows.runs.size(), 1u);
        const PrintRun& run = windows.runs[0];
        EXPECT_EQ(run.print, r.expected.print);
        EXPECT_EQ(run.allTests, r.expected.allTests);
        EXPECT_EQ(run.selectedRows, r.expected.selectedRows);
        EXPECT_EQ(run.choice, windows.answer.choice);
        EXPECT_EQ(command.LastChoice(), windows.answer.choice);
    }
}

TEST_F(PrintCommandTest, CancelPrintsNothingAndKeepsTheLastChoice)
{
    Answer(PrintDialogEnd::Print, ReportKind::Detailed, true, PrintScope::Job);
    command.OnPrint();
    const PrintChoice printed = command.LastChoice();
    windows.runs.clear();
    Answer(PrintDialogEnd::Cancel, ReportKind::Brief, false, PrintScope::Job);
    command.OnPrint();
    EXPECT_TRUE(windows.runs.empty());
    EXPECT_EQ(command.LastChoice(), printed);
}

TEST_F(PrintCommandTest, ThePanesPreviewTakesTheGridsScopeAndTheLastChoice)
{
    // Before any print: single line without the summary, every test of the job.
    command.OnFilePrintPreview();
    // A print of every test, then a preview with rows selected: the selection, not the print's scope.
    Answer(PrintDialogEnd::Print, ReportKind::Brief, true, PrintScope::Job);
    Select({0, 2});
    command.OnPrint();
    command.OnFilePrintPreview();
    ASSERT_EQ(windows.runs.size(), 3u);
    EXPECT_FALSE(windows.runs[0].print);
    EXPECT_TRUE(windows.runs[0].allTests);
    EXPECT_EQ(windows.runs[0].choice.kind, ReportKind::SingleLine);
    EXPECT_FALSE(windows.runs[0].choice.summary);
    EXPECT_TRUE(windows.runs[1].allTests);
    EXPECT_FALSE(windows.runs[2].print);
    EXPECT_FALSE(windows.runs[2].allTests);
    EXPECT_EQ(windows.runs[2].selectedRows, (Marked{0, 2}));
    EXPECT_EQ(windows.runs[2].choice.kind, ReportKind::Brief);
    EXPECT_TRUE(windows.runs[2].choice.summary);
    EXPECT_EQ(windows.dialogs.size(), 1u);  // the pane's preview opens no dialog
}

}  // namespace
