// The report base over a real database folder: what every page shares, drawn on the
// recording canvas, and how the base reads the tables and leaves them.
#include "reports/Report.h"

#include <gtest/gtest.h>

#include "SimulatorUpload.h"
#include "database/StringHelpers.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

// Reports are drawn onto the shared canvas, which keeps every call until a test clears it, and the
// shared PrintInfo holds the printable area.
class ReportTest : public testing::Test, public ReportFolder {
protected:
    ReportTest()
    {
        strings.texts[ids::kTestPass] = "Pass";
        strings.texts[ids::kTestFail] = "Fail";
        strings.texts[ids::kTestMarginalPass] = "Pass*";
        // The marginal fail text is set here as well, because ResultTextOfEachCode expects "Fail*"
        // for "f".
        strings.texts[ids::kTestMarginalFail] = "Fail*";
    }
    // A printed report over a page whose printable area is `area`.
    std::unique_ptr<CProbeReport> Printed(int units, IntRect area = {0, 0, 1000, -1400})
    {
        auto report = std::make_unique<CProbeReport>(Context(units));
        // The area is stored in the fixture's PrintInfo before BeginPrinting, so both the fonts
        // and the body are set up from it.
        info.m_rectDraw = area;
        report->BeginPrinting(canvas, &info);
        return report;
    }
    // The current test of a report, loaded as the print loop loads it.
    void Load(CReport& report, const std::string& testKey)
    {
        // StandOn puts the Tests table on the row; LoadTest reads that current row, just as it
        // does during printing.
        StandOn(testKey);
        report.LoadTest(CurrentTest());
    }

    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(ReportTest, FontHeightFollowsTheUnitOnPaperAndTheDotsPerInchOnScreen)
{
    struct Row {
        const char* name;
        bool printing;
        int units;
        int dpi;
        int points;
        int height;
    };
    const Row rows[] = {
        {"printed feet", true, UNITS_FEET, 600, 10, 13},       // 1000 / 72
        {"printed metres", true, UNITS_METERS, 600, 10, 33},   // 13 x 2.54
        {"printed title", true, UNITS_FEET, 600, 16, 22},
        {"screen 96 dpi", false, UNITS_FEET, 96, 10, 17},      // 13 + 4
        {"screen 120 dpi", false, UNITS_METERS, 120, 10, 20},  // 13 x 1.25 + 4; no metre factor
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The printed rows never call BeginDisplay and still get paper heights, whatever dpi the
        // canvas was given. A report that has not begun a display therefore measures as if on
        // paper.
        CRecordingCanvas screen(r.dpi);
        CProbeReport report(Context(r.units));
        if (!r.printing) report.BeginDisplay(screen);
        EXPECT_EQ(report.FontHeight(screen, r.points), r.height);
    }
}

TEST_F(ReportTest, FontsTakeTheDisplayFaceAndATitleOneAndAHalfTimesLargerMadeEven)
{
    struct Row {
        const char* face;
        int size;
        const char* madeFace;
        int normal, title;  // printed feet: points x 100 / 72
    };
    // Normal heights follow the same arithmetic as above: 8 points is 800/72, which truncates to
    // 11. The title is the size times 1.5, truncated and then made even, so 8 gives 12 points, or
    // 16. An empty face falls back to Arial at 10 points and ignores the size given.
    const Row rows[] = {
        {"Arial", 8, "Arial", 11, 16},        // title 12 points
        {"Arial", 9, "Arial", 12, 19},        // 13.5 truncated, made even: 14
        {"Verdana", 10, "Verdana", 13, 22},   // 15, made even: 16
        {"", 14, "Arial", 13, 22},            // no face: Arial 10
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.size));
        ReportContext context = Context(UNITS_FEET);
        context.fontFace = r.face;
        context.fontSize = r.size;
        CProbeReport report(context);
        CRecordingCanvas fresh;
        report.BeginPrinting(fresh, &info);
        // The spec fields run face, height, weight, italic, underline: every role shares the face
        // and normal height, Bold roles weigh 700, only BoldItalic is italic.
        EXPECT_EQ(fresh.Spec(FontRole::Normal), (FontSpec{r.madeFace, r.normal, 400, false, false}));
        EXPECT_EQ(fresh.Spec(FontRole::Bold), (FontSpec{r.madeFace, r.normal, 700, false, false}));
        EXPECT_EQ(fresh.Spec(FontRole::Underline), (FontSpec{r.madeFace, r.normal, 400, false, true}));
        EXPECT_EQ(fresh.Spec(FontRole::BoldUnderline), (FontSpec{r.madeFace, r.normal, 700, false, true}));
        EXPECT_EQ(fresh.Spec(FontRole::BoldItalic), (FontSpec{r.madeFace, r.normal, 700, true, false}));
        EXPECT_EQ(fresh.Spec(FontRole::Title), (FontSpec{r.madeFace, r.title, 700, false, false}));
    }
}

