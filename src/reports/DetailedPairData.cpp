#include "reports/DetailedReport.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/ReportSource.h"
#include "database/CablePairs.h"
#include "database/StringHelpers.h"
#include "reports/PairDataRules.h"

namespace {

constexpr std::size_t kLimitColumn = 5;
constexpr std::size_t kVerdictColumn = 6;

// A row's height: a line and a half of the normal font's line height.
int RowHeight(int h)
{
    return static_cast<int>(1.5 * h);
}

void MoveDown(PairColumns& columns, int height)
{
    for (IntRect& column : columns) column.top -= height;
}

// Whether the test holds a SubTests row of one of the detailed report's pair-data measurements
// with a Results row.
bool HasPairRows(CDetailedReport& report)
{
    for (const WholeSubTest& sub : report.m_Whole.m_SubTests) {
        const std::string& name = sub.m_SubTest[rec::SubName];
        bool shown = false;
        for (const PairRowEntry& row : kPairRows) shown = shown || (row.detailedReport && name == report.Label(row.subTestName));
        if (shown && !sub.m_Results.empty()) return true;
    }
    return false;
}

// The heading line: the test, each pair's name with its NVP, the limit and the verdict.
PairTableLine PairHeadings(CDetailedReport& report, const std::array<std::string, kCablePairCount>& nvp)
{
    PairTableLine headings;
    headings.cells[0] = report.Label(ids::kPairDataHeadingTest);
    for (std::size_t k = 0; k < kCablePairCount; ++k)
        if (const std::string name = report.GetPairName(static_cast<int>(k)); !name.empty())
            headings.cells[k + 1] = name + "(" + nvp[k] + ")";
    headings.cells[kLimitColumn] = report.Label(ids::kTableHeadingLimit);
    headings.cells[kVerdictColumn] = report.Label(ids::kTableHeadingResult);
    return headings;
}

// The skew, after the delay: the spread of the pair delays against the cable's skew limit.
PairTableLine SkewLine(CDetailedReport& report, const std::string& spread, const std::string& na)
{
    const std::string& limit = report.m_Cable[rec::CabSkewLimit];
    const std::string& ns = report.Label(ids::kUnitNs);
    const bool passed = SkewPasses(limit, spread.substr(0, spread.find(ns)), na);
    PairTableLine skew;
    skew.span = true;
    skew.cells[0] = report.Label(ids::kSkewRowLabel);
    skew.cells[1] = spread;
    skew.failed[1] = !passed;
    skew.cells[kLimitColumn] = limit == na ? na : "< " + limit + " " + ns;
    skew.cells[kVerdictColumn] = report.Label(passed ? ids::kTestPass : ids::kTestFail);
    skew.failed[kVerdictColumn] = !passed;
    return skew;
}

// A line for each pair-data measurement of the detailed report the test holds, in the order
// of kPairRows, and the skew after the delay.
std::vector<PairTableLine> PairLines(CDetailedReport& report, const std::string& na)
{
    std::vector<PairTableLine> lines;
    for (const PairRowEntry& entry : kPairRows) {
        if (!entry.detailedReport) continue;
        std::string spread;
        std::optional<PairTableLine> line = report.BuildPairRow(report.Label(entry.subTestName), spread, entry.formatter);
        if (!line) continue;
        line->cells[0] = report.Label(entry.lineLabel);
        lines.push_back(std::move(*line));
        if (entry.code == "D") lines.push_back(SkewLine(report, spread, na));
    }
    return lines;
}

// The columns across the body, widened where the headings' and the lines' texts need it.
PairColumns FittedPairColumns(IReportText& dc, CDetailedReport& report, const PairTableLine& headings,
                              const std::vector<PairTableLine>& lines)
{
    const IntRect& body = report.m_rcBody;
    const std::array<int, 8> x = PairDataColumnEdges(body.left, body.right - body.left);
    PairColumns columns;
    for (std::size_t k = 0; k < columns.size(); ++k) columns[k] = {x[k], body.top, x[k + 1], body.bottom};
    std::array<std::vector<std::string>, kPairColumns> texts;
    for (std::size_t c = 0; c < kPairColumns; ++c) texts[c].push_back(headings.cells[c]);
    for (const PairTableLine& line : lines)
        for (std::size_t c = 0; c < kPairColumns; ++c)
            // A spanning text has the four pair columns' room.
            if (!line.span || c < 1 || c > kCablePairCount) texts[c].push_back(line.cells[c]);
    report.FitColumns(dc, columns, texts);
    return columns;
}

// The title, then the headings, the columns moved below them; what the headings' wrapped
// lines add to the table's height.
int DrawPairHeadings(IReportCanvas& dc, CDetailedReport& report, PairColumns& columns, const PairTableLine& headings,
                     int h)
{
    const IntRect& body = report.m_rcBody;
    const int w = body.right - body.left;
    const int titleLeft = body.left + static_cast<int>(0.2 * w);
    dc.DrawText({titleLeft, body.top, titleLeft + static_cast<int>(0.5 * w), body.bottom},
                report.Label(ids::kPairDataTitle), TextAlign::Center);
    MoveDown(columns, RowHeight(h));

    int headingLines = report.DrawCell(dc, columns[0], headings.cells[0], TextAlign::Left);
    for (std::size_t c = 1; c < kPairColumns; ++c)
        if (!headings.cells[c].empty())
            headingLines = std::max(headingLines, report.DrawCell(dc, columns[c], headings.cells[c], TextAlign::Center));
    MoveDown(columns, headingLines * h);
    return (headingLines - 1) * h;
}

}  // namespace

