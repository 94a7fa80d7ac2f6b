#include "reports/DetailedReport.h"

#include <vector>

#include "core/TessaraDoc.h"
#include "database/TablePlace.h"
#include "database/TableWalk.h"
#include "reports/FiberTable.h"

namespace {

// The headings stand this far above the rows.
constexpr int kHeadingGap = 3;

std::string SubTestKey(USubTests& subTests)
{
    std::string key;
    subTests.GetString(key, subTests.Field("KeyNo"));
    return key;
}

}  // namespace

int CDetailedReport::DrawFiber(IReportCanvas& dc, CDetailedReport& report)
{
    USubTests& subTests = report.Doc().GetSubTestsTable();
    CTablePlace keepSubTests(subTests);
    StringId verdictLine = 0;
    if (report.HasSubTest(report.Label(ids::kSubTestFiberAutotest)))
        verdictLine = ids::kBriefFiberAutotest;
    else if (report.HasSubTest(report.Label(ids::kSubTestFiberDiagnostic)))
        verdictLine = ids::kBriefFiberDiagnostic;
    else if (report.HasSubTest(report.Label(ids::kSubTestFiber)))
        return DrawFiberFI(dc, report);
    else
        return 0;

    int lines = 2;
    if (report.m_bPrinting) {
        report.DrawResultLine(dc, report.Label(verdictLine));
        lines = 3;
    }
    FiberColumns columns = LayoutFiberColumns(report.m_rcBody);
    report.SelectBoldUnderlineFont(dc);
    int h = dc.LineHeight();

    UResults& results = report.Doc().GetResultsTable();
    CTablePlace keepResults(results);
    // A measurement has one loss row; any later one is not shown.
    if (CTableWalk walk(results, results.ParentTag(), SubTestKey(subTests)); walk.Valid()) {
        const FiberRow row = ReadFiberRow(results);
        DrawFiberHeadings(dc, columns, row, h);
        report.SelectNormalFont(dc);
        h = dc.LineHeight();
        DrawFiberRow(report, dc, columns, FiberLossCells(report, row), row.result);
    }
    return (h + kHeadingGap) * lines;
}

int CDetailedReport::DrawFiberFI(IReportCanvas& dc, CDetailedReport& report)
{
    USubTests& subTests = report.Doc().GetSubTestsTable();
    CTablePlace keepSubTests(subTests);
    if (!report.HasSubTest(report.Label(ids::kSubTestFiber))) return 0;

    int lines = 2;
    if (report.m_bPrinting) {
        report.DrawResultLine(dc, report.Label(ids::kSummaryFiber));
        lines = 3;
    }
    FiberColumns columns = LayoutFiberColumns(report.m_rcBody);
    report.SelectBoldUnderlineFont(dc);
    int h = dc.LineHeight();

    UResults& results = report.Doc().GetResultsTable();
    CTablePlace keepResults(results);
    std::vector<FiberRow> rows;
    for (CTableWalk walk(results, results.ParentTag(), SubTestKey(subTests)); walk.Valid(); walk.Next())
        rows.push_back(ReadFiberRow(results));
    if (!rows.empty()) {
        DrawFiberHeadings(dc, columns, rows.front(), h);
        report.SelectNormalFont(dc);
        h = dc.LineHeight();
        // The tester stores the events first to last; the table lists them last first.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            DrawFiberRow(report, dc, columns, FiberEventCells(report, *row), row->result);
            for (IntRect& column : columns) column.top -= h;
            ++lines;
        }
    }
    return (h + kHeadingGap) * lines;
}
