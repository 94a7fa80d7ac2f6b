#include "reports/DetailedReport.h"

#include <algorithm>

#include "core/ReportSource.h"
#include "database/CablePairs.h"
#include "database/StringHelpers.h"
#include "reports/ReportPaging.h"

namespace {

// The labels the detailed report needs beyond those every report loads.
constexpr StringId kDetailedLabelIds[] = {
    ids::kWiremapPinLetters,  ids::kTableHeadingEnd,   ids::kTableHeadingPair,    ids::kTableHeadingResult,
    ids::kTableHeadingValue,  ids::kTableHeadingLimit, ids::kTableHeadingMargin,  ids::kPairDataHeadingTest,
    ids::kPairDataTitle,      ids::kPairDataSpreadTo,  ids::kNotAvailable,
    // The wire map's pair text and the fibre loss rows' remarks.
    ids::kWiremapPairText, ids::kFiberModeLoss, ids::kFiberModeTwoWay, ids::kFiberModeReference};

// Lines a section's estimate adds to its rows: the verdict, the headings and the gaps.
constexpr int kSectionExtraLines = 5;

// Rows a section's table is estimated to take, by its code, for a cable of `pairs` pairs.
struct SectionRows {
    std::string_view code;
    int perPair;  // rows for each pair of the cable
    int fixed;
};
constexpr SectionRows kSectionRows[] = {{"N", 3, 0},  {"FE", 3, 0}, {"AC", 3, 0}, {"PA", 3, 0}, {"RL", 3, 0},
                                        {"PN", 3, 0}, {"PF", 1, 0}, {"T", 1, 0},  {"B", 0, 2}};

// The pair-data rows by the codes of the test: a delay brings its skew row.
constexpr SectionRows kPairDataRows[] = {{"L", 0, 1}, {"IM", 0, 1}, {"R", 0, 1}, {"C", 0, 1}, {"V", 0, 1}, {"D", 0, 2}};

}  // namespace

CDetailedReport::CDetailedReport(const ReportContext& context, bool screenPage)
    : CReport(context),
      m_bScreenPage(screenPage),
      m_Sections{{{"W", &DrawWiremap, SECTION_WIREMAP},
                  {"", &DrawPairData, SECTION_PAIRDATA},
                  {"N", &DrawNext, SECTION_NEXT},
                  {"RL", &DrawReturnLoss, SECTION_RETURNLOSS},
                  {"T", &DrawAttenuation, SECTION_ATTENUATION},
                  {"B", &DrawFiber, SECTION_FIBER},
                  {"AC", &DrawACR, SECTION_ACR},
                  {"FE", &DrawElfext, SECTION_ELFEXT},
                  {"PN", &DrawPowerSumNEXT, SECTION_PSNEXT},
                  {"PA", &DrawPowerSumACR, SECTION_PSACR},
                  {"PF", &DrawPowerSumFEXT, SECTION_PSFEXT}}}
{
    LoadLabels(kDetailedLabelIds);
}

CDetailedReport::~CDetailedReport() = default;

bool CDetailedReport::BeginPrinting(IReportCanvas& dc, PrintInfo* info)
{
    m_page.lastPage = 0;
    m_nTestsLeft = 0;
    return CReport::BeginPrinting(dc, info);
}

void CDetailedReport::DrawFirstPage(IReportCanvas& dc)
{
    if (m_page.lastPage == 0) Source().JobKey(m_strJobKey);

    // The scope's count, not a read of every row: the first page costs the same whatever the
    // job's size. A grid row whose test has gone counts here; DrawBody looks past such rows.
    m_nTestsLeft = Source().ScopeCount() - static_cast<int>(m_finished.size());

    if (Context().reportSummary) DrawJobSummary(dc);
    GrowPageTable(0);
    m_nPageIndex = 0;
}