// Body 1000 wide: the block is indented by 50 on both sides, under two title lines.
TEST_F(ReportTest, PageTopDrawsTitleThenJobBlockAndIndentsTheBody)
{
    for (int units : {UNITS_FEET, UNITS_METERS}) {
        SCOPED_TRACE(units);
        // The canvas and the clock are shared across both passes, so each pass starts with a clear
        // canvas and a rewound clock.
        canvas.calls.clear();
        RewindClock();
        auto report = Printed(units);
        const int title = canvas.Spec(FontRole::Title).height;
        const int bold = canvas.Spec(FontRole::Bold).height;
        report->DrawPageTop(canvas);

        const auto texts = canvas.Of(DrawKind::Text);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].text, "Tarnwell, Inc. Certified <180>");
        // The title is centred across the whole printable area.
        EXPECT_EQ(texts[0].rect, (IntRect{0, 0, 1000, -1400}));
        EXPECT_EQ(texts[0].align, TextAlign::Center);
        EXPECT_EQ(texts[0].font, FontRole::Title);

        // The job block starts two title lines down, is five bold lines tall, and ends 50 short of
        // the right edge; the job text sits on the left of it and the date on the right.
        const IntRect block{0, -2 * title, 950, -2 * title - 5 * bold};
        EXPECT_EQ(texts[1].text, "<170> Riverside\r\n<181> Acme Cabling Ltd\r\n");
        EXPECT_EQ(texts[1].rect, block);
        EXPECT_EQ(texts[1].align, TextAlign::Left);
        EXPECT_EQ(texts[1].font, FontRole::Bold);
        EXPECT_EQ(texts[2].text, "<171> " + ShortDate("20240314"));
        EXPECT_EQ(texts[2].rect, block);
        EXPECT_EQ(texts[2].align, TextAlign::Right);

        EXPECT_EQ(report->m_nJobIndent, 50);
        // The body keeps the block's bottom as its top and is indented by 50 on both sides, from
        // 50 to 950.
        EXPECT_EQ(report->m_rcBody, (IntRect{50, -2 * title - 5 * bold, 950, -1400}));
        EXPECT_EQ(report->m_strCompany, "Acme Cabling Ltd");
    }
}

// A screen report and the export writers never print the page labels.
TEST_F(ReportTest, PageLabelsLoadOnlyWhenPrintingBegins)
{
    CProbeReport report(Context());
    const StringId pageLabels[] = {ids::kReportJob, ids::kReportPrinted, ids::kReportCompany, ids::kReportOperator,
                                   ids::kReportContractor};
    // Until printing begins, every page label is empty, while the end label is already loaded.
    for (StringId id : pageLabels) EXPECT_EQ(report.Label(id), "") << id;
    EXPECT_EQ(report.Label(ids::kReportEnd), "<184>");
    report.BeginPrinting(canvas, &info);
    for (StringId id : pageLabels) EXPECT_EQ(report.Label(id), "<" + std::to_string(id) + ">");
}

TEST_F(ReportTest, JobWithoutCustomerPrintsAnEmptyCompany)
{
    auto report = Printed(UNITS_FEET);
    // The page top is drawn first for a job that has a customer, so that the company is set before
    // the job changes.
    report->DrawPageTop(canvas);  // the job with a customer first
    MakeCurrent(otherJobKey);
    canvas.calls.clear();
    report->DrawPageTop(canvas);
    EXPECT_NE(canvas.Find("<170> Annex\r\n<181> \r\n"), nullptr);
    EXPECT_EQ(report->m_strCompany, "") << "the earlier job's company is not carried over";
}

