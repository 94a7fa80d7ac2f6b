// The six-column measurement tables of the detailed report: NEXT, return loss, attenuation,
// ACR, ELFEXT and the power sums, one row per Results row of the measurement.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/ReportSource.h"
#include "platform/Numbers.h"
#include "reports/DetailedReport.h"

namespace {

constexpr std::array<int, 6> kDetailedColumnPercents = {15, 10, 15, 30, 15, 15};
constexpr StringId kHeadings[6] = {ids::kTableHeadingPair,  ids::kTableHeadingEnd,   ids::kTableHeadingResult,
                                   ids::kTableHeadingValue, ids::kTableHeadingLimit, ids::kTableHeadingMargin};
// Below the headings and under each row, above the rule.
constexpr int kRowGap = 3;
constexpr Rgb kRuleGrey{200, 200, 200};

// How a table states its limit and its margin: the limit is a ceiling for attenuation and a
// floor for the others.
struct LimitRule {
    StringId title;
    const char* prefix;
    bool ceiling;  // margin = limit - value; otherwise value - limit
};
constexpr LimitRule kLimitRules[] = {{ids::kTitleAttenuation, "< ", true},
                                     {ids::kTitleAcr, ">= ", false},
                                     {ids::kTitlePsFext, ">= ", false},
                                     {ids::kTitlePsAcr, ">= ", false}};
constexpr LimitRule kDefaultLimitRule{0, "> ", false};

struct TableRow {
    std::string pair, second, verdict, value, frequency, limit, margin;
};

// A number with one decimal and a blank where a minus would stand.
std::string SpaceSigned(double value)
{
    std::string text = FormatFixed(value, 1);
    return text.front() == '-' ? text : " " + text;
}

// Digits (and sign) before the decimal point, at least one.
std::size_t IntegerWidth(const std::string& text)
{
    return std::max<std::size_t>(1, text.find('.') == std::string::npos ? text.size() : text.find('.'));
}

// A table's row from a Results row: the pair, the other end, the verdict, and the value, its
// frequency, the limit and the margin as the table's rule states them.
TableRow MeasuredRow(const CDetailedReport& report, const CResultRecord& stored, const LimitRule& rule)
{
    std::array<std::string, 5> col;
    for (std::size_t c = 0; c < col.size(); ++c) col[c] = stored[rec::ResColData0 + 2 * c];
    const std::string& db = report.Label(ids::kUnitDb);
    const double value = ParseDoubleLoose(col[2]);
    const double limit = ParseDoubleLoose(col[4]);
    const double margin = rule.ceiling ? limit - value : value - limit;
    TableRow row;
    row.pair = col[0];
    row.second = col[1];
    row.verdict = report.ResultText(stored[rec::ResResult]);
    row.value = FormatFixed(value, 1);
    row.frequency = FormatFixed(ParseDoubleLoose(col[3]) / 1000, 2);
    row.limit = rule.prefix + FormatFixed(limit, 1) + db;
    // One more blank below 10 keeps the margins' decimal points in line.
    row.margin = (margin < 10 ? " " : "") + SpaceSigned(margin) + db;
    return row;
}

// The cells as drawn, under their headings, the frequencies padded so that their decimal
// points line up; attenuation is measured on a pair, not between two, so its second column
// has no heading.
std::array<std::vector<std::string>, 6> TableTexts(const CDetailedReport& report, std::vector<TableRow>& rows,
                                                   bool attenuation)
{
    std::size_t widest = 1;
    for (const TableRow& row : rows) widest = std::max(widest, IntegerWidth(row.frequency));
    const std::string& db = report.Label(ids::kUnitDb);
    const std::string at = " " + report.Label(ids::kReportAt) + " ";
    std::array<std::vector<std::string>, 6> texts;
    for (std::size_t c = 0; c < texts.size(); ++c)
        texts[c].push_back(c == 1 && attenuation ? "" : report.Label(kHeadings[c]));
    for (TableRow& row : rows) {
        row.frequency.insert(0, widest - IntegerWidth(row.frequency), ' ');
        const std::array<std::string, 6> cells = {row.pair, row.second, row.verdict,
                                                  row.value + db + at + row.frequency + report.Label(ids::kUnitMhz),
                                                  row.limit, row.margin};
        for (std::size_t c = 0; c < texts.size(); ++c) texts[c].push_back(cells[c]);
    }
    return texts;
}

// The rows at the columns' tops, a verdict other than a pass in red bold italics, a rule
// under each; the lines they took.
int DrawTableRows(IReportCanvas& dc, CDetailedReport& report, std::array<IntRect, 6>& columns,
                  const std::array<std::vector<std::string>, 6>& texts, const std::vector<TableRow>& rows)
{
    report.SelectNormalFont(dc);
    const int r = dc.LineHeight() + kRowGap;
    int lines = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        const bool passed = rows[i - 1].verdict == report.Label(ids::kTestPass) ||
                            rows[i - 1].verdict == report.Label(ids::kTestMarginalPass);
        int drawn = 1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c == 2 && !passed) {
                report.SetRedText(dc);
                report.SelectBoldItalicFont(dc);
            }
            drawn = std::max(drawn, report.DrawCell(dc, columns[c], texts[c][i], TextAlign::Left));
            report.SetBlackText(dc);
            report.SelectNormalFont(dc);
        }
        for (IntRect& column : columns) column.top -= r + (drawn - 1) * dc.LineHeight();
        report.DrawRowRule(dc, columns[0], columns[5]);
        lines += drawn;
    }
    return lines;
}

}  // namespace

