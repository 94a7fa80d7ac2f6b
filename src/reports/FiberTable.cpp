#include "reports/FiberTable.h"

#include <cmath>
#include <optional>

#include "database/Results.h"
#include "platform/Numbers.h"
#include "reports/Report.h"

namespace {

constexpr double kColumnShare = 0.16;

constexpr long long kFiberModePowerCode = 3;

// " % 3.2f %s": a blank, then a blank where a minus would stand.
std::string Margin(double value, const std::string& unit)
{
    return " " + std::string(std::signbit(value) ? "" : " ") + FormatFixed(value, 2) + " " + unit;
}

void ReadColumns(UResults& results, const char* prefix, FiberCells& out)
{
    for (std::size_t c = 0; c < out.size(); ++c) results.GetString(out[c], results.Field(prefix + std::to_string(c)));
}

}  // namespace

FiberColumns LayoutFiberColumns(const IntRect& body)
{
    const int width = body.right - body.left;
    FiberColumns columns;
    int left = body.left;
    for (IntRect& column : columns) {
        column = body;
        column.left = left;
        column.right = static_cast<int>(left + kColumnShare * width);
        left = column.right;
    }
    return columns;
}

FiberRow ReadFiberRow(UResults& results)
{
    FiberRow row;
    ReadColumns(results, "ColName", row.names);
    ReadColumns(results, "ColData", row.data);
    results.GetString(row.result, results.Field("Result"));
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

void DrawFiberHeadings(IReportCanvas& dc, FiberColumns& columns, const FiberRow& first, int lineHeight)
{
    // The headings stand a little apart from the rows below them.
    constexpr int kHeadingGap = 3;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        dc.DrawText(columns[c], first.names[c], TextAlign::Center);
        columns[c].top -= lineHeight + kHeadingGap;
    }
}

void DrawFiberRow(CReport& report, IReportCanvas& dc, const FiberColumns& columns, const FiberCells& cells,
                  const std::string& result)
{
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (c != kFiberVerdictColumn) dc.DrawText(columns[c], cells[c], TextAlign::Center);

    int failed = 0;
    const std::string verdict = result == "X" ? report.Label(ids::kNotAvailable) : report.ResultText(result, &failed);
    if (failed) {
        report.SelectBoldItalicFont(dc);
        report.SetRedText(dc);
    } else {
        report.SelectNormalFont(dc);
        report.SetBlackText(dc);
    }
    dc.DrawText(columns[kFiberVerdictColumn], verdict, TextAlign::Center);
    report.SelectNormalFont(dc);
    report.SetBlackText(dc);
}