// One clock reading for the whole report, though the clock passes midnight between pages.
TEST_F(ReportTest, EveryPageCarriesTheDateAndTimeTakenFirst)
{
    auto report = Printed(UNITS_FEET);
    const std::string date = report->GetDateText();
    const std::string time = report->GetTimeText();
    for (int page = 1; page <= 3; ++page) {
        canvas.NewPage();
        // DrawPageTop moves the body down, so each page starts again from the full area.
        report->m_rcBody = info.m_rectDraw;
        report->DrawPageTop(canvas);
        EXPECT_EQ(report->GetDateText(), date);
        EXPECT_EQ(report->GetTimeText(), time);
    }
    // The date and time come from a single clock reading taken when printing began.
    EXPECT_EQ(clockCalls, 1);
    EXPECT_EQ(date, ShortDate("20240314"));
    EXPECT_NE(time.find("59"), std::string::npos) << time;
    // NewPage runs before the first draw, so the first date lands on page 2.
    EXPECT_EQ(canvas.Find("<171> " + date)->page, 2);
    int pages = 0;
    for (const auto& c : canvas.Of(DrawKind::Text)) pages += c.text == "<171> " + date;
    EXPECT_EQ(pages, 3);
}

TEST_F(ReportTest, TestBlockDrawsVerdictAndThreeColumns)
{
    // A failed test with no model and tester type L; the block builds the tester text from the
    // type and the two serial numbers.
    CTestRecord t = TestRow(jobKey, "C01", "AU", "L:", "F", copperCable);
    t[rec::TestTo] = "PP1-02";
    t[rec::TestModel] = "";
    t[rec::TestTesterType] = "L";
    t[rec::TestNESerialNo] = "123";
    t[rec::TestFESerialNo] = "456";
    t[rec::TestNVP0] = "69";
    t[rec::TestOperator] = "Ann Smith";
    const std::string key = AddTest(t, "", "", {});
    auto report = Printed(UNITS_METERS, {0, 0, 900, -2000});
    Load(*report, key);
    report->DrawTestBlock(canvas);

    const int title = canvas.Spec(FontRole::Title).height, line = canvas.Spec(FontRole::Normal).height;
    const auto texts = canvas.Of(DrawKind::Text);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0].text, "FAIL");
    EXPECT_EQ(texts[0].align, TextAlign::Center);
    EXPECT_EQ(texts[0].font, FontRole::Title);
    // The three columns start one and a half title lines down, below the centred verdict.
    const int top = -(title * 3 / 2);
    struct Expected {
        const char* text;
        int left, right, row;
        TextAlign align;
    };
    const std::string date = ShortDate("20240305");
    // The columns split 900 as 30, 35 and 35 per cent: 0 to 270, 270 to 585 and 585 to 900. The
    // middle column is centred and the two outer columns are left-aligned.
    const Expected columns[] = {
        {"<184> 1: C01", 0, 270, 0, TextAlign::Left},
        {"<184> 2: PP1-02", 0, 270, 1, TextAlign::Left},
        {nullptr, 0, 270, 2, TextAlign::Left},  // the date, in the locale's short form
        {"<187>: CAT6 CH", 270, 585, 0, TextAlign::Center},
        {"<491>: 69c", 270, 585, 1, TextAlign::Center},
        {"TORVIK PRO [123/456]", 270, 585, 2, TextAlign::Center},
        {"<188>: TIA-568-B.2-1", 585, 900, 0, TextAlign::Left},
        {"<490>: 1-100 <236>", 585, 900, 1, TextAlign::Left},
        {"<182>Ann Smith", 585, 900, 2, TextAlign::Left},
    };
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const Expected& e = columns[i];
        const auto& c = texts[i + 1];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, e.text ? std::string(e.text) : "<186>: " + date);
        EXPECT_EQ(c.rect.left, e.left);
        EXPECT_EQ(c.rect.right, e.right);
        EXPECT_EQ(c.rect.top, top - e.row * line);
        EXPECT_EQ(c.align, e.align);
        EXPECT_EQ(c.font, FontRole::Normal);
    }
    // Below the three rows, the body leaves one more line of space.
    EXPECT_EQ(report->m_rcBody.top, top - 4 * line);
}

