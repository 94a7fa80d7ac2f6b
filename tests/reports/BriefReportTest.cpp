// The brief report over the report folder on the recording canvas: pages drawn one by one on
// bodies of chosen heights (how many blocks a page holds, a page drawn again, a block taller
// than a page, a stale grid row), the table each kind of test gets and what its cells hold,
// the marking of failed rows, and a whole print of a job with no test in its scope.
#include "reports/BriefReport.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "reports/TestView.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

using FromsByPage = std::vector<std::vector<std::string>>;

class BriefReportTest : public testing::Test, public ReportFolder {
protected:
    BriefReportTest()
    {
        // A third test with a length alone, like A06 and A08.
        lengthOnly = AddTest(TestRow(jobKey, "A10", "L", "L:", "P", copperCable), "", "",
                             {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "33.0", "90"})}}});
        MakeCurrent(jobKey);
    }

    void Grid(const std::vector<std::string>& keys)
    {
        ShowInGrid(keys);
        doc.Views().SetTestCount(static_cast<int>(keys.size()));
        scope.TakeGridSelection();
    }

    // A brief report begun on the canvas, as the print loop begins it.
    std::unique_ptr<CBriefReport> Begin()
    {
        ReportContext context = Context();
        context.reportSummary = summary;
        auto report = std::make_unique<CBriefReport>(context);
        info = PrintInfo{};
        info.m_rectDraw = {0, 0, 1000, -100000};
        report->BeginPrinting(canvas, &info);
        return report;
    }

    // Page `page`'s body on a body `height` tall: the From of each test whose block it drew.
    std::vector<std::string> DrawPage(CBriefReport& report, unsigned page, int height)
    {
        canvas.page = static_cast<int>(page);
        info.m_nCurPage = page;
        report.m_rcBody = {0, 0, 1000, -height};
        const std::size_t before = canvas.calls.size();
        report.DrawBody(canvas);
        return Froms(before);
    }

    // Pages from 1 until the report ends the print (twenty at most).
    FromsByPage Run(CBriefReport& report, int height)
    {
        FromsByPage pages;
        for (unsigned p = 1; p <= 20 && info.m_bContinuePrinting; ++p) pages.push_back(DrawPage(report, p, height));
        return pages;
    }

    // The From of each test block drawn from call `from` on.
    std::vector<std::string> Froms(std::size_t from = 0) const
    {
        const std::string prefix = S(ids::kReportEnd) + " 1: ";
        std::vector<std::string> out;
        for (std::size_t i = from; i < canvas.calls.size(); ++i) {
            const DrawCall& call = canvas.calls[i];
            if (call.kind == DrawKind::Text && call.text.rfind(prefix, 0) == 0) out.push_back(call.text.substr(prefix.size()));
        }
        return out;
    }

    // The one test's block drawn on a tall page.
    void DrawAlone(const std::string& test)
    {
        Grid({test});
        auto report = Begin();
        ASSERT_EQ(DrawPage(*report, 1, 100000).size(), 1u);
    }

    // The copper table's rows: six texts each, below the headings and above the rule.
    std::vector<std::vector<DrawCall>> CopperRows() const
    {
        std::vector<std::vector<DrawCall>> rows;
        std::size_t i = 0;
        while (i < canvas.calls.size() && canvas.calls[i].text != S(ids::kBriefHeadingResult)) ++i;
        for (i += 5; i < canvas.calls.size() && canvas.calls[i].kind == DrawKind::Text; i += 6) {
            EXPECT_LE(i + 6, canvas.calls.size());
            rows.emplace_back(canvas.calls.begin() + static_cast<std::ptrdiff_t>(i),
                              canvas.calls.begin() + static_cast<std::ptrdiff_t>(std::min(i + 6, canvas.calls.size())));
        }
        return rows;
    }

    // The fibre tables' centred texts from the first heading on.
    std::vector<DrawCall> FiberCalls() const
    {
        std::vector<DrawCall> out;
        bool started = false;
        for (const DrawCall& call : canvas.Of(DrawKind::Text)) {
            started = started || call.text == "Col0";
            if (started && call.align == TextAlign::Center) out.push_back(call);
        }
        return out;
    }
    std::vector<std::string> FiberCells() const
    {
        std::vector<std::string> out;
        for (const DrawCall& call : FiberCalls()) out.push_back(call.text);
        return out;
    }

    int Line() const { return canvas.Spec(FontRole::Normal).height; }

    std::string lengthOnly;
    bool summary = false;
    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(BriefReportTest, APageHoldsTheBlocksThatFitAndADrawnAgainPageStartsAtItsFirstTest)
{
    // How tall one such block is, drawn alone.
    Grid({lengthOnly});
    int block = 0;
    {
        auto report = Begin();
        DrawPage(*report, 1, 100000);
        block = -report->m_rcBody.top;
    }
    ASSERT_GT(block, 0);
    // Room for two blocks and not for the third's estimate of 9 lines.
    const int height = 2 * block + 9 * Line() - 1;
    canvas = CRecordingCanvas();
    Grid({lengthOnly, unknownType, noCable});
    auto report = Begin();
    EXPECT_EQ(Run(*report, height), (FromsByPage{{"A10", "A06"}, {"A08"}}));
    EXPECT_EQ(info.GetMaxPage(), 2u);
    EXPECT_FALSE(info.m_bContinuePrinting);

    // A preview painting page 2 again.
    info.m_bContinuePrinting = true;
    EXPECT_EQ(DrawPage(*report, 2, height), (std::vector<std::string>{"A08"}));
    EXPECT_FALSE(doc.Tables().Get<UTests>().HasFilter());
}

