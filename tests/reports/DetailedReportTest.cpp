// The detailed report over the report folder on the recording canvas: pages drawn one by one
// on bodies of chosen heights (each test from a new page, a section moved to the next page
// and the test resumed there, a page drawn again, a stale grid row), the measurement page's
// one section, and the six-column tables: limits and margins by title, verdict colours,
// lined-up numbers and the rules under the rows.
#include "reports/DetailedReport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

using Page = std::vector<std::string>;
using Pages = std::vector<Page>;

// The tables' titles by the codes the pages below are written in.
const std::map<std::string, StringId> kTitles = {
    {"N", ids::kTitleNext},      {"RL", ids::kTitleReturnLoss}, {"T", ids::kTitleAttenuation},
    {"AC", ids::kTitleAcr},      {"FE", ids::kTitleElfext},     {"PN", ids::kTitlePsNext},
    {"PA", ids::kTitlePsAcr},    {"PF", ids::kTitlePsFext}};

class DetailedReportTest : public testing::Test, public ReportFolder {
protected:
    DetailedReportTest()
    {
        wiremapOnly = AddTest(TestRow(jobKey, "W01", "AU", "W:", "P", copperCable), "001002004008010020040080100",
                              "P", {});
        MakeCurrent(jobKey);
    }

    void Grid(const std::vector<std::string>& keys)
    {
        ShowInGrid(keys);
        doc.Views().SetTestCount(static_cast<int>(keys.size()));
        scope.TakeGridSelection();
    }

    // A detailed report begun on the canvas, as the print loop begins it.
    std::unique_ptr<CDetailedReport> Begin(std::uint32_t mask = SECTIONS_PRINT)
    {
        auto report = std::make_unique<CDetailedReport>(Context(), false);
        report->m_nSectionMask = mask;
        info = PrintInfo{};
        info.m_rectDraw = {0, 0, 1000, -100000};
        report->BeginPrinting(canvas, &info);
        return report;
    }

    // Page `page` on a body `height` tall, its first-page block on page 1: the From of each
    // test block and the code of each table, in drawing order.
    Page DrawPage(CDetailedReport& report, unsigned page, int height)
    {
        canvas.page = static_cast<int>(page);
        info.m_nCurPage = page;
        report.m_rcBody = {0, 0, 1000, -height};
        const std::size_t before = canvas.calls.size();
        if (page == 1) report.DrawFirstPage(canvas);
        report.DrawBody(canvas);
        return Sections(before);
    }

    // Pages from 1 until the report ends the print (twenty at most).
    Pages Run(CDetailedReport& report, int height)
    {
        Pages pages;
        for (unsigned p = 1; p <= 20 && info.m_bContinuePrinting; ++p) pages.push_back(DrawPage(report, p, height));
        return pages;
    }

    Page Sections(std::size_t from) const
    {
        const std::string block = S(ids::kReportEnd) + " 1: ";
        Page out;
        for (std::size_t i = from; i < canvas.calls.size(); ++i) {
            const DrawCall& call = canvas.calls[i];
            if (call.kind != DrawKind::Text) continue;
            if (call.text.rfind(block, 0) == 0) out.push_back(call.text.substr(block.size()));
            for (const auto& [code, title] : kTitles)
                if (call.text.rfind(S(title) + ": ", 0) == 0) out.push_back(code);
        }
        return out;
    }

    // The height the test block of `test` takes.
    int BlockHeight(const std::string& test)
    {
        Grid({test});
        auto report = Begin(SECTION_HEADER);
        DrawPage(*report, 1, 100000);
        canvas = CRecordingCanvas();
        return -report->m_rcBody.top;
    }

    int Line() const { return canvas.Spec(FontRole::Normal).height; }