// What the test block's cable, NVP and tester texts become for each kind of test and cable.
TEST_F(ReportTest, TestBlockTextsForEachCableAndTester)
{
    const std::string fibreScanned = AddCable("OM3 SCANNED", "OM3 MM 850", "F", {}, "10", "1000");
    const std::string startBelowTen = AddCable("CAT6 LOW", "TIA CAT6 CH UTP", "T", {"12"}, "5", "1000");
    const std::string byNumber = AddCable("RG58 NUMBERED", "1603", "C", {"Coax"}, "0", "0");
    struct Row {
        const char* name;
        std::string cableKey;
        const char* model;
        const char* testerType;
        const char* nvp;
        const char* cableName;
        const char* cableType;
        const char* range;
        const char* nvpText;
        const char* tester;
    };
    // With an empty model, the tester text is named from the tester type, so C gives QUORVEX. An
    // empty NVP still prints "c", while "<528>" prints as it stands. The fibre cable and both
    // missing cables show "<528>" as their range. A missing cable key and a key that is not found
    // both leave the name and type empty.
    const Row rows[] = {
        {"scanned copper", copperCable, "QX2426", "C", "69", "CAT6 CH", "TIA-568-B.2-1", "1-100 <236>", "69c",
         "QX2426 [NE1/]"},
        {"scan from 5", startBelowTen, "", "C", "<528>", "CAT6 LOW", "TIA-568-B.2-1", "0-100 <236>", "<528>",
         "QUORVEX [NE1/]"},
        {"never scanned; type by number", byNumber, "", "X", "", "RG58 NUMBERED", "MIL-C-17", "<528>", "c",
         "<528> [NE1/]"},
        {"fibre, scanned", fibreScanned, "QX2731", "C", "70", "OM3 SCANNED", "TIA-568-C.3", "<528>", "70c",
         "QX2731 [NE1/]"},
        {"type not in the catalogue", unknownCable, "QX2426", "C", "69", "ACME LAN", "<31800>", "1-250 <236>", "69c",
         "QX2426 [NE1/]"},
        {"empty cable key", "", "QX2426", "C", "69", "", "", "<528>", "69c", "QX2426 [NE1/]"},
        {"no such cable", "9999999", "QX2426", "C", "69", "", "", "<528>", "69c", "QX2426 [NE1/]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTestRecord t = TestRow(jobKey, "T01", "AU", "L:", "P", r.cableKey);
        t[rec::TestModel] = r.model;
        t[rec::TestTesterType] = r.testerType;
        t[rec::TestNVP0] = r.nvp;
        t[rec::TestTo] = r.name;  // a new cable run each time
        const std::string key = AddTest(t, "", "", {});
        // A fresh report is made for each row, so no cable text is carried over from the row
        // before.
        auto report = Printed(UNITS_FEET);
        Load(*report, key);
        EXPECT_EQ(report->m_strCableName, r.cableName);
        EXPECT_EQ(report->m_strCableType, r.cableType);
        EXPECT_EQ(report->m_strFrequencyRange, r.range);
        // The canvas is cleared so that Find sees only this row's block.
        canvas.calls.clear();
        report->DrawTestBlock(canvas);
        EXPECT_NE(canvas.Find(std::string("<491>: ") + r.nvpText), nullptr);
        EXPECT_NE(canvas.Find(r.tester), nullptr);
    }
}

TEST_F(ReportTest, ResultTextOfEachCode)
{
    struct Row {
        const char* code;
        const char* text;
        int failed;
    };
    // Single letters P, p, F and f are taken as given. The whole words PASS and FAIL match in any
    // case. Anything else, including "F" with a trailing space or "FAILED", gives no text and no
    // failure.
    const Row rows[] = {{"P", "Pass", 0}, {"p", "Pass*", 0}, {"F", "Fail", 1}, {"f", "Fail*", 1},
                        {"x", "", 0},     {"", "", 0},       {"F ", "", 0},   {"PASS", "Pass", 0},
                        {"pass", "Pass", 0}, {"FAIL", "Fail", 1}, {"Fail", "Fail", 1}, {"FAILED", "", 0}};
    CProbeReport report(Context());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // Starting at -1 shows that the failure flag is written on every call, even for codes that
        // are not known.
        int failed = -1;
        EXPECT_EQ(report.ResultText(r.code, &failed), r.text);
        EXPECT_EQ(failed, r.failed);
    }
}

