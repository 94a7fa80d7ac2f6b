#include "reports/BriefReport.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/StringHelpers.h"
#include "reports/FiberTable.h"
#include "reports/HeldCanvas.h"
#include "reports/ReportPaging.h"

namespace {

// The labels the brief tables need beyond those every report loads.
constexpr StringId kBriefLabelIds[] = {ids::kBriefHeadingResult, ids::kBriefHeadingValue, ids::kBriefHeadingPair,
                                       ids::kBriefHeadingLimit,  ids::kReportHeadingMargin, ids::kFiberModeLoss,
                                       ids::kFiberModeTwoWay,    ids::kFiberModeReference,  ids::kFiberModePower};

constexpr std::array<int, 6> kCopperPercents = {20, 10, 30, 10, 15, 15};
// Column 0 names the measurement and has no heading.
constexpr StringId kCopperHeadings[6] = {0,
                                         ids::kBriefHeadingResult,
                                         ids::kBriefHeadingValue,
                                         ids::kBriefHeadingPair,
                                         ids::kBriefHeadingLimit,
                                         ids::kReportHeadingMargin};

// A block needs its summary rows plus this many lines for the test block, headings and rule.
constexpr int kBlockExtraLines = 8;

struct CopperRowSpec {
    const char* code;
    StringId unit;    // 0: none
    bool lengthUnit;  // the length unit label instead
    int variant;      // 1: the delay's skew row
};
constexpr CopperRowSpec kCopperRows[] = {
    {"W", 0, false, 0},           {"T", ids::kUnitDb, false, 0},  {"L", 0, true, 0},
    {"N", ids::kUnitDb, false, 0}, {"R", ids::kUnitOhm, false, 0}, {"IM", ids::kUnitOhm, false, 0},
    {"D", ids::kUnitNs, false, 0}, {"D", ids::kUnitNs, false, 1},  {"C", ids::kUnitPf, false, 0},
    {"V", ids::kUnitDb, false, 0}, {"RL", ids::kUnitDb, false, 0}, {"AC", ids::kUnitDb, false, 0},
    {"FE", ids::kUnitDb, false, 0}, {"H", ids::kUnitDb, false, 0}, {"PA", ids::kUnitDb, false, 0},
    {"PF", ids::kUnitDb, false, 0}, {"PN", ids::kUnitDb, false, 0}};


}  // namespace

CBriefReport::CBriefReport(const ReportContext& context) : CReport(context)
{
    LoadLabels(kBriefLabelIds);
}

bool CBriefReport::BeginPrinting(IReportCanvas& dc, PrintInfo* info)
{
    m_page.lastPage = 0;
    return CReport::BeginPrinting(dc, info);
}

void CBriefReport::DrawFirstPage(IReportCanvas& dc)
{
    if (Context().reportSummary) DrawJobSummary(dc);
}

void CBriefReport::DrawBody(IReportCanvas& dc)
{
    SelectNormalFont(dc);
    const int h = dc.LineHeight();

    DrawScopePage([&](int drawn) {
        int summaryRows = 0, rowsWithSkew = 0;
        CountSubTests(&summaryRows, &rowsWithSkew);
        // A block taller than an empty page would never fit and every later page would start
        // with it again: it gets a page of its own, cut at the page's end. Page 1 holding the
        // job summary is not empty: the block tries page 2 first.
        const unsigned page = m_pInfo ? m_pInfo->m_nCurPage : 1;
        const bool emptyPage = drawn == 0 && !(page == 1 && Context().reportSummary);
        if (!emptyPage && !FitsOnPage((rowsWithSkew + kBlockExtraLines) * h)) return false;
        // Rows counted by their codes can fall short of the block as drawn: a narrow body wraps
        // its cells onto more lines. The block is laid out, held, and drawn only when it fits.
        const IntRect body = m_rcBody;
        CHeldCanvas held(dc);
        DrawTestSummary(held);
        const IntRect below = std::exchange(m_rcBody, body);
        if (!emptyPage && held.Lowest() && !FitsOnPage(body.top - *held.Lowest())) return false;
        held.Draw(body.bottom);
        m_rcBody = below;
        return true;
    });
}

void CBriefReport::DrawTestSummary(IReportCanvas& dc)
{
    DrawTestBlock(dc);
    if (DrawFiberEventTable(dc) != 0) return;
    if (DrawFiberLossTable(dc) != 0) return;
    DrawCopperTable(dc);
}

