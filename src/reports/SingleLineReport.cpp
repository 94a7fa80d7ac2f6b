/*
 * Draws the single-line report, one line of eight columns per test. DrawBody starts from fixed
 * percentage columns and widens any whose bold text needs more through FitColumnWidths. Inside
 * DrawScopePage it gathers test lines from BuildLine until the next one would overrun the body.
 * Only then does it draw the heading and the gathered lines through DrawLine. The column
 * rectangles and the body rectangle are shared state: DrawLine moves both down by each line's
 * height, so lines appear top to bottom in the order gathered.
 */
#include "reports/SingleLineReport.h"

#include <algorithm>
#include <vector>

#include "core/ReportSource.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/TextTrim.h"
#include "reports/CellLayout.h"
#include "reports/ShownCableType.h"

namespace {

// One column's share of the body and the id of its heading text.
struct Column {
    int percent;  // share of the body's width
    StringId heading;
};
// The shares add up to 100 (14+14+8+5+9+18+20+12), so the columns span the body before fitting;
// their order is the order of BuildLine's texts.
constexpr Column kColumns[CSingleLineReport::kColumnCount] = {
    {14, ids::kReportEnd},          {14, ids::kReportHeadingTo}, {8, ids::kReportHeadingLength},
    {5, ids::kReportResult},        {9, ids::kReportDate},       {18, ids::kReportCable},
    {20, ids::kReportStandard},     {12, ids::kReportHeadingLimit}};
// The one cell that DrawLine and TextLines mark when a test failed.
constexpr int kResultColumn = 3;
constexpr int kLineGap = 5;  // between one line's text height and the next line

}  // namespace

CSingleLineReport::CSingleLineReport(const ReportContext& context) : CReport(context)
{
    m_bReadWhole = false;  // its lines show the Tests row, the cable and the length
    for (int c = 0; c < kColumnCount; ++c) m_strHeadings[c] = Context().program.String(kColumns[c].heading);
}

void CSingleLineReport::DrawFirstPage(IReportCanvas& dc)
{
    if (Context().reportSummary) DrawJobSummary(dc);
}

void CSingleLineReport::LayoutColumns()
{
    // Integer division truncates each share, so with a body 999 wide column 0 takes 139 and the
    // eight columns end 7 units short of the body's right edge.
    const int width = m_rcBody.right - m_rcBody.left;
    int left = m_rcBody.left;
    for (int c = 0; c < kColumnCount; ++c) {
        m_rcColumns[c] = m_rcBody;
        m_rcColumns[c].left = left;
        m_rcColumns[c].right = left + width * kColumns[c].percent / 100;
        left = m_rcColumns[c].right;
    }
}

void CSingleLineReport::DrawLine(IReportCanvas& dc, int height, const Line& texts, bool failed)
{
    for (int c = 0; c < kColumnCount; ++c) {
        // Only a failed test's result cell turns bold italic red, and it goes back to the normal
        // font and black right after; the heading is never marked, so its underline font stays.
        const bool marked = failed && c == kResultColumn;
        if (marked) {
            SelectBoldItalicFont(dc);
            SetRedText(dc);
        }
        DrawCell(dc, m_rcColumns[c], texts[c], TextAlign::Left);
        if (marked) {
            SelectNormalFont(dc);
            SetBlackText(dc);
        }
        // Y grows upward here (room is top minus bottom), so subtracting moves each column's top
        // below the line just drawn; ShrinkRect moves the body's top by the same height.
        m_rcColumns[c].top -= height;
    }
    ShrinkRect(0, height, 0, 0);
}

int CSingleLineReport::TextLines(IReportText& dc, const Line& texts, const std::array<int, kColumnCount>& widths,
                                 FontRole font, bool failed) const
{
    // Starts at 1 so an empty or short cell still takes one line.
    int most = 1;
    for (int c = 0; c < kColumnCount; ++c) {
        const FontRole before = dc.SelectFont(failed && c == kResultColumn ? FontRole::BoldItalic : font);
        // The cell gap stays free, as in DrawBody's measuring; text exactly as wide as the room
        // still fits on one line.
        const int room = widths[c] - CellGap(dc);
        if (dc.TextWidth(texts[c]) > room) {
            const auto lines = WrapText(texts[c], room, [&dc](std::string_view t) { return dc.TextWidth(t); });
            most = std::max(most, static_cast<int>(lines.size()));
        }
        // Restores the caller's font, so measuring leaves the canvas as it found it.
        dc.SelectFont(before);
    }
    return most;
}