TEST_F(BriefReportTest, ABlockTallerThanAnEmptyPageGetsAPageOfItsOwnCutAtItsEnd)
{
    struct Row {
        bool summary;
        FromsByPage pages;
    };
    // Page 1 holding the job summary is not empty: the block tries the next page first.
    const Row rows[] = {{false, {{"A06"}, {"A08"}}}, {true, {{}, {"A06"}, {"A08"}}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.summary);
        canvas = CRecordingCanvas();
        summary = r.summary;
        Grid({unknownType, noCable});
        auto report = Begin();
        // Room for the verdict and the first lines of the test block, not for its table.
        const int height = 5 * Line();
        EXPECT_EQ(Run(*report, height), r.pages);
        EXPECT_FALSE(info.m_bContinuePrinting);
        EXPECT_EQ(info.GetMaxPage(), r.pages.size());
        // Cut at the page's end: nothing reaches below the body's bottom.
        for (const DrawCall& call : canvas.calls) {
            const int lowest = call.kind == DrawKind::Text ? call.rect.top - canvas.Spec(call.font).height
                                                           : std::min(call.rect.top, call.rect.bottom);
            EXPECT_GE(lowest, -height) << call.text;
        }
    }
}

TEST_F(BriefReportTest, AGridRowWhoseTestIsGoneIsPassedOver)
{
    const std::string gone = "9999999";
    struct Row {
        std::vector<std::string> keys;
        FromsByPage pages;
    };
    const Row rows[] = {{{gone, unknownType, gone, noCable, gone}, {{"A06", "A08"}}}, {{gone}, {{}}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys.size());
        canvas = CRecordingCanvas();
        Grid(r.keys);
        auto report = Begin();
        EXPECT_EQ(Run(*report, 100000), r.pages);
    }
}