    std::string wiremapOnly;
    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(DetailedReportTest, EachTestStartsANewPageAndThePrintEndsAfterTheLastOneThatIsThere)
{
    const std::string gone = "9999999";
    struct Row {
        const char* what;
        std::vector<std::string> keys;
        Pages pages;
    };
    const Row rows[] = {
        {"a wire map alone", {wiremapOnly}, {{"W01"}}},
        {"two short tests", {unknownType, noCable}, {{"A06"}, {"A08"}}},
        {"stale rows around them", {gone, unknownType, gone, noCable, gone}, {{"A06"}, {"A08"}}},
        {"nothing but a stale row", {gone}, {{}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        canvas = CRecordingCanvas();
        Grid(r.keys);
        auto report = Begin();
        EXPECT_EQ(Run(*report, 100000), r.pages);
        EXPECT_FALSE(info.m_bContinuePrinting);
        EXPECT_EQ(info.GetMaxPage(), r.pages.size());
        EXPECT_FALSE(doc.Tables().Get<UTests>().HasFilter());
    }
}

TEST_F(DetailedReportTest, ASectionThatDoesNotFitResumesTheTestOnTheNextPageWithoutItsBlock)
{
    const Page a01 = {"A01", "N", "RL", "T", "AC", "FE", "PN", "PA", "PF"};
    // Without the wire map and the pair data, whose fit is still checked, the NEXT table
    // follows the block directly.
    const std::uint32_t tables = SECTIONS_PRINT & ~(SECTION_WIREMAP | SECTION_PAIRDATA);
    Grid({autotest, unknownType});
    {
        auto report = Begin(tables);
        EXPECT_EQ(Run(*report, 100000), (Pages{a01, {"A06"}}));
    }

    // Room for the block and not for the NEXT table's estimate: five lines and three a pair.
    const int block = BlockHeight(autotest);
    Grid({autotest, unknownType});
    auto report = Begin(tables);
    const int height = block + 17 * Line() - 1;
    const Pages pages = Run(*report, height);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages.front(), Page{"A01"});
    ASSERT_FALSE(pages[1].empty());
    EXPECT_EQ(pages[1].front(), "N");
    EXPECT_EQ(pages.back(), Page{"A06"});
    Page resumed;
    for (std::size_t p = 1; p + 1 < pages.size(); ++p) {
        EXPECT_FALSE(pages[p].empty());
        resumed.insert(resumed.end(), pages[p].begin(), pages[p].end());
    }
    EXPECT_EQ(resumed, Page(a01.begin() + 1, a01.end()));

    // A preview going back to page 1 and forward again, and a second print, show the same.
    info.m_bContinuePrinting = true;
    Pages again;
    for (unsigned p = 1; p <= pages.size(); ++p) again.push_back(DrawPage(*report, p, height));
    EXPECT_EQ(again, pages);
    EXPECT_EQ(DrawPage(*report, 2, height), pages[1]);
    EXPECT_FALSE(info.m_bContinuePrinting);
    auto second = Begin(tables);
    EXPECT_EQ(Run(*second, height), pages);
}

// The page table covers any page asked for, also when the print does not begin with page 1.
TEST_F(DetailedReportTest, APrintBeginningAfterPageOneGrowsThePageTableToIt)
{
    Grid({unknownType, noCable});
    auto report = Begin();
    DrawPage(*report, 3, 100000);
    EXPECT_EQ(report->m_nPageCount, 3);
    EXPECT_EQ(report->m_pPageStart.size(), 3u);
}

// A code that opens the test's list is as present as one further in: its table moves on too.
TEST_F(DetailedReportTest, ATableWhoseCodeOpensTheListMovesToTheNextPageToo)
{
    struct Row {
        const char* from;
        const char* codes;
    };
    for (const Row& r : {Row{"X01", "N:"}, Row{"X02", "W:N:"}}) {
        SCOPED_TRACE(r.codes);
        canvas = CRecordingCanvas();
        const std::string test =
            AddTest(TestRow(jobKey, r.from, "AU", r.codes, "P", copperCable), "", "",
                    {{ids::kSubTestNext, "P", {ResultsRow("P", {"12-36", "NE", "40.0", "100000", "30.0"})}}});
        const int block = BlockHeight(test);
        Grid({test});
        auto report = Begin();
        EXPECT_EQ(Run(*report, block + 17 * Line() - 1), (Pages{{r.from}, {"N"}}));
    }
}

TEST_F(DetailedReportTest, TheSectionTableFollowsItsOrderWithEveryBitButTheUnusedOne)
{
    CDetailedReport report(Context(), false);
    EXPECT_EQ(report.m_nSectionMask, SECTIONS_PRINT);
    const std::pair<std::string_view, std::uint32_t> expected[kSectionCount] = {
        {"W", 0x2},   {"", 0x4},     {"N", 0x8},    {"RL", 0x10},  {"T", 0x80},    {"B", 0x20},
        {"AC", 0x100}, {"FE", 0x800}, {"PN", 0x200}, {"PA", 0x400}, {"PF", 0x1000}};
    std::uint32_t all = SECTION_HEADER;
    for (std::size_t s = 0; s < kSectionCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(report.m_Sections[s].code, expected[s].first);
        EXPECT_EQ(report.m_Sections[s].bit, expected[s].second);
        all |= report.m_Sections[s].bit;
    }
    EXPECT_EQ(all, static_cast<std::uint32_t>(SECTIONS_PRINT));
    EXPECT_EQ(SECTIONS_PRINT & 0x40u, 0u);
}

// A measurement page draws its one section of its test, sought by key whatever row the shared
// Tests table stands on, without the block, the verdict line or pagination.
TEST_F(DetailedReportTest, AMeasurementPageDrawsItsSectionOfItsTestInPlace)
{
    CDetailedReport report(Context(), true);
    report.BeginDisplay(canvas);
    report.m_nSectionMask = SECTION_NEXT;
    report.SetTest(autotest);
    StandOn(noCable);
    const IntRect body{0, 0, 1000, -200};  // smaller than the table: nothing moves on
    report.m_rcBody = body;
    report.DrawBody(canvas);

    EXPECT_EQ(report.m_rcBody, body);
    EXPECT_EQ(report.m_nPageCount, 0);
    const std::vector<std::string> texts = canvas.Texts();
    EXPECT_EQ(canvas.Find("12-36") != nullptr, true);
    EXPECT_EQ(canvas.Find("12-78") != nullptr, true);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.rfind(S(ids::kReportEnd), 0), std::string::npos) << text;
        EXPECT_EQ(text.rfind(S(ids::kTitleNext) + ": ", 0), std::string::npos) << text;
    }
    std::string standing;
    doc.Tables().Get<UTests>().GetString(standing, doc.Tables().Get<UTests>().Field("KeyNo"));
    EXPECT_EQ(standing, noCable);
}

