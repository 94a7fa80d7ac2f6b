/*
 * Shared groundwork of every report, covering labels, fonts, table cells, the page and test
 * headers, and utilities. The report works down m_rcBody, whose y axis points up: each block draws
 * at the body's top and then calls ShrinkRect to lower that top past itself. Labels are loaded at
 * construction, and the printout's labels are added in BeginPrinting. BeginPrinting or
 * BeginDisplay creates the fonts before anything is drawn. LoadTest fills the test, whole test and
 * cable fields that the test block and subtest lookups read.
 */
#include "reports/Report.h"

#include <algorithm>
#include <cstdlib>

#include "core/DocReportSource.h"
#include "core/TestCodeNames.h"
#include "database/CablePairs.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "platform/Numbers.h"
#include "reports/CellLayout.h"
#include "reports/ShownCableType.h"
#include "reports/TesterLabel.h"

namespace {

// The labels every report loads when it is made.
constexpr StringId kLabelIds[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,
    21,  22,  134, 135, 184, 186, 187, 188, 208, 209, 210, 211, 212, 213, 214, 216, 217, 218, 228, 405,
    420, 421, 422, 425, 450, 451, 463, 464, 469, 479, 480, 481, 482, 483, 484, 485, 486, 490, 491, 504,
    505, 506, 507, 508, 509, 510, 511, 512, 519, 522, 523, 524, 527, 528, 531, 539, 32782};
// Keeps the list from losing or gaining an entry unnoticed.
static_assert(std::size(kLabelIds) == 77);
// Shown where a cable type is not in the catalogue, in the user's language (539 is the text
// stored).
constexpr StringId kShownLabelIds[] = {ids::kUnknownCableType};
// The labels only a printout shows, loaded when printing begins: the page labels and the
// header and footer choices.
constexpr StringId kPrintedLabelIds[] = {ids::kReportJob,        ids::kReportCompany,   ids::kReportOperator,
                                         ids::kReportContractor, ids::kReportPrinted,   ids::kFieldCompany,
                                         ids::kFieldPage,        ids::kFieldPageNumber, ids::kFieldDate,
                                         ids::kFieldDateTime,    ids::kFieldCustomText, ids::kFieldLogo};

constexpr const char* kDefaultFace = "Arial";
constexpr int kDefaultPoints = 10;
constexpr const char* kLineBreak = "\r\n";
constexpr const char* kNvpSuffix = "c";

// A share of a width in percent, truncated as the layout's products are.
int Share(int width, int percent)
{
    // Integer division truncates. Example: width 333 at 35 per cent gives 11655 / 100 = 116.
    return width * percent / 100;
}

std::tm SystemNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm instead of a shared static one.
    localtime_r(&now, &local);
    return local;
}