void CBriefReport::DrawCopperTable(IReportCanvas& dc)
{
    std::string lengthUnit;
    LoadLengthUnit(lengthUnit, Units());
    std::vector<CopperRow> rows;
    std::array<std::vector<std::string>, 6> texts;
    for (std::size_t c = 1; c < texts.size(); ++c) texts[c].push_back(Label(kCopperHeadings[c]));
    for (const CopperRowSpec& spec : kCopperRows) {
        const std::string unit = spec.lengthUnit ? lengthUnit : spec.unit ? Label(spec.unit) : std::string();
        if (std::optional<CopperRow> row = BuildCopperRow(spec.code, unit, spec.variant)) {
            for (std::size_t c = 0; c < texts.size(); ++c) texts[c].push_back(row->cells[c]);
            rows.push_back(std::move(*row));
        }
    }
    // A body too narrow for the six columns gets them in bands, each opened by the names.
    const std::vector<TableBand> bands = BandColumns(dc, BodyColumns(kCopperPercents), texts, 1);

    SelectBoldUnderlineFont(dc);
    const int h = dc.LineHeight();
    for (std::size_t b = 0; b < bands.size(); ++b) {
        SelectBoldUnderlineFont(dc);
        // The body stands a line above the band before's last row: a blank line between.
        if (b > 0) ShrinkRect(0, 2 * h, 0, 0);
        TableBand band = bands[b];
        for (IntRect& rect : band.rects) rect.top = m_rcBody.top;
        int headingLines = 1;
        for (std::size_t k = 0; k < band.columns.size(); ++k)
            if (band.columns[k] != 0)
                headingLines = std::max(headingLines, DrawCell(dc, band.rects[k], Label(kCopperHeadings[band.columns[k]]),
                                                               TextAlign::Left));
        for (IntRect& rect : band.rects) rect.top -= headingLines * h;
        ShrinkRect(0, (headingLines - 1) * h, 0, 0);
        for (const CopperRow& row : rows) DrawCopperRow(dc, row, band);
    }

    ShrinkRect(0, 2 * h, 0, 0);
    SelectBlackPen(dc);
    dc.DrawLine(m_rcBody.left, m_rcBody.top, m_rcBody.right, m_rcBody.top);
    SelectNormalFont(dc);
    SetBlackText(dc);
    ShrinkRect(0, h, 0, 0);
}

std::optional<CBriefReport::CopperRow> CBriefReport::BuildCopperRow(const std::string& code, const std::string& unit,
                                                                    int variant)
{
    SubTestSummary summary;
    if (!GetSubTestSummary(code, summary, variant == 1)) return std::nullopt;

    std::string lengthUnit;
    LoadLengthUnit(lengthUnit, Units());
    const bool perLength = code == "C";
    const std::string per = perLength ? "/" + lengthUnit : std::string();
    // "N/A" stands for a number that is not there: it takes no unit.
    const std::string& na = Label(ids::kNotAvailable);
    auto withUnit = [&](const std::string& text, const std::string& after) {
        return text == na ? text : text + " " + unit + after;
    };
    std::string value = withUnit(summary.value, "");
    if (std::find(std::begin(kSweptCodes), std::end(kSweptCodes), code) != std::end(kSweptCodes))
        value += " " + Label(ids::kReportAt) + " " + summary.frequency + " " + Label(ids::kUnitMhz);
    else
        value += per;

    CopperRow row;
    row.failed = summary.failed != 0;
    row.cells[0] = summary.name;
    row.cells[1] = summary.result;
    row.cells[2] = value;
    if (code == "H") {
        std::fill(row.cells.begin() + 3, row.cells.end(), na);
    } else {
        // Only the limit and the margin are per length; a pair is not.
        row.cells[3] = summary.pair;
        row.cells[4] = withUnit(summary.limit, per);
        row.cells[5] = withUnit(summary.margin, per);
    }
    return row;
}

void CBriefReport::DrawCopperRow(IReportCanvas& dc, const CopperRow& row, TableBand& band)
{
    SelectNormalFont(dc);
    SetBlackText(dc);
    int lines = 1;
    bool marked = false;
    for (std::size_t k = 0; k < band.columns.size(); ++k) {
        const std::size_t c = band.columns[k];
        // The name stays black; the rest of a failed row is marked.
        if (c != 0 && !marked) {
            SelectVerdictLook(dc, row.failed);
            marked = true;
        }
        lines = std::max(lines, DrawCell(dc, band.rects[k], row.cells[c], TextAlign::Left));
    }
    const int h = dc.LineHeight();
    for (IntRect& rect : band.rects) rect.top -= lines * h;
    ShrinkRect(0, lines * h, 0, 0);
}

void CBriefReport::CloseFiberTable(IReportShapes& dc, int claimed, int h)
{
    ShrinkRect(0, 2 * claimed, 0, 0);
    SelectBlackPen(dc);
    dc.DrawLine(m_rcBody.left, m_rcBody.top, m_rcBody.right, m_rcBody.top);
    ShrinkRect(0, h, 0, 0);
}

int CBriefReport::DrawFiberLossTable(IReportCanvas& dc)
{
    const StringId verdictLabel = FindFiberLossSubTest();
    if (verdictLabel == 0) return 0;

    FiberTable table = BeginFiberTable(*this, dc, verdictLabel);
    DrawFiberLoss(*this, dc, table);
    const int claimed = table.h * table.lines + 2;
    CloseFiberTable(dc, claimed, table.h);
    return claimed;
}

int CBriefReport::DrawFiberEventTable(IReportCanvas& dc)
{
    if (!ContainsText(m_Test[rec::TestTests], "FI")) return 0;
    FiberTable table = BeginFiberTable(*this, dc, 0);
    if (HasSubTest(Label(ids::kSubTestFiber))) DrawFiberEvents(*this, dc, table);
    const int claimed = table.h * table.lines + 2;
    CloseFiberTable(dc, claimed, table.h);
    return claimed;
}