// --- the measurement tables -----------------------------------------------------------------

class DetailedTableTest : public DetailedReportTest {
protected:
    // A report printing `test`, its body 1000 wide from the top.
    std::unique_ptr<CDetailedReport> On(const std::string& test, bool screen = false)
    {
        auto report = std::make_unique<CDetailedReport>(Context(), screen);
        if (screen) {
            report->BeginDisplay(canvas);
        } else {
            info = PrintInfo{};
            info.m_rectDraw = {0, 0, 1000, -100000};
            report->BeginPrinting(canvas, &info);
        }
        report->m_rcBody = {0, 0, 1000, -100000};
        StandOn(test);
        report->LoadTest(CurrentTest());
        return report;
    }

    // The texts drawn in the column starting at x, in order.
    std::vector<DrawCall> Column(int x) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& call : canvas.Of(DrawKind::Text))
            // The verdict line spans the body; the table's texts stand in their columns.
            if (call.rect.left == x && !(x == 0 && call.rect.right == 1000)) out.push_back(call);
        return out;
    }
    std::vector<std::string> ColumnTexts(int x) const
    {
        std::vector<std::string> out;
        for (const DrawCall& call : Column(x)) out.push_back(call.text);
        return out;
    }
};

// Column edges: 15, 10, 15, 30, 15 and 15 per cent of 1000.
constexpr int kPair = 0, kEnd = 150, kVerdict = 250, kValue = 400, kLimit = 700, kMargin = 850;

TEST_F(DetailedTableTest, EachTableStatesItsLimitAndMarginByItsTitle)
{
    struct Row {
        SectionDrawer drawer;
        StringId title, subTest;
        const char* limit;
        const char* margin;
    };
    // Value 20.0 against a limit of 12.5: a floor leaves 7.5 above it, a ceiling is 7.5 under.
    const Row rows[] = {
        {&CDetailedReport::DrawNext, ids::kTitleNext, ids::kSubTestNext, "> ", "  7.5"},
        {&CDetailedReport::DrawReturnLoss, ids::kTitleReturnLoss, ids::kSubTestReturnLoss, "> ", "  7.5"},
        {&CDetailedReport::DrawAttenuation, ids::kTitleAttenuation, ids::kSubTestAttenuation, "< ", " -7.5"},
        {&CDetailedReport::DrawACR, ids::kTitleAcr, ids::kSubTestAcr, ">= ", "  7.5"},
        {&CDetailedReport::DrawElfext, ids::kTitleElfext, ids::kSubTestElfext, "> ", "  7.5"},
        {&CDetailedReport::DrawPowerSumNEXT, ids::kTitlePsNext, ids::kSubTestPsNext, "> ", "  7.5"},
        {&CDetailedReport::DrawPowerSumACR, ids::kTitlePsAcr, ids::kSubTestPsAcr, ">= ", "  7.5"},
        {&CDetailedReport::DrawPowerSumFEXT, ids::kTitlePsFext, ids::kSubTestPsFext, ">= ", "  7.5"},
    };
    std::vector<SubTestRows> subTests;
    for (const Row& r : rows)
        subTests.push_back({r.subTest, "P", {ResultsRow("P", {"12-36", "NE", "20.0", "100000", "12.5"})}});
    const std::string test = AddTest(TestRow(jobKey, "M01", "AU", "N:", "P", copperCable), "", "", subTests);

    const std::string db = S(ids::kUnitDb);
    for (const Row& r : rows) {
        SCOPED_TRACE(S(r.title));
        canvas = CRecordingCanvas();
        auto report = On(test);
        const int height = r.drawer(canvas, *report);
        // The verdict line, the headings and the one row.
        EXPECT_EQ(height, 3 * (Line() + 3));
        ASSERT_NE(canvas.Find(S(r.title) + ": " + S(ids::kTestPass)), nullptr);

        const bool attenuation = r.title == ids::kTitleAttenuation;
        const std::vector<std::string> end =
            attenuation ? std::vector<std::string>{"NE"} : std::vector<std::string>{S(ids::kTableHeadingEnd), "NE"};
        EXPECT_EQ(ColumnTexts(kEnd), end);
        EXPECT_EQ(ColumnTexts(kPair), (std::vector<std::string>{S(ids::kTableHeadingPair), "12-36"}));
        EXPECT_EQ(ColumnTexts(kValue), (std::vector<std::string>{S(ids::kTableHeadingValue),
                                                                 "20.0" + db + " " + S(ids::kReportAt) + " 100.00" +
                                                                     S(ids::kUnitMhz)}));
        EXPECT_EQ(ColumnTexts(kLimit), (std::vector<std::string>{S(ids::kTableHeadingLimit), r.limit + ("12.5" + db)}));
        EXPECT_EQ(ColumnTexts(kMargin), (std::vector<std::string>{S(ids::kTableHeadingMargin), r.margin + db}));

        // One grey rule at the row's foot, across the six columns.
        const std::vector<DrawCall> lines = canvas.Of(DrawKind::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pen, (PenSpec{{200, 200, 200}, 1}));
        const DrawCall pair = Column(kPair).back();
        EXPECT_EQ(lines[0].rect, (IntRect{0, pair.rect.top - (Line() + 3) + 3, 1000, pair.rect.top - (Line() + 3) + 3}));
    }
}