TEST_F(ReportTest, ResultLineShowsTheSubTestFoundAndHasSubTestLeavesTheTableAsFoundOtherwise)
{
    auto report = Printed(UNITS_FEET);
    Load(*report, crossed);
    USubTests& subTests = doc.Tables().Get<USubTests>();
    subTests.SelectTag(subTests.KeyNoTag());
    ASSERT_EQ(subTests.First(), 0u);
    const CTable::Place before = subTests.SavePlace();

    // A search that finds nothing leaves both the row and the tag where they were.
    EXPECT_FALSE(report->HasSubTest("<13>"));
    EXPECT_EQ(subTests.SavePlace().recno, before.recno);
    EXPECT_EQ(subTests.GetSelectedTag(), subTests.KeyNoTag());

    // A search that succeeds keeps the tag, and the table then stands on the sub-test it found,
    // which DrawResultLine goes on to read.
    ASSERT_TRUE(report->HasSubTest("<1>"));
    EXPECT_EQ(subTests.GetSelectedTag(), subTests.KeyNoTag());
    report->DrawResultLine(canvas, "<211>");
    const int bold = canvas.Spec(FontRole::Bold).height;
    const auto* line = canvas.Find("<211>: FAIL");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->font, FontRole::Bold);
    // The result line moves the body down by two bold heights from the top of 0.
    EXPECT_EQ(report->m_rcBody.top, -2 * bold);
}

// The body's height is signed: a section that ran past the bottom leaves no room at all.
TEST_F(ReportTest, NothingFitsOnceTheBodyHasRunPastItsBottom)
{
    CProbeReport report(Context());
    // The body is 100 high: 100 fits, but 101 does not.
    report.m_rcBody = {0, 100, 500, 0};
    EXPECT_TRUE(report.FitsOnPage(100));
    EXPECT_FALSE(report.FitsOnPage(101));
    // ShrinkRect moves the top down by 130 and the left in by -5 taken as a size. The top goes
    // from 100 to -30, and the left goes from 0 to 5.
    report.ShrinkRect(0, 130, 0, 0);  // ShrinkRect takes sizes, whatever their sign
    report.ShrinkRect(-5, 0, 0, 0);
    EXPECT_EQ(report.m_rcBody, (IntRect{5, -30, 500, 0}));
    // The height is now -30, which is negative, so not even 1 fits.
    EXPECT_FALSE(report.FitsOnPage(10));
    EXPECT_FALSE(report.FitsOnPage(1));
}

// Labels and stored texts are text, never formats: a "%" prints as it stands.
TEST_F(ReportTest, PercentInLabelsAndStoredTextsPrintsAsItStands)
{
    strings.texts[ids::kReportJob] = "Job %s %1 %%:";
    CMasterRecord job{};
    job[rec::MasParent] = rootKey;
    job[rec::MasName] = "100% fibre %d";
    job[rec::MasType] = "C";
    const std::string key = doc.Jobs().SaveJob(job, "");
    // The job is put into the tree so that MakeCurrent can find it.
    tree.InsertNode(key, job[rec::MasName], 0, NodeOf(rootKey));
    MakeCurrent(key);
    auto report = Printed(UNITS_FEET);
    report->DrawJobBlock(canvas);
    // The label and the name come through joined exactly as they were stored, with every % left in
    // place.
    EXPECT_NE(canvas.Find("Job %s %1 %%: 100% fibre %d\r\n<181> \r\n"), nullptr);
}

