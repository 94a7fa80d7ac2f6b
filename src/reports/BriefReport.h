// The brief report: for each test of the print scope, in the grid's row order, the test block
// and one summary table, as many tests a page as fit; the job summary on page 1 when asked.
// The table is the fibre event table for a test whose code list holds "FI", else the fibre
// loss table for an autotest or diagnostic fibre test, else one worst-case row per copper
// measurement. Like the single-line report it keeps its place in the grid's rows from one
// page to the next, so a page drawn again starts where it started before.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "reports/Report.h"

class CBriefReport : public CReport {
public:
    explicit CBriefReport(const ReportContext& context);

    bool BeginPrinting(IReportCanvas& dc, PrintInfo* info) override;
    void DrawFirstPage(IReportCanvas& dc) override;
    // One page's test blocks; clears the print's continue flag on the last page.
    void DrawBody(IReportCanvas& dc) override;
    StringId GetTitleId() const override { return ids::kReportTitleBrief; }

    // The current test's block: the test block, then the first of the event, loss and copper
    // tables that has something to show.
    void DrawTestSummary(IReportCanvas& dc);
    // The headings and a row for each measurement the test has, in columns fitted to them; in
    // bands, each opened by the measurements' names, where the body is too narrow for all six.
    void DrawCopperTable(IReportCanvas& dc);
    // One row of the copper table: the measurement's name, then its verdict, worst value,
    // pair, limit and margin; `failed` marks all but the name.
    struct CopperRow {
        std::array<std::string, 6> cells;
        bool failed = false;
    };
    // The row for `code` (`variant` 1: the delay's skew row), in `unit`; none when the test has
    // no summary of it.
    std::optional<CopperRow> BuildCopperRow(const std::string& code, const std::string& unit, int variant);
    // The row's cells of one band drawn at its columns' tops, wrapped where they must; the
    // columns and the body move down by its lines.
    void DrawCopperRow(IReportCanvas& dc, const CopperRow& row, TableBand& band);
    // Each answers the height it claimed, 0 when the test has nothing for it.
    int DrawFiberLossTable(IReportCanvas& dc);
    int DrawFiberEventTable(IReportCanvas& dc);


private:
    // A fibre table's closing: the body moves below it, under a rule across the body.
    void CloseFiberTable(IReportShapes& dc, int claimed, int h);
};