std::size_t CharacterCount(const std::string& text)
{
    // UTF-8: every byte but a continuation byte starts a character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

CReport::CReport(const ReportContext& context) : m_context(context), m_pSource(context.source)
{
    // A given source is used as it is. Otherwise, if a document is given, the report builds and
    // owns one over it. With neither, m_pSource stays null, and LoadCompanyName checks for that.
    if (!m_pSource && context.document) {
        m_pOwnSource = std::make_unique<CDocReportSource>(*context.document, context.scope);
        m_pSource = m_pOwnSource.get();
    }
    LoadLabels(kLabelIds);
    LoadLabels(kShownLabelIds);
}

CReport::~CReport() = default;

void CReport::LoadLabels(std::span<const StringId> ids)
{
    // A label loaded twice is simply looked up again and stored over the first.
    for (StringId id : ids) m_labels[id] = m_context.program.String(id);
}

const std::string& CReport::Label(StringId id) const
{
    // An id never loaded answers an empty string that lives as long as the program, so the
    // returned reference stays valid.
    static const std::string kNone;
    auto it = m_labels.find(id);
    return it == m_labels.end() ? kNone : it->second;
}

// --- printing and fonts ------------------------------------------------------------------------

bool CReport::BeginPrinting(IReportCanvas& dc, PrintInfo* info)
{
    LoadLabels(kPrintedLabelIds);
    m_pInfo = info;
    m_pSettings = m_context.printSettings;
    // Without a PrintInfo, m_rcBody keeps its former value.
    if (info) m_rcBody = info->m_rectDraw;
    CreateFonts(dc);
    LoadLogo(dc);
    return true;
}

bool CReport::BeginDisplay(IReportCanvas& dc)
{
    // m_bPrinting must be false before CreateFonts, because FontHeight scales by screen resolution
    // only then.
    m_bPrinting = false;
    CreateFonts(dc);
    return true;
}

void CReport::CreateFonts(IReportText& dc)
{
    const bool own = !m_context.fontFace.empty();
    const std::string face = own ? m_context.fontFace : kDefaultFace;
    const int size = own ? m_context.fontSize : kDefaultPoints;
    // The title size is 1.5 times the body size, rounded up to even. Example: 10 gives 15, raised
    // to 16; 11 gives 16 as it is.
    int titleSize = size * 3 / 2;
    if (titleSize % 2 != 0) ++titleSize;

    const int height = FontHeight(dc, size);
    const int titleHeight = FontHeight(dc, titleSize);
    m_fontNormal = {face, height, 400, false, false};
    m_fontBold = {face, height, 700, false, false};
    m_fontUnderline = {face, height, 400, false, true};
    m_fontBoldUnderline = {face, height, 700, false, true};
    m_fontTitle = {face, titleHeight, 700, false, false};
    m_fontBoldItalic = {face, height, 700, true, false};
    dc.CreateFont(FontRole::Normal, m_fontNormal);
    dc.CreateFont(FontRole::Bold, m_fontBold);
    dc.CreateFont(FontRole::Underline, m_fontUnderline);
    dc.CreateFont(FontRole::BoldUnderline, m_fontBoldUnderline);
    dc.CreateFont(FontRole::Title, m_fontTitle);
    dc.CreateFont(FontRole::BoldItalic, m_fontBoldItalic);
}

int CReport::FontHeight(const IReportText& dc, int points) const
{
    // Points times 100/72 is hundredths of an inch. Metric printing multiplies by 2.54, and the
    // screen scales by LogPixelsY/96 and adds 4. Example: 10 points gives 13, which is 33 for
    // metric printing, or 16 + 4 = 20 at 120 pixels per inch.
    int h = points * 100 / 72;
    if (m_context.units == UNITS_METERS && m_bPrinting) h = static_cast<int>(h * 2.54);
    if (!m_bPrinting) h = static_cast<int>(h * (dc.LogPixelsY() / 96.0)) + 4;
    return h;
}

FontRole CReport::SelectNormalFont(IReportText& dc) { return dc.SelectFont(FontRole::Normal); }
FontRole CReport::SelectBoldFont(IReportText& dc) { return dc.SelectFont(FontRole::Bold); }
FontRole CReport::SelectUnderlineFont(IReportText& dc) { return dc.SelectFont(FontRole::Underline); }
FontRole CReport::SelectTitleFont(IReportText& dc) { return dc.SelectFont(FontRole::Title); }
FontRole CReport::SelectBoldUnderlineFont(IReportText& dc) { return dc.SelectFont(FontRole::BoldUnderline); }
FontRole CReport::SelectBoldItalicFont(IReportText& dc) { return dc.SelectFont(FontRole::BoldItalic); }

PenSpec CReport::SelectBlackPen(IReportShapes& dc) const
{
    return dc.SelectPen(PenSpec{kBlack, 0});
}

PenSpec CReport::SelectRedPen(IReportShapes& dc) const
{
    return dc.SelectPen(m_penRed);
}

void CReport::SelectVerdictLook(IReportText& dc, bool failed)
{
    // A failing verdict is drawn in bold italic and red; anything else in the normal font and
    // black.
    if (failed) {
        SelectBoldItalicFont(dc);
        SetRedText(dc);
    } else {
        SelectNormalFont(dc);
        SetBlackText(dc);
    }
}

// --- table cells ---------------------------------------------------------------------------------

int CReport::CellGap(const IReportText& dc) const
{
    // The average character width serves as the gap kept after every cell's text.
    return dc.AverageCharWidth();
}

namespace {

// What the columns' texts need, in the bold font, the widest a table draws in: the widest text,
// the widest word of all texts and of the texts that must not break (each column's first text,
// its heading, and every text of the first `repeated` columns, the rows' names; or every text
// when `everyText`), each with the gap kept after a cell; 0 for a column without text.
struct ColumnNeeds {
    std::vector<int> needed, least, firm;
};
// Texts are measured in the bold font, the widest a table uses, so no cell drawn later can need
// more room. A column beyond `texts` measures as 0. Example: with `repeated` 1, every text of
// column 0 must keep its words whole, but only the first text (the heading) of the other columns.
ColumnNeeds MeasureColumns(IReportText& dc, int gap, std::size_t count, std::span<const std::vector<std::string>> texts,
                           std::size_t repeated, bool everyText)
{
    const TextMeasure measure = [&dc](std::string_view text) { return dc.TextWidth(text); };
    auto withGap = [gap](int width) { return width > 0 ? width + gap : 0; };
    ColumnNeeds needs;
    for (std::size_t c = 0; c < count; ++c) {
        int widest = 0, word = 0, firmWord = 0;
        for (std::size_t t = 0; c < texts.size() && t < texts[c].size(); ++t) {
            const std::string& text = texts[c][t];
            const int least = LeastWidth(text, measure);
            widest = std::max(widest, dc.TextWidth(text));
            word = std::max(word, least);
            if (everyText || t == 0 || c < repeated) firmWord = std::max(firmWord, least);
        }
        needs.needed.push_back(withGap(widest));
        needs.least.push_back(withGap(word));
        needs.firm.push_back(withGap(firmWord));
    }
    return needs;
}

}  // namespace

void CReport::FitColumns(IReportText& dc, std::span<IntRect> columns, std::span<const std::vector<std::string>> texts)
{
    if (columns.empty()) return;
    // The caller's font is put back after measuring, so fitting leaves the canvas as it found it.
    const FontRole before = SelectBoldFont(dc);
    const ColumnNeeds needs = MeasureColumns(dc, CellGap(dc), columns.size(), texts, 0, false);
    dc.SelectFont(before);
    std::vector<int> widths;
    for (const IntRect& column : columns) widths.push_back(column.right - column.left);
    const std::vector<int> fitted = FitColumnWidths(widths, needs.needed, needs.least);
    // The fitted columns are laid end to end from the first column's left, so any gaps between the
    // given columns close.
    int left = columns.front().left;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        columns[c].left = left;
        columns[c].right = left + fitted[c];
        left = columns[c].right;
    }
}