TEST_F(ReportTest, LoadNumberedStringAndPadColumn)
{
    CProbeReport report(Context());
    struct Row {
        const char* number;
        const char* text;
    };
    // A leading space is accepted, and a number followed by other characters keeps its digits, so
    // "12x" gives id 12. Zero, negative numbers, non-numbers and the empty string all give no
    // text. 135 and 134 come back as the verdict texts set in the constructor.
    const Row rows[] = {{"135", "Pass"}, {" 134", "Fail"}, {"12x", "<12>"}, {"0", ""},
                        {"-3", ""},      {"abc", ""},      {"", ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(report.LoadNumberedString(r.number), r.text);
    }
    std::vector<std::string> column = {"a", "abc", "é", ""};
    // Each entry is padded to the width of the widest entry, counted in characters, so the
    // two-byte "é" gets two spaces just like "a".
    CReport::PadColumn(column);
    EXPECT_EQ(column, (std::vector<std::string>{"a  ", "abc", "é  ", "   "}));
}

using UploadedFolder = ReportTest;

// The reports read the columns where the tester's writer puts them.
TEST_F(UploadedFolder, SummariesAndCountsOfATestersOwnRows)
{
    const std::string site = UploadSimulatorJob(*this);
    ASSERT_FALSE(site.empty());
    MakeCurrent(site);
    const std::vector<CTestRecord> uploaded = TestsOf(site);
    ASSERT_EQ(uploaded.size(), 3u);
    const CTestRecord& failed = uploaded[1];
    ASSERT_EQ(failed[rec::TestFrom], "T2");
    ASSERT_EQ(failed[rec::TestTests], "W:R:L:N:D:FE:");

    auto report = Printed(UNITS_METERS);
    Load(*report, failed[rec::TestKeyNo]);
    report->DrawTestBlock(canvas);
    // The first text drawn is the verdict. The tester text is the seventh text, after the
    // verdict's neighbours in the first two columns.
    EXPECT_EQ(canvas.Texts()[0], "FAIL");
    EXPECT_NE(canvas.Find("<187>: CAT5E CHAN"), nullptr);
    // The stored NVP is printed as it stands, with "c" added.
    EXPECT_NE(canvas.Find("<491>: 0.69c"), nullptr);
    EXPECT_EQ(canvas.Texts()[6], "QX2426 [SIM-7/QX12345]");

    struct Row {
        const char* code;
        SubTestSummary expected;
    };
    // The NEXT row fails with a margin of +1.3, so its result does not follow from the margin
    // alone. Pairs are given as pin pairs such as "1,2-3,6".
    const Row rows[] = {
        {"W", {"<405>", "FAIL", "21345678S", "", "<528>", "12345678S", "<528>", 1}},
        {"L", {"<208>", "PASS", "45.9", "", "4,5", "<  100.0", "+54.1", 0}},
        {"N", {"<211>", "FAIL", "41.2", "31.2", "1,2-3,6", ">  39.9", "+1.3", 1}},
        {"FE", {"<218>", "PASS", "35.5", "100.0", "1,2-3,6", ">  17.4", "+18.1", 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        SubTestSummary out;
        ASSERT_TRUE(report->GetSubTestSummary(r.code, out, false));
        EXPECT_EQ(out.name, r.expected.name);
        EXPECT_EQ(out.result, r.expected.result);
        EXPECT_EQ(out.value, r.expected.value);
        EXPECT_EQ(out.frequency, r.expected.frequency);
        EXPECT_EQ(out.pair, r.expected.pair);
        EXPECT_EQ(out.limit, r.expected.limit);
        EXPECT_EQ(out.margin, r.expected.margin);
        EXPECT_EQ(out.failed, r.expected.failed);
    }
    SubTestSummary none;
    // IM is not in the test's list, so there is no summary for it.
    EXPECT_FALSE(report->GetSubTestSummary("IM", none, false));

    // The catalogue does not know the tester's cable type: every test is of the unknown class.
    ScopeAll();
    JobTestCounts counts;
    report->CountJobTests(counts);
    // All three tests fall in the fifth slot, and each of them adds 45.0 to lengthU.
    EXPECT_EQ(counts.passed, (std::array<int, kGroupCount>{2, 0, 0, 0, 2}));
    EXPECT_EQ(counts.failed, (std::array<int, kGroupCount>{1, 0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(counts.lengthU, 3 * 45.0);
    EXPECT_FALSE(counts.negativeLength);
}

}  // namespace