TEST_F(DetailedTableTest, OnlyPassedVerdictsAreBlackAndTheNumbersLineUp)
{
    struct Row {
        const char* code;
        const char* kHz;
        const char* value;
        const char* limit;
        std::string verdict;
        bool red;
        const char* frequency;
        const char* margin;
    };
    const Row rows[] = {
        {"P", "1000", "40.0", "30.1", S(ids::kTestPass), false, "  1.00", "  9.9"},
        {"p", "250000", "40.0", "30.0", S(ids::kTestMarginalPass), false, "250.00", " 10.0"},
        {"F", "31250", "20.0", "32.3", S(ids::kTestFail), true, " 31.25", " -12.3"},
        {"f", "100000", "30.0", "30.0", S(ids::kTestMarginalFail), true, "100.00", "  0.0"},
        {"X", "100000", "30.0", "30.0", "", true, "100.00", "  0.0"},
    };
    std::vector<CResultRecord> results;
    for (const Row& r : rows) results.push_back(ResultsRow(r.code, {"12-36", "NE", r.value, r.kHz, r.limit}));
    const std::string test = AddTest(TestRow(jobKey, "M02", "AU", "N:", "F", copperCable), "", "",
                                     {{ids::kSubTestNext, "F", results}});
    auto report = On(test);
    CDetailedReport::DrawNext(canvas, *report);

    const std::vector<DrawCall> verdicts = Column(kVerdict);
    const std::vector<std::string> values = ColumnTexts(kValue);
    const std::vector<std::string> margins = ColumnTexts(kMargin);
    ASSERT_EQ(verdicts.size(), std::size(rows) + 1);
    ASSERT_EQ(values.size(), std::size(rows) + 1);
    const std::string db = S(ids::kUnitDb);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.code);
        const DrawCall& verdict = verdicts[i + 1];
        EXPECT_EQ(verdict.text, r.verdict);
        EXPECT_EQ(verdict.textColor, r.red ? kRed : kBlack);
        EXPECT_EQ(verdict.font, r.red ? FontRole::BoldItalic : FontRole::Normal);
        EXPECT_EQ(values[i + 1], std::string(r.value) + db + " " + S(ids::kReportAt) + " " + r.frequency +
                                     S(ids::kUnitMhz));
        EXPECT_EQ(margins[i + 1], r.margin + db);
    }
    // What follows a red verdict is black again.
    for (const DrawCall& call : Column(kLimit)) EXPECT_EQ(call.textColor, kBlack) << call.text;
    EXPECT_EQ(canvas.Of(DrawKind::Line).size(), std::size(rows));
}

TEST_F(DetailedTableTest, AMissingMeasurementTakesNothingAndAScreenHasNoVerdictLine)
{
    {
        auto report = On(crossed);  // NEXT only
        EXPECT_EQ(CDetailedReport::DrawReturnLoss(canvas, *report), 0);
        EXPECT_TRUE(canvas.calls.empty());
    }
    auto report = On(crossed, true);
    const int height = CDetailedReport::DrawNext(canvas, *report);
    EXPECT_EQ(height, 2 * (Line() + 3));  // the headings and the one row
    EXPECT_EQ(canvas.Find(S(ids::kTitleNext) + ": " + S(ids::kTestFail)), nullptr);
    EXPECT_EQ(Column(kVerdict).back().text, S(ids::kTestFail));
}

}  // namespace