std::vector<CReport::TableBand> CReport::BandColumns(IReportText& dc, std::span<const IntRect> columns,
                                                     std::span<const std::vector<std::string>> texts,
                                                     std::size_t repeated, Whole whole)
{
    if (columns.empty()) return {};
    const FontRole before = SelectBoldFont(dc);
    const ColumnNeeds needs = MeasureColumns(dc, CellGap(dc), columns.size(), texts, repeated, whole == Whole::EveryText);
    dc.SelectFont(before);
    std::vector<int> widths;
    for (const IntRect& column : columns) widths.push_back(column.right - column.left);
    std::vector<TableBand> out;
    for (const ColumnBand& band : ColumnBands(widths, needs.needed, needs.least, needs.firm, repeated)) {
        // Each band starts again at the first column's left, since its columns are drawn as a
        // separate table. Each rect keeps its source column's top and bottom.
        TableBand placed{band.columns, {}};
        int left = columns.front().left;
        for (std::size_t k = 0; k < band.columns.size(); ++k) {
            IntRect rect = columns[band.columns[k]];
            rect.left = left;
            rect.right = left + band.widths[k];
            left = rect.right;
            placed.rects.push_back(rect);
        }
        out.push_back(std::move(placed));
    }
    return out;
}

int CReport::DrawCell(IReportText& dc, const IntRect& rect, std::string_view text, TextAlign align) const
{
    // Wraps to the cell width less the gap, then draws each line one line height lower. The line
    // count it returns lets callers lower the body by the real height.
    const int width = rect.right - rect.left - CellGap(dc);
    const std::vector<std::string> lines =
        WrapText(text, width, [&dc](std::string_view line) { return dc.TextWidth(line); });
    IntRect at = rect;
    for (const std::string& line : lines) {
        dc.DrawText(at, line, align);
        at.top -= dc.LineHeight();
    }
    return static_cast<int>(lines.size());
}

// --- what every page shares ----------------------------------------------------------------------

void CReport::DrawPageTop(IReportCanvas& dc)
{
    SelectTitleFont(dc);
    const int title = dc.LineHeight();
    // A title wider than the body wraps between its words, never past the margins.
    const int lines = DrawCell(dc, m_rcBody, kCertification + m_context.program.String(GetTitleId()), TextAlign::Center);
    // The extra title height leaves one blank title line. Example: a two-line title lowers the
    // body by three title heights.
    ShrinkRect(0, (lines + 1) * title, 0, 0);
    DrawJobBlock(dc);
}

