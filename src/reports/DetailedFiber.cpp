/*
 * Draws the fiber part of the detailed report. An autotest or diagnostic fiber sub-test gets the
 * loss table under its own verdict line. Otherwise a plain fiber sub-test gets the events table.
 * Each path returns the height it drew, or 0 when no fiber sub-test is held.
 */
#include "reports/DetailedReport.h"

#include "core/ReportSource.h"
#include "reports/FiberTable.h"

namespace {

// The headings stand this far above the rows.
constexpr int kHeadingGap = 3;

}  // namespace

int CDetailedReport::DrawFiber(IReportCanvas& dc, CDetailedReport& report)
{
    StringId verdictLine = 0;
    if (report.HasSubTest(report.Label(ids::kSubTestFiberAutotest)))
        verdictLine = ids::kBriefFiberAutotest;
    else if (report.HasSubTest(report.Label(ids::kSubTestFiberDiagnostic)))
        verdictLine = ids::kBriefFiberDiagnostic;
    else
        return DrawFiberFI(dc, report);

    FiberTable table = BeginFiberTable(report, dc, verdictLine);
    DrawFiberLoss(report, dc, table);
    // Each of the table's lines takes its line height plus kHeadingGap, so h 20 over 4 lines gives
    // (20 + 3) * 4 = 92.
    return (table.h + kHeadingGap) * table.lines;
}

int CDetailedReport::DrawFiberFI(IReportCanvas& dc, CDetailedReport& report)
{
    if (!report.HasSubTest(report.Label(ids::kSubTestFiber))) return 0;

    FiberTable table = BeginFiberTable(report, dc, ids::kSummaryFiber);
    DrawFiberEvents(report, dc, table);
    return (table.h + kHeadingGap) * table.lines;
}
