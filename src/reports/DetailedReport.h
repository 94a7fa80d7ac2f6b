// The detailed report: for each test of the print scope, in the grid's row order, the test
// block and then every measurement section the test holds, in the section table's order. Each
// test starts on a new page and runs on over as many pages as its sections need; a section
// never splits, so one that would not fit moves to the next page, which resumes the same test
// there without the test block. The same class draws one section of one test on a
// measurement page of the test sheet: there its mask holds that one section's bit, nothing is
// paginated and the body never moves.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reports/PairRowFormatters.h"
#include "reports/Report.h"

class CDetailedReport;
class UTests;

// What the report draws: the test block and one bit per section. 0x40 belongs to nothing.
enum ReportSectionMask : std::uint32_t {
    SECTION_HEADER = 0x1,
    SECTION_WIREMAP = 0x2,
    SECTION_PAIRDATA = 0x4,
    SECTION_NEXT = 0x8,
    SECTION_RETURNLOSS = 0x10,
    SECTION_FIBER = 0x20,
    SECTION_ATTENUATION = 0x80,
    SECTION_ACR = 0x100,
    SECTION_PSNEXT = 0x200,
    SECTION_PSACR = 0x400,
    SECTION_ELFEXT = 0x800,
    SECTION_PSFEXT = 0x1000,
    SECTIONS_PRINT = 0x1FBF,
};

// Draws one section of the report's current test; answers the height it used, 0 when the
// test has nothing for it.
using SectionDrawer = int (*)(IReportCanvas& dc, CDetailedReport& report);

// One entry of the section table: the measurement code the page-fit estimate looks for in the
// test's code list (empty for the pair data, which has an estimate of its own), its drawer and
// its mask bit.
struct DetailedSection {
    std::string_view code;
    SectionDrawer drawer;
    std::uint32_t bit;
};

inline constexpr std::size_t kSectionCount = 11;

// Columns of the pair-data table: the label, the four pairs, the limit and the verdict.
inline constexpr std::size_t kPairColumns = 7;
using PairColumns = std::array<IntRect, kPairColumns>;

// One line of the pair-data table as drawn: its label, the four pair cells, the limit and the
// verdict, each cell marked when it failed. A spanning line (the H value, the skew) draws its
// second cell across the four pair columns.
struct PairTableLine {
    std::array<std::string, kPairColumns> cells;
    std::array<bool, kPairColumns> failed{};
    bool span = false;
};

class CDetailedReport : public CReport {
public:
    CDetailedReport(const ReportContext& context, bool screenPage);
    ~CDetailedReport() override;

    bool BeginPrinting(IReportCanvas& dc, PrintInfo* info) override;
    // Page 1 only, before the body: takes the job's tests and draws the job summary when asked.
    void DrawFirstPage(IReportCanvas& dc) override;
    // One printed page, or the whole measurement page on a screen.
    void DrawBody(IReportCanvas& dc) override;
    StringId GetTitleId() const override { return ids::kReportTitleDetailed; }

    // The test a measurement page shows, by its key.
    void SetTest(const std::string& key);

    // The current page's sections of the current test, from where the page table says it starts.
    void DrawSections(IReportCanvas& dc);
    // Whether the section of `code` is estimated to fit in what is left of the page.
    bool SectionFits(IReportText& dc, std::string_view code);
    // The page table holds an entry for `index`; new entries start a new test.
    void GrowPageTable(int index);

    // One six-column measurement table of the sub-test named `subTestName` under `title`; the
    // number of lines it accounts for, 0 when the test has no such sub-test.
    int DrawMeasurementTable(IReportCanvas& dc, const std::string& title, const std::string& subTestName);
    // The grey rule under a table row, from the first column's left to the last one's right.
    void DrawRowRule(IReportShapes& dc, const IntRect& first, const IntRect& last);

    // --- the section drawers ------------------------------------------------------------------
    static int DrawWiremap(IReportCanvas& dc, CDetailedReport& report);
    static int DrawPairData(IReportCanvas& dc, CDetailedReport& report);
    static int DrawNext(IReportCanvas& dc, CDetailedReport& report);
    static int DrawReturnLoss(IReportCanvas& dc, CDetailedReport& report);
    static int DrawAttenuation(IReportCanvas& dc, CDetailedReport& report);
    static int DrawFiber(IReportCanvas& dc, CDetailedReport& report);
    static int DrawFiberFI(IReportCanvas& dc, CDetailedReport& report);
    static int DrawACR(IReportCanvas& dc, CDetailedReport& report);
    static int DrawElfext(IReportCanvas& dc, CDetailedReport& report);
    static int DrawPowerSumNEXT(IReportCanvas& dc, CDetailedReport& report);
    static int DrawPowerSumACR(IReportCanvas& dc, CDetailedReport& report);
    static int DrawPowerSumFEXT(IReportCanvas& dc, CDetailedReport& report);

    // The pair-data line of the sub-test named `subTestName`, its label left empty; none when the
    // test has no such sub-test with a Results row. `spread` receives the spread of the four
    // pair values.
    std::optional<PairTableLine> BuildPairRow(const std::string& subTestName, std::string& spread,
                                              PairRowFormatter formatter);
    // The line at the columns' tops, failed cells marked, wrapped where they must; the lines
    // its tallest cell took.
    int DrawPairLine(IReportCanvas& dc, const PairTableLine& line, const PairColumns& columns);

    std::uint32_t m_nSectionMask = SECTIONS_PRINT;
    int m_nTestsLeft = 0;
    bool m_bScreenPage = false;
    std::array<DetailedSection, kSectionCount> m_Sections;
    int m_nPageCount = 0;
    int m_nPageIndex = 0;
    // For each page drawn, the section at which it starts; 0: it starts a new test.
    std::vector<int> m_pPageStart;
    int m_nTestIndex = 0;  // index in the grid's rows of the test on the current page

private:
    // A six-column table drawer: its line height times the lines the table accounts for.
    int DrawTableSection(IReportCanvas& dc, StringId title, StringId subTestName);
    // The grid row from which page `page` looks for its test.
    int StartIndex(unsigned page) const;
    // A measurement page: the page's sections of its test, sought again by key.
    void DrawScreenBody(IReportCanvas& dc);
    // Whether a grid row after `row` holds a printable test not yet drawn to its end.
    bool UnfinishedTestAfter(int row) const;

    std::vector<int> m_pPageTest;  // for each page drawn, the grid row of its test; -1 before
    std::set<int> m_finished;      // grid rows whose test has been drawn to its end
};