void CSingleLineReport::DrawBody(IReportCanvas& dc)
{
    // The percentage layout only supplies the shares that FitColumnWidths starts from and the left
    // edge of the final layout.
    LayoutColumns();
    std::array<int, kColumnCount> shares{};
    for (int c = 0; c < kColumnCount; ++c) shares[c] = m_rcColumns[c].right - m_rcColumns[c].left;

    // What each column needs, measured as FitColumns measures: in bold, with the gap.
    std::array<int, kColumnCount> needed{};
    auto need = [&](const Line& texts) {
        const FontRole before = SelectBoldFont(dc);
        // Only texts of some width add a need, so a blank cell never claims its gap.
        for (int c = 0; c < kColumnCount; ++c)
            if (const int w = dc.TextWidth(texts[c]); w > 0) needed[c] = std::max(needed[c], w + CellGap(dc));
        dc.SelectFont(before);
    };
    std::array<int, kColumnCount> widths = shares;
    auto fit = [&] {
        const std::vector<int> fitted = FitColumnWidths(shares, needed);
        std::copy(fitted.begin(), fitted.end(), widths.begin());
    };
    // The headings are measured first, so every page's fit allows for its heading line.
    need(m_strHeadings);
    fit();

    SelectUnderlineFont(dc);
    const int headingHeight = dc.LineHeight();
    SelectNormalFont(dc);
    const int h = dc.LineHeight();

    // The page's lines are gathered before any is drawn: the columns are fitted to them and to
    // the headings, and a line is taken while the page holds it below every line before it,
    // each wrapped as the fitted columns wrap it.
    struct PageLine {
        Line texts;
        bool failed;
    };
    std::vector<PageLine> lines;
    auto heightOf = [&](const PageLine& line) {
        return TextLines(dc, line.texts, widths, FontRole::Normal, line.failed) * h + kLineGap;
    };
    auto usedHeight = [&] {
        // Recomputed from scratch because new widths can rewrap the heading and every line already
        // taken.
        int used = TextLines(dc, m_strHeadings, widths, FontRole::Underline, false) * headingHeight + kLineGap;
        for (const PageLine& line : lines) used += heightOf(line);
        return used;
    };
    int used = usedHeight();
    const int room = m_rcBody.top - m_rcBody.bottom;

    DrawScopePage([&](int drawn) {
        PageLine line;
        line.failed = false;
        line.texts = BuildLine(m_Test, line.failed);
        // Saved so that a refused line leaves the needs and widths exactly as the taken lines were
        // fitted to.
        const std::array<int, kColumnCount> neededBefore = needed, widthsBefore = widths;
        need(line.texts);
        fit();
        // Used already counts the earlier lines at the old widths, so it needs redoing only when
        // the fit moved.
        if (widths != widthsBefore) used = usedHeight();
        const int lastLines = TextLines(dc, line.texts, widths, FontRole::Normal, line.failed);
        // The first line of a page is taken even where it does not fit: a page that holds
        // none would leave every later page empty too.
        if (drawn > 0 && used + lastLines * h > room) {
            needed = neededBefore;
            widths = widthsBefore;
            return false;
        }
        // The new line's gap is left out of the check above. With room 100, h 10 and used 85, a
        // one-line test is taken (95) and used becomes 100; at used 92 it is refused (102).
        used += lastLines * h + kLineGap;
        lines.push_back(std::move(line));
        return true;
    });

    // The columns are rebuilt from the fitted widths, flush from the first column's left edge,
    // once the page's lines are known, so the heading and every line share one set of columns.
    int left = m_rcColumns[0].left;
    for (int c = 0; c < kColumnCount; ++c) {
        m_rcColumns[c].left = left;
        m_rcColumns[c].right = left + widths[c];
        left = m_rcColumns[c].right;
    }
    SelectUnderlineFont(dc);
    // The heading's height is taken in the underline font it is drawn in; the lines use heightOf
    // in the normal font, matching the heights gathered above.
    DrawLine(dc, TextLines(dc, m_strHeadings, widths, FontRole::Underline, false) * headingHeight + kLineGap,
             m_strHeadings, false);
    SelectNormalFont(dc);
    for (const PageLine& line : lines) DrawLine(dc, heightOf(line), line.texts, line.failed);
}

CSingleLineReport::Line CSingleLineReport::BuildLine(const CTestRecord& test, bool& failed)
{
    Line line;
    // From and To are trimmed on the right only.
    line[0] = std::string(Trim(test[rec::TestFrom], TrimEnd::Right));
    line[1] = std::string(Trim(test[rec::TestTo], TrimEnd::Right));

    // A negative length shows as the not-available text; otherwise it has two decimals in the
    // report's units, then a blank and the unit.
    const double metres = Source().TestLength(test[rec::TestKeyNo]);
    if (metres >= 0) {
        std::string length, unit;
        FormatLength(FormatFixed(metres, 2), length, Units());
        LoadLengthUnit(unit, Units());
        line[2] = length + " " + unit;
    } else {
        line[2] = Context().program.String(ids::kNotAvailable);
    }

    int failedFlag = 0;
    line[3] = ResultText(test[rec::TestResult], &failedFlag);
    failed = failedFlag != 0;

    std::string status(Trim(test[rec::TestStatus]));
    // Treating an empty status as "E" also keeps front() off an empty string. Any status beginning
    // with 'E' leaves the date, cable, standard and limit cells empty.
    if (status.empty()) status = "E";
    if (status.front() == 'E') return line;

    line[4] = test[rec::TestDate];
    FormatShortDate(line[4]);

    CCableRecord cable{};
    // An empty key names no cable: it never stands for the table's first row.
    const std::string cableKey(Trim(test[rec::TestCableKey], TrimEnd::Right));
    // The short-circuit keeps ReadCable from getting an empty key. On a miss only the cable column
    // is filled, with the other-cable text; the standard and limit stay empty.
    if (cableKey.empty() || !Source().ReadCable(cableKey, cable)) {
        line[5] = Context().program.String(ids::kReportOtherCable);
        return line;
    }
    line[5] = std::string(Trim(cable[rec::CabName], TrimEnd::Right));
    // By name only: a miss shows the type as unknown and N/A.
    const CCableType type = ShownCableType(Context().cableTypes, cable[rec::CabType], false, Context().program);
    // Column 6 takes the type's third text and column 7 its fourth, under the standard and limit
    // headings.
    line[6] = type.m_strText3;
    line[7] = type.m_strText4;
    return line;
}