TEST_F(BriefReportTest, AJobWithNoTestInScopePrintsOnePageWithItsTop)
{
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        canvas = CRecordingCanvas();
        Grid({});
        ReportContext context = Context();
        context.kind = ReportKind::Brief;
        context.reportSummary = asked;
        CTestView view(context);
        info = PrintInfo{};
        info.m_rectDraw = {0, 0, 1000, -1400};
        EXPECT_EQ(view.PrintPages(canvas, info), 1u);
        EXPECT_NE(canvas.Find(CReport::kCertification + S(ids::kReportTitleBrief)), nullptr);
        EXPECT_EQ(canvas.Find(S(ids::kSummaryTitle) + ":") != nullptr, asked);
        EXPECT_TRUE(Froms().empty());
    }
}

TEST_F(BriefReportTest, AnFITestGetsTheEventTableLastRowFirstEvenWithLossRows)
{
    const std::vector<CResultRecord> events = {ResultsRow("P", {"850", "P", "1.20", "2.60", "Loss", "Fiber"}),
                                               ResultsRow("P", {"1300", "P", "0.90", "2.00", "Loss", "Fiber"}),
                                               ResultsRow("F", {"850", "F", "3.10", "2.60", "Loss", "Fiber"})};
    const std::string withLoss =
        AddTest(TestRow(jobKey, "A11", "FI", "FI:B:", "F", fibreCable), "", "",
                {{ids::kSubTestFiberAutotest, "P", {ResultsRow("P", {"850", "", "25", "3.0", "", "0"})}},
                 {ids::kSubTestFiber, "F", events}});
    const std::string db = S(ids::kUnitDb);
    const std::vector<std::string> expected = {
        "Col0", "Col1", "Col2", "Col3", "Col4", "Col5",
        "850", "3.10" + db, "2.60" + db, " -0.50 " + db, "Loss", S(ids::kTestFail),
        "1300", "0.90" + db, "2.00" + db, "  1.10 " + db, "Loss", S(ids::kTestPass),
        "850", "1.20" + db, "2.60" + db, "  1.40 " + db, "Loss", S(ids::kTestPass)};
    for (const std::string& test : {fibreFI, withLoss}) {
        SCOPED_TRACE(test);
        canvas = CRecordingCanvas();
        DrawAlone(test);
        EXPECT_EQ(FiberCells(), expected);
        EXPECT_EQ(canvas.Find(S(ids::kBriefFiberAutotest) + ": " + UpperText(S(ids::kTestPass))), nullptr);
        EXPECT_TRUE(CopperRows().empty());
        // Only the failed event's verdict is marked.
        for (const DrawCall& call : FiberCalls()) {
            const bool failed = call.text == S(ids::kTestFail);
            EXPECT_EQ(call.textColor, failed ? kRed : kBlack) << call.text;
            EXPECT_EQ(call.font, failed ? FontRole::BoldItalic
                                        : call.text.starts_with("Col") ? FontRole::BoldUnderline : FontRole::Normal)
                << call.text;
        }
    }
}

TEST_F(BriefReportTest, TheLossTableShowsTheModeAndItsUnit)
{
    const std::string db = S(ids::kUnitDb), dbm = S(ids::kUnitDbm);
    struct Row {
        StringId subTest;
        StringId verdict;
        std::string mode;
        std::string remark;
        std::string unit;
    };
    const Row rows[] = {
        {ids::kSubTestFiberAutotest, ids::kBriefFiberAutotest, "0", S(ids::kFiberModeLoss), db},
        {ids::kSubTestFiberDiagnostic, ids::kBriefFiberDiagnostic, "2", S(ids::kFiberModeReference), db},
        {ids::kSubTestFiberAutotest, ids::kBriefFiberAutotest, "3", S(ids::kFiberModePower), dbm},
        // Codes without a mode: no remark, the loss in dB.
        {ids::kSubTestFiberAutotest, ids::kBriefFiberAutotest, "7", "", db},
        {ids::kSubTestFiberAutotest, ids::kBriefFiberAutotest, "-1", "", db},
        {ids::kSubTestFiberAutotest, ids::kBriefFiberAutotest, "x", "", db},
    };
    int n = 20;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        canvas = CRecordingCanvas();
        const std::string test =
            AddTest(TestRow(jobKey, "A" + std::to_string(n++), "B", "B:", "P", fibreCable), "", "",
                    {{r.subTest, "F", {ResultsRow("F", {"850", "", "25", "3.0", "", r.mode})}}});
        DrawAlone(test);
        EXPECT_EQ(FiberCells(), (std::vector<std::string>{"Col0", "Col1", "Col2", "Col3", "Col4", "Col5",
                                                          "850" + S(ids::kUnitNm), "2.50" + r.unit, "3.0" + db,
                                                          "  0.50 " + db, r.remark, S(ids::kTestFail)}));
        EXPECT_NE(canvas.Find(S(r.verdict) + ": " + UpperText(S(ids::kTestFail))), nullptr);
    }
    // A stored "not available" wavelength stands as it is.
    canvas = CRecordingCanvas();
    DrawAlone(fibreB);
    const std::vector<std::string> cells = FiberCells();
    ASSERT_GT(cells.size(), 6u);
    EXPECT_EQ(cells[6], S(ids::kNotAvailable));
}