void CReport::DrawJobBlock(IReportCanvas& dc)
{
    std::string job, company;
    LoadCompanyName(job, company);
    SelectBoldFont(dc);
    const int line = dc.LineHeight();
    int block = 5 * line;
    // The job block is indented by a twentieth of the body width on each side. Example: 2000 wide
    // gives 100. The final ShrinkRect keeps this indent for everything below it.
    m_nJobIndent = (m_rcBody.right - m_rcBody.left) / 20;
    IntRect text = m_rcBody;
    text.right -= m_nJobIndent;
    text.bottom = text.top - block;
    const std::string jobLine = Label(ids::kReportJob) + " " + job;
    const std::string companyLine = Label(ids::kReportCompany) + " " + company;
    const std::string printed = Label(ids::kReportPrinted) + " " + GetDateText();
    const int beside = std::max(dc.TextWidth(jobLine), dc.TextWidth(companyLine)) + CellGap(dc) + dc.TextWidth(printed);
    // Job and company lines sit at the left with the printed date at the right, when the wider of
    // the two, a gap and the date fit side by side.
    if (beside <= text.right - text.left) {
        dc.DrawText(text, jobLine + kLineBreak + companyLine + kLineBreak, TextAlign::Left);
        dc.DrawText(text, printed, TextAlign::Right);
    } else {
        // Too narrow for the date beside the job: each wraps between its words, the date below.
        int lines = 0;
        for (const std::string* part : {&jobLine, &companyLine, &printed}) {
            IntRect at = text;
            at.top -= lines * line;
            lines += DrawCell(dc, at, *part, part == &printed ? TextAlign::Right : TextAlign::Left);
        }
        // The wrapped block is at least five lines, or the lines drawn plus two. Example: four
        // wrapped lines make six.
        block = std::max(block, (lines + 2) * line);
    }
    ShrinkRect(m_nJobIndent, block, m_nJobIndent, 0);
}

void CReport::LoadCompanyName(std::string& job, std::string& company)
{
    job.clear();
    company.clear();
    // The company of an earlier job is never carried over to one without a customer.
    m_strCompany.clear();
    // A page drawn with no database open has no job to name.
    std::string jobKey;
    // With no source, or no job key, both names stay empty.
    if (!m_pSource || !Source().JobKey(jobKey)) return;
    Source().JobAndCustomer(jobKey, job, m_strCompany);
    company = m_strCompany;
}

void CReport::LoadTest(const CTestRecord& test)
{
    m_Test = test;
    m_strTestKey = m_Test[rec::TestKeyNo];
    // The subtest chosen for the previous test is dropped, so HasSubTest must pick one again.
    m_pSubTest = nullptr;
    m_Whole = {};
    // The whole test is read only when m_bReadWhole is set. A read that does not finish leaves it
    // empty rather than partly filled; either way it carries this test's record.
    if (m_bReadWhole && Source().ReadTest(m_strTestKey, m_Whole) != TestRead::Done) m_Whole = {};
    m_Whole.m_Test = m_Test;

    m_Cable = {};
    // Without a cable the names are cleared and the frequency range reads "not available", so no
    // text from the previous test remains.
    if (!Source().ReadCable(m_Test[rec::TestCableKey], m_Cable)) {
        m_Cable = {};
        m_strCableName.clear();
        m_strCableType.clear();
        m_strFrequencyRange = Label(ids::kNotAvailable);
        return;
    }
    m_Cable[rec::CabKeyNo] = m_Test[rec::TestCableKey];

    const CCableType type = ShownCableType(m_context.cableTypes, m_Cable[rec::CabType], true, m_context.program);

    const long long start = ParseIntLoose(m_Cable[rec::CabScnStrtFrq]);
    const long long stop = ParseIntLoose(m_Cable[rec::CabScnStpFrq]);
    // With both frequencies 0, or a cable class of 'F', there is no range. Otherwise each is
    // divided by 10 with integer division, so "25" and "25000" show as "2-2500".
    if ((start == 0 && stop == 0) || type.m_cClass == 'F')
        m_strFrequencyRange = Label(ids::kNotAvailable);
    else
        m_strFrequencyRange =
            FormatInt(start / 10) + "-" + FormatInt(stop / 10) + " " + m_context.program.String(ids::kColFrequency);
    m_strCableName = m_Cable[rec::CabName];
    m_strCableType = type.m_strText3;
}

