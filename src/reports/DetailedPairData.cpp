#include "reports/DetailedReport.h"

#include <cmath>

#include "core/ReportSource.h"
#include "database/StringHelpers.h"
#include "reports/PairDataRules.h"

namespace {

constexpr std::size_t kPairCount = 4;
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

void DrawCell(IReportCanvas& dc, const IntRect& column, const std::string& text)
{
    if (!text.empty()) dc.DrawCellText(column, text, TextAlign::Center);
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

}  // namespace

std::string CDetailedReport::GetPairName(int k) const
{
    if (k < 0 || k >= static_cast<int>(kPairCount)) return {};
    return m_Cable[rec::CabPairA + static_cast<std::size_t>(k)];
}

int CDetailedReport::DrawPairData(IReportCanvas& dc, CDetailedReport& report)
{
    const std::string& codes = report.m_Test[rec::TestTests];
    const std::string& type = report.m_Test[rec::TestType];
    if (ContainsText(codes, "FI") || type == "B" || type == "G") return 0;
    // On paper a table without rows would give back no height and the next section would
    // print over its title; a measurement page shows this section alone.
    if (report.m_bPrinting && !HasPairRows(report)) return 0;

    const std::string& na = report.Label(ids::kNotAvailable);
    std::array<std::string, kPairCount> nvp;
    nvp.fill(na);
    {
        CTestRecord stored{};
        if (report.Source().ReadTestRow(report.m_strTestKey, stored))
            for (std::size_t k = 0; k < kPairCount; ++k)
                if (const std::string& text = report.m_Test[rec::TestNVP0 + k]; !text.empty()) nvp[k] = text;
    }

    report.SelectBoldFont(dc);
    const int h = dc.LineHeight();
    const IntRect& body = report.m_rcBody;
    const int w = body.right - body.left;
    const int titleLeft = body.left + static_cast<int>(0.2 * w);
    dc.DrawText({titleLeft, body.top, titleLeft + static_cast<int>(0.5 * w), body.bottom},
                report.Label(ids::kPairDataTitle), TextAlign::Center);

    const std::array<int, 8> x = PairDataColumnEdges(body.left, w);
    PairColumns columns;
    for (std::size_t k = 0; k < columns.size(); ++k)
        columns[k] = {x[k], body.top - RowHeight(h), x[k + 1], body.bottom};

    dc.DrawCellText(columns[0], report.Label(ids::kPairDataHeadingTest), TextAlign::Left);
    for (std::size_t k = 0; k < kPairCount; ++k)
        if (const std::string name = report.GetPairName(static_cast<int>(k)); !name.empty())
            dc.DrawCellText(columns[k + 1], name + "(" + nvp[k] + ")", TextAlign::Center);
    dc.DrawCellText(columns[kLimitColumn], report.Label(ids::kTableHeadingLimit), TextAlign::Center);
    dc.DrawCellText(columns[kVerdictColumn], report.Label(ids::kTableHeadingResult), TextAlign::Center);
    MoveDown(columns, h);

    const int labelRight = columns[0].right, pairsRight = columns[4].right, headerFoot = columns[0].top;
    PenSpec before = report.SelectBlackPen(dc);
    dc.DrawLine(columns[0].left, headerFoot, columns[kVerdictColumn].right, headerFoot);
    dc.SelectPen(before);
    MoveDown(columns, h);

    int rows = 0;
    for (const PairRowEntry& entry : kPairRows) {
        if (!entry.detailedReport) continue;
        std::string spread;
        if (!report.DrawPairRow(dc, report.Label(entry.subTestName), columns, spread, entry.formatter)) continue;
        dc.DrawCellText(columns[0], report.Label(entry.lineLabel), TextAlign::Left);
        MoveDown(columns, RowHeight(h));
        report.DrawRowRule(dc, columns[0], columns[kVerdictColumn]);
        ++rows;
        if (entry.code != "D") continue;

        // The skew: the spread of the pair delays against the cable's skew limit.
        ++rows;
        const std::string& limit = report.m_Cable[rec::CabSkewLimit];
        const std::string& ns = report.Label(ids::kUnitNs);
        const bool passed = SkewPasses(limit, spread.substr(0, spread.find(ns)), na);
        const int restore = columns[1].right;
        columns[1].right = columns[4].right;
        dc.DrawCellText(columns[0], report.Label(ids::kSkewRowLabel), TextAlign::Left);
        report.SelectVerdictLook(dc, !passed);
        dc.DrawCellText(columns[1], spread, TextAlign::Center);
        report.SelectVerdictLook(dc, false);
        dc.DrawCellText(columns[kLimitColumn], limit == na ? na : "< " + limit + " " + ns, TextAlign::Center);
        report.SelectVerdictLook(dc, !passed);
        dc.DrawCellText(columns[kVerdictColumn], report.Label(passed ? ids::kTestPass : ids::kTestFail), TextAlign::Center);
        report.SelectVerdictLook(dc, false);
        columns[1].right = restore;
        MoveDown(columns, RowHeight(h));
        report.DrawRowRule(dc, columns[0], columns[kVerdictColumn]);
    }

    before = report.SelectBlackPen(dc);
    dc.DrawLine(labelRight, headerFoot, labelRight, columns[0].top);
    dc.DrawLine(pairsRight, headerFoot, pairsRight, columns[0].top);
    dc.SelectPen(before);
    return rows > 0 ? 2 * h * (rows + 2) : 0;
}

bool CDetailedReport::DrawPairRow(IReportCanvas& dc, const std::string& subTestName, PairColumns& columns,
                                  std::string& spread, PairRowFormatter formatter)
{
    SelectNormalFont(dc);
    spread.clear();
    const bool singleValue = subTestName == Label(ids::kSubTestH);
    const bool delay = subTestName == Label(ids::kSubTestDelay);
    bool drawn = false;

    for (const WholeSubTest& sub : m_Whole.m_SubTests) {
        SetBlackText(dc);
        if (sub.m_SubTest[rec::SubName] != subTestName) continue;
        if (sub.m_Results.empty()) continue;

        PairLine cells{};
        bool allPassed = true;
        drawn = true;
        for (const CResultRecord& record : sub.m_Results) {
            std::string pair, value;
            bool passed = formatter(*this, record, cells, pair, value);
            if (singleValue) {
                cells[0] = {passed, value, {}};
            } else if (!pair.empty()) {
                if (delay) passed = DelayPasses(record[rec::ResResult], m_Cable[rec::CabDlyLmt], value);
                // A pair the cable does not name still counts for the verdict.
                for (int k = 0; k < static_cast<int>(kPairCount); ++k)
                    if (pair == GetPairName(k)) {
                        cells[static_cast<std::size_t>(k)] = {passed, value, {}};
                        break;
                    }
            }
            allPassed = allPassed && passed;
        }

        if (singleValue) {
            const int restore = columns[1].right;
            columns[1].right = columns[4].right;
            const bool passed = cells[0].passed != 0;
            SelectVerdictLook(dc, !passed);
            DrawCell(dc, columns[1], cells[0].value);
            dc.DrawCellText(columns[kVerdictColumn], ResultText(passed ? "P" : "F"), TextAlign::Center);
            columns[1].right = restore;
            SelectVerdictLook(dc, false);
            continue;
        }
        for (std::size_t k = 0; k < kPairCount; ++k) {
            SelectVerdictLook(dc, cells[k].passed == 0);
            DrawCell(dc, columns[k + 1], cells[k].value);
        }
        SelectVerdictLook(dc, false);
        DrawCell(dc, columns[kLimitColumn], cells[kLimitCell].value);
        SelectVerdictLook(dc, !allPassed);
        dc.DrawCellText(columns[kVerdictColumn], ResultText(allPassed ? "P" : "F"), TextAlign::Center);
        SelectVerdictLook(dc, false);

        spread.clear();
        if (const std::optional<PairSpread> found = FindPairSpread(cells))
            spread = SpreadText(*found, {Label(ids::kUnitNs), Label(ids::kTableHeadingPair), Label(ids::kPairDataSpreadTo)},
                                GetPairName(found->largest), GetPairName(found->smallest));
    }
    SelectNormalFont(dc);
    SetBlackText(dc);
    return drawn;
}
