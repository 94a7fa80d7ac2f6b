#include "reports/SingleLineReport.h"

#include "core/ReportSource.h"
#include "database/CableTypeCatalog.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/TextTrim.h"

namespace {

struct Column {
    int percent;  // share of the body's width
    StringId heading;
};
constexpr Column kColumns[CSingleLineReport::kColumnCount] = {
    {14, ids::kReportEnd},          {14, ids::kReportHeadingTo}, {8, ids::kReportHeadingLength},
    {5, ids::kReportResult},        {9, ids::kReportDate},       {18, ids::kReportCable},
    {20, ids::kReportStandard},     {12, ids::kReportHeadingLimit}};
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
        const bool marked = failed && c == kResultColumn;
        if (marked) {
            SelectBoldItalicFont(dc);
            SetRedText(dc);
        }
        dc.DrawCellText(m_rcColumns[c], texts[c], TextAlign::Left);
        if (marked) {
            SelectNormalFont(dc);
            SetBlackText(dc);
        }
        m_rcColumns[c].top -= height;
    }
    ShrinkRect(0, height, 0, 0);
}

void CSingleLineReport::DrawBody(IReportCanvas& dc)
{
    LayoutColumns();
    SelectUnderlineFont(dc);
    DrawLine(dc, dc.LineHeight() + kLineGap, m_strHeadings, false);
    SelectNormalFont(dc);
    const int h = dc.LineHeight();

    DrawScopePage([&](int drawn) {
        bool failed = false;
        const Line line = BuildLine(m_Test, failed);
        // The first line of a page is drawn even where it does not fit: a page that holds
        // none would leave every later page empty too.
        if (drawn > 0 && !FitsOnPage(h)) return false;
        DrawLine(dc, h + kLineGap, line, failed);
        return true;
    });
}

CSingleLineReport::Line CSingleLineReport::BuildLine(const CTestRecord& test, bool& failed)
{
    Line line;
    line[0] = std::string(Trim(test[rec::TestFrom], TrimEnd::Right));
    line[1] = std::string(Trim(test[rec::TestTo], TrimEnd::Right));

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
    if (status.empty()) status = "E";
    if (status.front() == 'E') return line;

    line[4] = test[rec::TestDate];
    FormatShortDate(line[4]);

    CCableRecord cable{};
    // An empty key names no cable: it never stands for the table's first row.
    const std::string cableKey(Trim(test[rec::TestCableKey], TrimEnd::Right));
    if (cableKey.empty() || !Source().ReadCable(cableKey, cable)) {
        line[5] = Context().program.String(ids::kReportOtherCable);
        return line;
    }
    line[5] = std::string(Trim(cable[rec::CabName], TrimEnd::Right));
    const CCableTypeCatalog empty;
    const CCableTypeCatalog& catalog = Context().cableTypes ? *Context().cableTypes : empty;
    CCableType type;
    catalog.LookupByName(cable[rec::CabType], type, 0);  // a miss fills 539 and 528
    line[6] = type.m_strText3;
    line[7] = type.m_strText4;
    return line;
}