void CReport::DrawTestBlock(IReportCanvas& dc)
{
    SelectTitleFont(dc);
    const int title = dc.LineHeight();
    const int verdictLines = DrawCell(dc, m_rcBody, UpperText(ResultText(m_Test[rec::TestResult])), TextAlign::Center);
    // The verdict is followed by half a title line. Example: one line at a title height of 40
    // lowers the body by 60.
    ShrinkRect(0, (verdictLines - 1) * title + title * 3 / 2, 0, 0);

    const int width = m_rcBody.right - m_rcBody.left;
    // Columns of 30, 35 and 35 per cent are copies of the body, so drawing in them moves only
    // their own tops until the final ShrinkRect.
    IntRect columns[3] = {m_rcBody, m_rcBody, m_rcBody};
    columns[0].right = columns[0].left + Share(width, 30);
    columns[1].left = columns[0].right;
    columns[1].right = columns[1].left + Share(width, 35);
    columns[2].left = columns[1].right;
    columns[2].right = columns[2].left + Share(width, 35);

    SelectNormalFont(dc);
    const int line = dc.LineHeight();
    std::string date = m_Test[rec::TestDate];
    FormatShortDate(date);
    const std::string& notAvailable = Label(ids::kNotAvailable);
    // The NVP suffix is left off when the stored NVP is the "not available" text.
    const std::string& nvp = m_Test[rec::TestNVP0];
    const std::string lines[3][3] = {
        {Label(ids::kReportEnd) + " 1: " + m_Test[rec::TestFrom], Label(ids::kReportEnd) + " 2: " + m_Test[rec::TestTo],
         Label(ids::kReportDate) + ": " + date},
        {Label(ids::kReportCable) + ": " + m_strCableName,
         Label(ids::kReportNvp) + ": " + nvp + (nvp == notAvailable ? "" : kNvpSuffix),
         TesterLabel(m_Test, notAvailable)},
        {Label(ids::kReportStandard) + ": " + m_strCableType,
         Label(ids::kReportFrequencyRange) + ": " + m_strFrequencyRange,
         Label(ids::kReportOperator) + m_Test[rec::TestOperator]}};
    const TextAlign aligns[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Left};
    const std::vector<std::string> texts[3] = {{std::begin(lines[0]), std::end(lines[0])},
                                               {std::begin(lines[1]), std::end(lines[1])},
                                               {std::begin(lines[2]), std::end(lines[2])}};
    FitColumns(dc, columns, texts);
    // A column whose texts wrap makes the block taller, and the others keep their places.
    int tallest = 0;
    for (int c = 0; c < 3; ++c) {
        int drawn = 0;
        for (const std::string& text : lines[c]) {
            const int n = DrawCell(dc, columns[c], text, aligns[c]);
            columns[c].top -= n * line;
            drawn += n;
        }
        // The body is lowered by the tallest column plus one blank line.
        tallest = std::max(tallest, drawn);
    }
    ShrinkRect(0, (tallest + 1) * line, 0, 0);
}

void CReport::DrawResultLine(IReportCanvas& dc, const std::string& label)
{
    SelectBoldFont(dc);
    const int line = dc.LineHeight();
    // Without a chosen subtest the verdict text is empty, so only the label and ": " are drawn.
    const std::string result = m_pSubTest ? m_pSubTest->m_SubTest[rec::SubResult] : std::string();
    const int lines = DrawCell(dc, m_rcBody, label + ": " + UpperText(ResultText(result)), TextAlign::Left);
    ShrinkRect(0, (lines + 1) * line, 0, 0);
}

bool CReport::HasSubTest(const std::string& name)
{
    const WholeSubTest* found = m_Whole.SubTestNamed(name);
    // An unknown name keeps the previously chosen subtest.
    if (found) m_pSubTest = found;
    return found != nullptr;
}

std::string CReport::SubTestResult() const
{
    return m_pSubTest ? m_pSubTest->m_SubTest[rec::SubResult] : std::string();
}

const std::vector<CResultRecord>& CReport::SubTestRows() const
{
    static const std::vector<CResultRecord> kNone;
    return m_pSubTest ? m_pSubTest->m_Results : kNone;
}