TEST_F(BriefReportTest, TheCopperTableHasOneRowPerMeasurementInItsOrder)
{
    DrawAlone(autotest);
    const std::vector<std::vector<DrawCall>> rows = CopperRows();
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row[0].text);
    std::vector<std::string> expected;
    for (const char* code : {"W", "T", "L", "N", "R", "IM", "D", "D", "C", "V", "RL", "AC", "FE", "H", "PA", "PF", "PN"})
        expected.push_back(doc.Tests().GetTestTypeName(code));
    expected[6] = S(ids::kReportDelay);  // the delay row, then its skew row
    EXPECT_EQ(names, expected);
    ASSERT_EQ(rows.size(), expected.size());

    const std::string db = S(ids::kUnitDb), perMetre = S(ids::kUnitPf) + "/" + S(ids::kUnitMetres);
    // NEXT: the worst pair's value at its frequency.
    EXPECT_EQ(rows[3][2].text, "36.5 " + db + " " + S(ids::kReportAt) + " 100.0 " + S(ids::kUnitMhz));
    EXPECT_EQ(rows[3][3].text, "12-45");
    // Capacitance: value, limit and margin per length; the pair not.
    EXPECT_EQ(rows[8][2].text, "52.00 " + perMetre);
    EXPECT_EQ(rows[8][3].text, "12");
    for (int c : {4, 5}) EXPECT_TRUE(rows[8][c].text.ends_with(" " + perMetre)) << rows[8][c].text;
    // H: no pair, limit or margin.
    for (int c : {3, 4, 5}) EXPECT_EQ(rows[13][c].text, S(ids::kNotAvailable));
    // Each row's six texts stand on one line, left to right.
    for (const auto& row : rows)
        for (int c = 1; c < 6; ++c) {
            EXPECT_EQ(row[c].rect.top, row[0].rect.top);
            EXPECT_GT(row[c].rect.left, row[c - 1].rect.left);
        }
}

TEST_F(BriefReportTest, AFailedRowIsRedBoldItalicButItsName)
{
    DrawAlone(crossed);
    bool sawFailed = false;
    for (const auto& row : CopperRows()) {
        const bool failed = row[1].text == UpperText(S(ids::kTestFail));
        sawFailed = sawFailed || failed;
        SCOPED_TRACE(row[0].text);
        EXPECT_EQ(row[0].font, FontRole::Normal);
        EXPECT_EQ(row[0].textColor, kBlack);
        for (int c = 1; c < 6; ++c) {
            EXPECT_EQ(row[c].font, failed ? FontRole::BoldItalic : FontRole::Normal) << c;
            EXPECT_EQ(row[c].textColor, failed ? kRed : kBlack) << c;
        }
    }
    EXPECT_TRUE(sawFailed);
}

}  // namespace