int CDetailedReport::DrawTableSection(IReportCanvas& dc, StringId title, StringId subTestName)
{
    SelectNormalFont(dc);
    const int h = dc.LineHeight();
    return (h + kRowGap) * DrawMeasurementTable(dc, Label(title), Label(subTestName));
}

int CDetailedReport::DrawNext(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitleNext, ids::kSubTestNext);
}
int CDetailedReport::DrawReturnLoss(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitleReturnLoss, ids::kSubTestReturnLoss);
}
int CDetailedReport::DrawAttenuation(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitleAttenuation, ids::kSubTestAttenuation);
}
int CDetailedReport::DrawACR(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitleAcr, ids::kSubTestAcr);
}
int CDetailedReport::DrawElfext(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitleElfext, ids::kSubTestElfext);
}
int CDetailedReport::DrawPowerSumNEXT(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitlePsNext, ids::kSubTestPsNext);
}
int CDetailedReport::DrawPowerSumACR(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitlePsAcr, ids::kSubTestPsAcr);
}
int CDetailedReport::DrawPowerSumFEXT(IReportCanvas& dc, CDetailedReport& r)
{
    return r.DrawTableSection(dc, ids::kTitlePsFext, ids::kSubTestPsFext);
}

int CDetailedReport::DrawMeasurementTable(IReportCanvas& dc, const std::string& title, const std::string& subTestName)
{
    if (!HasSubTest(subTestName)) return 0;

    int lines = 1;
    if (m_bPrinting) {
        DrawResultLine(dc, title);
        ++lines;
    }

    const bool attenuation = title == Label(ids::kTitleAttenuation);
    LimitRule rule = kDefaultLimitRule;
    for (const LimitRule& candidate : kLimitRules)
        if (title == Label(candidate.title)) rule = candidate;

    std::vector<TableRow> rows;
    for (const CResultRecord& stored : SubTestRows()) rows.push_back(MeasuredRow(*this, stored, rule));
    const std::array<std::vector<std::string>, 6> texts = TableTexts(*this, rows, attenuation);
    std::array<IntRect, 6> columns = BodyColumns(kDetailedColumnPercents);
    FitColumns(dc, columns, texts);

    SelectBoldUnderlineFont(dc);
    const int h = dc.LineHeight();
    int headingLines = 1;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (c != 1 || !attenuation)
            headingLines = std::max(headingLines, DrawCell(dc, columns[c], texts[c][0], TextAlign::Left));
    for (IntRect& column : columns) column.top -= headingLines * h + kRowGap;
    lines += headingLines - 1;
    return lines + DrawTableRows(dc, *this, columns, texts, rows);
}

void CDetailedReport::DrawRowRule(IReportShapes& dc, const IntRect& first, const IntRect& last)
{
    const PenSpec before = dc.SelectPen(PenSpec{kRuleGrey, 1});
    dc.DrawLine(first.left, first.top + kRowGap, last.right, last.top + kRowGap);
    dc.SelectPen(before);
}