const std::vector<CResultRecord>* CReport::ResultsOf(const std::string& name) const
{
    // The first subtest with this name and at least one row wins; one with that name but no rows
    // is skipped.
    for (const WholeSubTest& sub : m_Whole.m_SubTests)
        if (sub.m_SubTest[rec::SubName] == name && !sub.m_Results.empty()) return &sub.m_Results;
    return nullptr;
}

std::string CReport::TestTypeNameOf(const std::string& code) const
{
    return TestTypeName(code, m_Whole);
}

std::string CReport::SubTestNameOf(const std::string& code) const
{
    return SubTestName(code, m_Whole);
}

StringId CReport::FindFiberLossSubTest()
{
    // Autotest is tried before diagnostic. The answer is a label id, or 0 when neither is present.
    if (HasSubTest(Label(ids::kSubTestFiberAutotest))) return ids::kBriefFiberAutotest;
    if (HasSubTest(Label(ids::kSubTestFiberDiagnostic))) return ids::kBriefFiberDiagnostic;
    return 0;
}

// --- utilities -------------------------------------------------------------------------------------

std::string CReport::ResultText(std::string_view code, int* failed) const
{
    const Verdict verdict = ReadVerdict(code);
    // `failed` may be null; when given, it is set even for an unreadable code.
    if (failed) *failed = IsFail(verdict) ? 1 : 0;
    switch (verdict) {
    case Verdict::Pass: return Label(ids::kTestPass);
    case Verdict::MarginalPass: return Label(ids::kTestMarginalPass);
    case Verdict::Fail: return Label(ids::kTestFail);
    case Verdict::MarginalFail: return Label(ids::kTestMarginalFail);
    case Verdict::None: break;
    }
    return {};
}

void CReport::ShrinkRect(int left, int top, int right, int bottom)
{
    // Signs are ignored, so every argument narrows the body. With y pointing up, the top moves
    // down and the bottom moves up.
    m_rcBody.left += std::abs(left);
    m_rcBody.top -= std::abs(top);
    m_rcBody.right -= std::abs(right);
    m_rcBody.bottom += std::abs(bottom);
}

std::array<IntRect, 6> CReport::BodyColumns(const std::array<int, 6>& percent) const
{
    const int width = m_rcBody.right - m_rcBody.left;
    std::array<IntRect, 6> columns;
    int left = m_rcBody.left;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        columns[c] = m_rcBody;
        columns[c].left = left;
        // Each width is truncated on its own, so the last column can stop short of the body's
        // right edge.
        columns[c].right = left + width * percent[c] / 100;
        left = columns[c].right;
    }
    return columns;
}

bool CReport::FitsOnPage(int height) const
{
    return m_rcBody.top - m_rcBody.bottom >= height;
}

void CReport::TakeDateTime()
{
    // Date and time are taken once per report, so every page shows the same moment. The context's
    // clock is used when it is given.
    if (m_bDateTimeCached) return;
    const std::tm now = m_context.clock ? m_context.clock() : SystemNow();
    m_strDate = FormatInt(now.tm_year + 1900);
    // Builds the compact year-month-day text before formatting it. Example: month 3 and day 7 add
    // "03" and "07" after the year.
    for (int part : {now.tm_mon + 1, now.tm_mday}) m_strDate += (part < 10 ? "0" : "") + FormatInt(part);
    FormatShortDate(m_strDate);
    m_strTime = FormatShortTime(now);
    m_bDateTimeCached = true;
}

std::string CReport::GetDateText()
{
    TakeDateTime();
    return m_strDate;
}

std::string CReport::GetTimeText()
{
    TakeDateTime();
    return m_strTime;
}

void CReport::PadColumn(std::vector<std::string>& column)
{
    std::size_t longest = 0;
    for (const std::string& text : column) longest = std::max(longest, CharacterCount(text));
    // Pads each text with spaces to the longest character count, so columns align in monospaced
    // text.
    for (std::string& text : column) text.append(longest - CharacterCount(text), ' ');
}

std::string CReport::LoadNumberedString(const std::string& text) const
{
    const long long id = ParseIntLoose(text);
    // A text that is not a number in 1 to 0xFFFFFFFF gives an empty string instead of a lookup.
    if (id < 1 || id > 0xFFFFFFFFLL) return {};
    return m_context.program.String(static_cast<StringId>(id));
}

std::string CReport::GetPairName(int k) const { return CablePairName(m_Cable, k); }
