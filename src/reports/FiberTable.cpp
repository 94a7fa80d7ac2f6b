#include "reports/FiberTable.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/ReportSource.h"
#include "platform/Numbers.h"
#include "reports/Report.h"

namespace {

constexpr std::array<int, kFiberColumns> kColumnPercents = {16, 16, 16, 16, 16, 16};

constexpr long long kFiberModePowerCode = 3;

// " % 3.2f %s": a blank, then a blank where a minus would stand.
std::string Margin(double value, const std::string& unit)
{
    return " " + std::string(std::signbit(value) ? "" : " ") + FormatFixed(value, 2) + " " + unit;
}

}  // namespace

FiberRow ReadFiberRow(const CResultRecord& results)
{
    // Columns 0 to 5 stand name first: ColName0, ColData0, ColName1, ...
    FiberRow row;
    for (std::size_t c = 0; c < kFiberColumns; ++c) {
        row.names[c] = results[rec::ResColName0 + 2 * c];
        row.data[c] = results[rec::ResColData0 + 2 * c];
    }
    row.result = results[rec::ResResult];
    return row;
}

FiberCells FiberLossCells(const CReport& report, const FiberRow& row)
{
    const std::string& na = report.Label(ids::kNotAvailable);
    const std::string& db = report.Label(ids::kUnitDb);
    const std::optional<long long> mode = ParseInt(row.data[5]);
    const bool known = mode && *mode >= 0 && *mode < static_cast<long long>(std::size(kFiberModeIds));
    const bool power = known && *mode == kFiberModePowerCode;

    const double loss = ParseDoubleLoose(row.data[2]) / 10;  // stored in tenths of a dB
    FiberCells cells;
    cells[0] = row.data[0] == na ? na : row.data[0] + report.Label(ids::kUnitNm);
    cells[2] = FormatFixed(loss, 2) + (power ? report.Label(ids::kUnitDbm) : db);
    cells[3] = row.data[3] == na ? na : row.data[3] + db;
    cells[4] = Margin(ParseDoubleLoose(row.data[3]) - loss, db);
    cells[5] = known ? report.Label(kFiberModeIds[*mode]) : std::string();
    return cells;
}

FiberCells FiberEventCells(const CReport& report, const FiberRow& row)
{
    const std::string& db = report.Label(ids::kUnitDb);
    FiberCells cells;
    cells[0] = row.data[0];
    cells[2] = row.data[2] + db;
    cells[3] = row.data[3] + db;
    cells[4] = Margin(ParseDoubleLoose(row.data[3]) - ParseDoubleLoose(row.data[2]), db);
    cells[5] = row.data[4];
    return cells;
}

namespace {

// The headings of the first row centred in the columns, in the selected font; each column's
// top then moves below them, a little apart from the rows.
void DrawFiberHeadings(IReportCanvas& dc, FiberColumns& columns, const FiberRow& first, int lineHeight)
{
    constexpr int kHeadingGap = 3;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        dc.DrawCellText(columns[c], first.names[c], TextAlign::Center);
        columns[c].top -= lineHeight + kHeadingGap;
    }
}

// The cells of one row centred in their columns, the verdict by `result` ("X" the "not
// available" text in black, a failed verdict red bold italic); black and the normal font
// afterwards.
void DrawFiberRow(CReport& report, IReportCanvas& dc, const FiberColumns& columns, const FiberCells& cells,
                  const std::string& result)
{
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (c != kFiberVerdictColumn) dc.DrawCellText(columns[c], cells[c], TextAlign::Center);

    int failed = 0;
    const std::string verdict = result == "X" ? report.Label(ids::kNotAvailable) : report.ResultText(result, &failed);
    report.SelectVerdictLook(dc, failed != 0);
    dc.DrawCellText(columns[kFiberVerdictColumn], verdict, TextAlign::Center);
    report.SelectNormalFont(dc);
    report.SetBlackText(dc);
}

// The Results rows of the sub-test found, in index order; at most `most` of them.
std::vector<FiberRow> ReadSubTestRows(const CReport& report, std::size_t most)
{
    std::vector<FiberRow> rows;
    for (const CResultRecord& row : report.SubTestRows()) {
        if (rows.size() >= most) break;
        rows.push_back(ReadFiberRow(row));
    }
    return rows;
}

// The headings of the first row; the font becomes the normal one for the rows.
void StartRows(CReport& report, IReportCanvas& dc, FiberTable& table, const FiberRow& first)
{
    DrawFiberHeadings(dc, table.columns, first, table.h);
    report.SelectNormalFont(dc);
    table.h = dc.LineHeight();
}

}  // namespace

FiberTable BeginFiberTable(CReport& report, IReportCanvas& dc, StringId verdictLine)
{
    FiberTable table;
    if (report.m_bPrinting && verdictLine != 0) {
        report.DrawResultLine(dc, report.Label(verdictLine));
        table.lines = 3;
    }
    table.columns = report.BodyColumns(kColumnPercents);
    report.SelectBoldUnderlineFont(dc);
    table.h = dc.LineHeight();
    return table;
}

void DrawFiberLoss(CReport& report, IReportCanvas& dc, FiberTable& table)
{
    // A measurement has one loss row; any later one is not shown.
    const std::vector<FiberRow> rows = ReadSubTestRows(report, 1);
    if (rows.empty()) return;
    StartRows(report, dc, table, rows.front());
    DrawFiberRow(report, dc, table.columns, FiberLossCells(report, rows.front()), rows.front().result);
}

void DrawFiberEvents(CReport& report, IReportCanvas& dc, FiberTable& table)
{
    const std::vector<FiberRow> rows = ReadSubTestRows(report, SIZE_MAX);
    if (rows.empty()) return;
    StartRows(report, dc, table, rows.front());
    // The tester stores the events first to last; the table lists them last first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        DrawFiberRow(report, dc, table.columns, FiberEventCells(report, *row), row->result);
        for (IntRect& column : table.columns) column.top -= table.h;
        ++table.lines;
    }
}