int CDetailedReport::DrawPairData(IReportCanvas& dc, CDetailedReport& report)
{
    const std::string& codes = report.m_Test[rec::TestTests];
    const std::string& type = report.m_Test[rec::TestType];
    if (ContainsText(codes, "FI") || type == "B" || type == "G") return 0;
    // On paper a table without rows would give back no height and the next section would
    // print over its title; a measurement page shows this section alone.
    if (report.m_bPrinting && !HasPairRows(report)) return 0;

    const std::string& na = report.Label(ids::kNotAvailable);
    std::array<std::string, kCablePairCount> nvp;
    nvp.fill(na);
    CTestRecord stored{};
    if (report.Source().ReadTestRow(report.m_strTestKey, stored))
        for (std::size_t k = 0; k < kCablePairCount; ++k)
            if (const std::string& text = report.m_Test[rec::TestNVP0 + k]; !text.empty()) nvp[k] = text;

    // The headings and the lines, gathered first so that the columns fit them.
    const PairTableLine headings = PairHeadings(report, nvp);
    const std::vector<PairTableLine> lines = PairLines(report, na);
    PairColumns columns = FittedPairColumns(dc, report, headings, lines);

    report.SelectBoldFont(dc);
    const int h = dc.LineHeight();
    int extra = DrawPairHeadings(dc, report, columns, headings, h);  // what wrapped cells add to the height

    const int labelRight = columns[0].right, pairsRight = columns[4].right, headerFoot = columns[0].top;
    PenSpec before = report.SelectBlackPen(dc);
    dc.DrawLine(columns[0].left, headerFoot, columns[kVerdictColumn].right, headerFoot);
    dc.SelectPen(before);
    MoveDown(columns, h);

    for (const PairTableLine& line : lines) {
        const int drawn = report.DrawPairLine(dc, line, columns);
        MoveDown(columns, RowHeight(h) + (drawn - 1) * h);
        extra += (drawn - 1) * h;
        report.DrawRowRule(dc, columns[0], columns[kVerdictColumn]);
    }

    before = report.SelectBlackPen(dc);
    dc.DrawLine(labelRight, headerFoot, labelRight, columns[0].top);
    dc.DrawLine(pairsRight, headerFoot, pairsRight, columns[0].top);
    dc.SelectPen(before);
    const int rows = static_cast<int>(lines.size());
    return rows > 0 ? 2 * h * (rows + 2) + extra : 0;
}

int CDetailedReport::DrawPairLine(IReportCanvas& dc, const PairTableLine& line, const PairColumns& columns)
{
    SelectVerdictLook(dc, false);
    int lines = DrawCell(dc, columns[0], line.cells[0], TextAlign::Left);
    for (std::size_t c = 1; c < kPairColumns; ++c) {
        if (line.cells[c].empty() || (line.span && c > 1 && c <= kCablePairCount)) continue;
        IntRect cell = columns[c];
        if (line.span && c == 1) cell.right = columns[kCablePairCount].right;
        SelectVerdictLook(dc, line.failed[c]);
        lines = std::max(lines, DrawCell(dc, cell, line.cells[c], TextAlign::Center));
    }
    SelectVerdictLook(dc, false);
    return lines;
}

std::optional<PairTableLine> CDetailedReport::BuildPairRow(const std::string& subTestName, std::string& spread,
                                                          PairRowFormatter formatter)
{
    spread.clear();
    const bool singleValue = subTestName == Label(ids::kSubTestH);
    const bool delay = subTestName == Label(ids::kSubTestDelay);
    std::optional<PairTableLine> out;

    // A test holding the measurement twice shows its last one.
    for (const WholeSubTest& sub : m_Whole.m_SubTests) {
        if (sub.m_SubTest[rec::SubName] != subTestName) continue;
        if (sub.m_Results.empty()) continue;

        PairLine cells{};
        bool allPassed = true;
        for (const CResultRecord& record : sub.m_Results) {
            std::string pair, value;
            bool passed = formatter(*this, record, cells, pair, value);
            if (singleValue) {
                cells[0] = {passed, value, {}};
            } else if (!pair.empty()) {
                if (delay) passed = DelayPasses(record[rec::ResResult], m_Cable[rec::CabDlyLmt], value);
                // A pair the cable does not name still counts for the verdict.
                for (int k = 0; k < static_cast<int>(kCablePairCount); ++k)
                    if (pair == GetPairName(k)) {
                        cells[static_cast<std::size_t>(k)] = {passed, value, {}};
                        break;
                    }
            }
            allPassed = allPassed && passed;
        }

        PairTableLine line;
        if (singleValue) {
            const bool passed = cells[0].passed != 0;
            line.span = true;
            line.cells[1] = cells[0].value;
            line.failed[1] = !passed;
            line.cells[kVerdictColumn] = ResultText(passed ? "P" : "F");
            line.failed[kVerdictColumn] = !passed;
        } else {
            for (std::size_t k = 0; k < kCablePairCount; ++k) {
                line.cells[k + 1] = cells[k].value;
                line.failed[k + 1] = cells[k].passed == 0;
            }
            line.cells[kLimitColumn] = cells[kLimitCell].value;
            line.cells[kVerdictColumn] = ResultText(allPassed ? "P" : "F");
            line.failed[kVerdictColumn] = !allPassed;
            spread.clear();
            if (const std::optional<PairSpread> found = FindPairSpread(cells))
                spread = SpreadText(*found, {Label(ids::kUnitNs), Label(ids::kTableHeadingPair), Label(ids::kPairDataSpreadTo)},
                                    GetPairName(found->largest), GetPairName(found->smallest));
        }
        out = std::move(line);
    }
    return out;
}
