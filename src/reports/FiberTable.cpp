#include "reports/FiberTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/ReportSource.h"
#include "platform/Numbers.h"
#include "reports/Report.h"

namespace {

constexpr std::array<int, kFiberColumns> kFiberColumnPercents = {16, 16, 16, 16, 16, 16};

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

// A row's verdict by `result`: "X" the "not available" text, drawn black; `failed` for a
// failed one.
std::string FiberVerdict(const CReport& report, const std::string& result, int& failed)
{
    failed = 0;
    return result == "X" ? report.Label(ids::kNotAvailable) : report.ResultText(result, &failed);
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

// The headings of the first row, then one line of cells a row, each centred in columns fitted
// to them, the verdict by its result (a failed one red bold italic); black and the normal font
// afterwards. Each row adds a line to the table, and a row or the headings wrapped onto more
// lines add those too. A body too narrow for the six columns gets them in bands, one below the
// other after a blank line, each opened by the first column; each band adds its lines.
void DrawFiberRows(CReport& report, IReportCanvas& dc, FiberTable& table, const FiberRow& first,
                   const std::vector<std::pair<FiberCells, std::string>>& rows)
{
    constexpr int kHeadingGap = 3;
    std::array<std::vector<std::string>, kFiberColumns> texts;
    for (std::size_t c = 0; c < kFiberColumns; ++c) texts[c].push_back(first.names[c]);
    for (const auto& [cells, result] : rows) {
        int failed = 0;
        for (std::size_t c = 0; c < kFiberColumns; ++c)
            texts[c].push_back(c == kFiberVerdictColumn ? FiberVerdict(report, result, failed) : cells[c]);
    }
    const std::vector<CReport::TableBand> bands = report.BandColumns(dc, table.columns, texts, 1);

    int top = table.columns.front().top;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        CReport::TableBand band = bands[b];
        report.SelectBoldUnderlineFont(dc);
        if (b > 0) {
            top -= table.h;
            table.lines += 2;
        }
        const int h = dc.LineHeight();
        for (IntRect& rect : band.rects) rect.top = top;
        int headingLines = 1;
        for (std::size_t k = 0; k < band.columns.size(); ++k)
            headingLines = std::max(headingLines, report.DrawCell(dc, band.rects[k], texts[band.columns[k]][0], TextAlign::Center));
        top -= headingLines * h + kHeadingGap;
        table.lines += headingLines - 1;
        report.SelectNormalFont(dc);
        table.h = dc.LineHeight();

        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (IntRect& rect : band.rects) rect.top = top;
            int lines = 1;
            for (std::size_t k = 0; k < band.columns.size(); ++k) {
                const std::size_t c = band.columns[k];
                if (c == kFiberVerdictColumn) continue;
                lines = std::max(lines, report.DrawCell(dc, band.rects[k], texts[c][r + 1], TextAlign::Center));
            }
            const auto verdict = std::find(band.columns.begin(), band.columns.end(), kFiberVerdictColumn);
            if (verdict != band.columns.end()) {
                int failed = 0;
                FiberVerdict(report, rows[r].second, failed);
                report.SelectVerdictLook(dc, failed != 0);
                const std::size_t k = static_cast<std::size_t>(verdict - band.columns.begin());
                lines = std::max(lines, report.DrawCell(dc, band.rects[k], texts[kFiberVerdictColumn][r + 1], TextAlign::Center));
                report.SelectNormalFont(dc);
                report.SetBlackText(dc);
            }
            top -= lines * table.h;
            table.lines += lines;
        }
    }
    for (IntRect& column : table.columns) column.top = top;
}

}  // namespace

FiberTable BeginFiberTable(CReport& report, IReportCanvas& dc, StringId verdictLine)
{
    FiberTable table;
    if (report.m_bPrinting && verdictLine != 0) {
        report.DrawResultLine(dc, report.Label(verdictLine));
        table.lines = 3;
    }
    table.columns = report.BodyColumns(kFiberColumnPercents);
    report.SelectBoldUnderlineFont(dc);
    table.h = dc.LineHeight();
    return table;
}

void DrawFiberLoss(CReport& report, IReportCanvas& dc, FiberTable& table)
{
    // A measurement has one loss row; any later one is not shown.
    const std::vector<FiberRow> rows = ReadSubTestRows(report, 1);
    if (rows.empty()) return;
    DrawFiberRows(report, dc, table, rows.front(), {{FiberLossCells(report, rows.front()), rows.front().result}});
    // The loss row is counted by the table's opening lines.
    --table.lines;
}

void DrawFiberEvents(CReport& report, IReportCanvas& dc, FiberTable& table)
{
    const std::vector<FiberRow> rows = ReadSubTestRows(report, SIZE_MAX);
    if (rows.empty()) return;
    // The tester stores the events first to last; the table lists them last first.
    std::vector<std::pair<FiberCells, std::string>> cells;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) cells.push_back({FiberEventCells(report, *row), row->result});
    DrawFiberRows(report, dc, table, rows.front(), cells);
}