void CDetailedReport::DrawBody(IReportCanvas& dc)
{
    SelectNormalFont(dc);
    if (m_bScreenPage) {
        DrawScreenBody(dc);
        return;
    }

    const unsigned page = m_pInfo ? m_pInfo->m_nCurPage : 1;
    m_nPageIndex = static_cast<int>(page) - 1;
    GrowPageTable(m_nPageIndex);

    const int count = Source().GridRowCount();
    int i = StartIndex(page);
    m_page.lastPage = static_cast<int>(page);
    // Rows out of the scope, and rows whose test is no longer there, are passed over.
    CTestRecord test{};
    while (i >= 0 && i < count && !ReadScopeTest(i, test)) ++i;
    if (i < 0 || i >= count) {
        EndPrintAtLastPage(m_pInfo, m_page.lastPage);
        return;
    }
    m_nTestIndex = i;
    m_pPageTest[static_cast<std::size_t>(m_nPageIndex)] = i;
    LoadTest(test);
    DrawSections(dc);
    // How far the print has come, for its progress bar: past this test once it is finished.
    m_page.stop = m_finished.contains(i) ? i + 1 : i;
    if (m_nPageIndex == m_nPageCount - 1 && (m_nTestsLeft <= 0 || !UnfinishedTestAfter(i)))
        EndPrintAtLastPage(m_pInfo, m_page.lastPage);
}

bool CDetailedReport::UnfinishedTestAfter(int row) const
{
    // Usually the very next row; rows whose test has gone or left the job are passed over, so
    // that the print does not go on to a blank page for them.
    CTestRecord test{};
    for (int i = row + 1; i < Source().GridRowCount(); ++i)
        if (!m_finished.contains(i) && ReadScopeTest(i, test)) return true;
    return false;
}

int CDetailedReport::StartIndex(unsigned page) const
{
    if (page == 1) return 0;
    const std::size_t index = page - 1;
    // A page drawn before starts where it started then, whatever was drawn in between.
    if (m_pPageTest[index] >= 0) return m_pPageTest[index];
    return m_pPageStart[index] <= 0 ? m_nTestIndex + 1 : m_nTestIndex;
}

void CDetailedReport::DrawScreenBody(IReportCanvas& dc)
{
    // The page's test is read again at each paint: it may have changed since the page was made.
    CTestRecord test{};
    if (!Source().ReadTestRow(m_strTestKey, test)) return;
    LoadTest(test);
    DrawSections(dc);
}

void CDetailedReport::SetTest(const std::string& key)
{
    m_strTestKey = key;
    if (!Source().ReadTestRow(key, m_Test)) m_Test = {};
}

void CDetailedReport::DrawSections(IReportCanvas& dc)
{
    std::size_t s = m_nPageCount > 0 ? static_cast<std::size_t>(m_pPageStart[static_cast<std::size_t>(m_nPageIndex)])
                                     : 0;
    if (s == 0 && (m_nSectionMask & SECTION_HEADER)) DrawTestBlock(dc);
    for (;;) {
        const DetailedSection& section = m_Sections[s];
        if (m_nSectionMask & section.bit) {
            const int height = section.drawer(dc, *this);
            if (!m_bScreenPage) ShrinkRect(0, height, 0, 0);
        }
        if (++s == kSectionCount || !SectionFits(dc, m_Sections[s].code)) break;
    }
    if (m_bScreenPage) return;
    if (s < kSectionCount) {
        // The next page resumes this test at that section, without the test block.
        GrowPageTable(m_nPageIndex + 1);
        m_pPageStart[static_cast<std::size_t>(m_nPageIndex) + 1] = static_cast<int>(s);
    } else if (m_finished.insert(m_nTestIndex).second) {
        // A page drawn again finishes its test only once.
        --m_nTestsLeft;
    }
}

bool CDetailedReport::SectionFits(IReportText& dc, std::string_view code)
{
    if (m_bScreenPage) return true;
    const int h = dc.LineHeight();
    const std::string& codes = m_Test[rec::TestTests];
    int estimate = 0;
    if (code.empty()) {
        int rows = 0;
        for (const SectionRows& row : kPairDataRows)
            if (ContainsText(codes, row.code)) rows += row.fixed;
        estimate = 2 * rows * h;
    } else if (!m_Cable[rec::CabKeyNo].empty() && ContainsText(codes, code)) {
        // A code at the very start of the list is as present as anywhere else in it.
        const int pairs = CountCablePairs(m_Cable);
        int rows = 0;
        for (const SectionRows& row : kSectionRows)
            if (row.code == code) rows = row.perPair * pairs + row.fixed;
        estimate = h * (rows + kSectionExtraLines);
    }
    return FitsOnPage(estimate);
}

void CDetailedReport::GrowPageTable(int index)
{
    // Up to the index, not by one entry: a print that begins after page 1 would otherwise
    // read past the table's end.
    while (m_nPageCount <= index) {
        m_pPageStart.push_back(0);
        m_pPageTest.push_back(-1);
        ++m_nPageCount;
    }
}
