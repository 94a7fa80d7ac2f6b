// The summaries of stored measurements: the worst row of each measurement, the rows a brief
// block needs, and the job summary's counts and drawing.
#include <gtest/gtest.h>

#include "reports/Report.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// Each test runs once for every locale named at the instantiation at the end of the file. The
// expected strings do not depend on the parameter, so every summary, count and drawn text must
// come out the same under both locales. The locale is set in SetUp, and gtest calls SetUp after
// the fixture's constructor, so the folder that ReportFolder builds is made under the locale that
// was already in force.
class ReportSummaryTest : public testing::TestWithParam<const char*>, public ReportFolder {
protected:
    ReportSummaryTest()
    {
        // Only the verdict texts are given words here; the other ids come back as their number in
        // angle brackets, which is why the expected names read "<211>" and the like.
        strings.texts[ids::kTestPass] = "Pass";
        strings.texts[ids::kTestFail] = "Fail";
        strings.texts[ids::kTestMarginalPass] = "Pass*";
    }
    // The locale lives from SetUp to TearDown, so it covers the test body and is released before
    // the fixture and its folder are destroyed.
    void SetUp() override { m_locale = std::make_unique<ScopedLocale>(GetParam()); }
    void TearDown() override { m_locale.reset(); }

    // The summary of `code` for a test, by a report loading it as the print loop does.
    bool Summary(const std::string& testKey, const std::string& code, SubTestSummary& out, bool skew = false,
                 int units = UNITS_METERS)
    {
        // The report is built with the units it will format in, and it is then loaded the way the
        // print loop loads it. StandOn moves the tables onto the test, LoadTest reads that current
        // row, and only then can GetSubTestSummary look at the test's sub-tests and rows.
        CProbeReport report(Context(units));
        StandOn(testKey);
        report.LoadTest(CurrentTest());
        return report.GetSubTestSummary(code, out, skew);
    }
    std::string WiremapTest(const std::string& data)
    {
        // The data also goes into the To field, so every call adds a run of its own even when two
        // rows share the same map.
        CTestRecord t = TestRow(jobKey, "W01", "W", "W:", "P", copperCable);
        t[rec::TestTo] = data;
        // The data and a "P" result go in as AddTest's second and third arguments, and the W
        // summary reads the pin map from there.
        return AddTest(t, data, "P", {});
    }

    // Null outside SetUp and TearDown.
    std::unique_ptr<ScopedLocale> m_locale;
};

struct SummaryRow {
    const char* name;
    std::string ReportFolder::*test;
    const char* code;
    bool skew;
    int units;
    SubTestSummary expected;
};

TEST_P(ReportSummaryTest, WorstRowOfEachMeasurement)
{
    // The expected fields run in the order that the checks below compare them: name, result,
    // value, frequency, pair, limit, margin, failed. Margins are value against limit, with the
    // sign showing which side of the limit the value lies. An attenuation of 20.0 under a limit of
    // 23.5 gives +3.5, and a NEXT of 30 over a limit of 35 gives -5.0 and a failure.
    const SummaryRow rows[] = {
        // NEXT margins 3.2, 1.5, 1.5: the first of the smallest.
        {"NEXT", &ReportFolder::autotest, "N", false, UNITS_METERS,
         {"<211>", "PASS", "36.5", "100.0", "12-45", ">  35.0", "+1.5", 0}},
        {"failed NEXT", &ReportFolder::crossed, "N", false, UNITS_METERS,
         {"<211>", "FAIL", "30", "100.0", "12-36", ">  35", "-5.0", 1}},
        {"attenuation", &ReportFolder::autotest, "T", false, UNITS_METERS,
         {"<212>", "PASS", "20.0", "100.0", "12", "<  23.5", "+3.5", 0}},
        {"ACR", &ReportFolder::autotest, "AC", false, UNITS_METERS,
         {"<213>", "PASS", "16.1", "100.0", "12", ">=  12.0", "+4.1", 0}},
        // Impedance 100 and 112 between 85 and 115: margins 15 and 3.
        {"impedance", &ReportFolder::autotest, "IM", false, UNITS_METERS,
         {"<486>", "PASS", "112", "", "36", "85 - 115", "+3.0", 0}},
        // Lengths 50.2, 61.0, 61.0, 58.3 under 90: the later of the two longest.
        {"length", &ReportFolder::autotest, "L", false, UNITS_METERS,
         {"<208>", "PASS", "61.0", "", "45", "<  90", "+29.0", 0}},
        {"length in feet", &ReportFolder::coax, "L", false, UNITS_FEET,
         {"<208>", "PASS", "98.43", "", "Coax", "<  606.96", "+508.5", 0}},
        {"capacitance", &ReportFolder::autotest, "C", false, UNITS_METERS,
         {"<210>", "PASS", "52.00", "", "12", "<  56.00", "+4.0", 0}},
        // Per foot is per metre times 0.3048: 15.85 under 17.07.
        {"capacitance in feet", &ReportFolder::autotest, "C", false, UNITS_FEET,
         {"<210>", "PASS", "15.85", "", "12", "<  17.07", "+1.2", 0}},
        {"delay", &ReportFolder::autotest, "D", false, UNITS_METERS,
         {"<479>", "PASS", "258", "", "36", "555", "+297.0", 0}},
        // The spread of the pair delays, as every report gives it, not the skews stored per pair.
        {"skew", &ReportFolder::autotest, "D", true, UNITS_METERS,
         {"<216>", "PASS", "3.0", "", "36", "<  50", "+47.0", 0}},
        {"resistance", &ReportFolder::autotest, "R", false, UNITS_METERS,
         {"<209>", "PASS", "8.2", "", "12", "<  25", "+16.8", 0}},
        {"H keeps its first row", &ReportFolder::autotest, "H", false, UNITS_METERS,
         {"<217>", "PASS", "35.5", "", "35.5", "<528>", "+0.0", 0}},
        // Stored in tenths: 25 is 2.5 under 3.0.
        {"fibre", &ReportFolder::fibreB, "B", false, UNITS_METERS,
         {"<522>", "PASS", "2.5", "", "<528>", "<  3.0", "+0.5", 0}},
        {"wire map", &ReportFolder::autotest, "W", false, UNITS_METERS,
         {"<405>", "PASS", "12345678S", "", "<528>", "12345678S", "<528>", 0}},
        {"crossed wire map", &ReportFolder::crossed, "W", false, UNITS_METERS,
         {"<405>", "FAIL", "21345678", "", "<528>", "12345678", "<528>", 1}},
    };
    for (const SummaryRow& r : rows) {
        SCOPED_TRACE(r.name);
        SubTestSummary out;
        // ASSERT stops at the first row that yields no summary, since every later field of that
        // row would fail anyway.
        ASSERT_TRUE(Summary(this->*r.test, r.code, out, r.skew, r.units));
        EXPECT_EQ(out.name, r.expected.name);
        EXPECT_EQ(out.result, r.expected.result);
        EXPECT_EQ(out.value, r.expected.value);
        EXPECT_EQ(out.frequency, r.expected.frequency);
        EXPECT_EQ(out.pair, r.expected.pair);
        EXPECT_EQ(out.limit, r.expected.limit);
        EXPECT_EQ(out.margin, r.expected.margin);
        EXPECT_EQ(out.failed, r.expected.failed);
    }
}

TEST_P(ReportSummaryTest, NoSummaryWithoutTheCodeItsSubTestOrItsRows)
{
    // The list names W, R and N, but the only sub-test added is a NEXT with no rows, and there is
    // no wiremap data. One test therefore covers a missing sub-test, an empty sub-test and a
    // missing map.
    const std::string listedOnly = AddTest(TestRow(jobKey, "N01", "AU", "W:R:N:", "P", copperCable), "", "",
                                           {{ids::kSubTestNext, "P", {}}});
    struct Row {
        const char* name;
        std::string key;
        const char* code;
    };
    const Row rows[] = {
        {"code not in the list", autotest, "B"},
        {"no sub-test", listedOnly, "R"},
        {"sub-test without rows", listedOnly, "N"},
        {"no wiremap row", listedOnly, "W"},
        {"unfinished test", unfinished, "L"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SubTestSummary out;
        // Presetting the value shows that a failed call clears the output and does not leave the
        // caller's earlier text in place.
        out.value = "stale";
        EXPECT_FALSE(Summary(r.key, r.code, out));
        EXPECT_EQ(out.value, "");
    }
}

// Nine groups of three digits, one per near-end pin; the shield is the ninth.
TEST_P(ReportSummaryTest, WireMapPinLists)
{
    struct Row {
        const char* data;
        const char* nearEnd;
        const char* farEnd;
    };
    // Each group is a hex bit mask of the far-end pins that one near-end pin reaches, with bit 0
    // standing for pin 1. For example, "00c" is 12, which is bits 2 and 3, so pin 1 lists 3 and 4.
    // "100" sets the ninth bit and adds S. The near-end list shows S only when the ninth group is
    // non-zero. The letter g adds no bit, so "0g1" still reads as 1.
    const Row rows[] = {
        {"001002004008010020040080000", "12345678", "12345678"},
        {"001002004008010020040080100", "12345678S", "12345678S"},
        {"00c002004008010020040080000", "12345678", "342345678"},  // pin 1 reaches 3 and 4
        {"001002", "12345678", "12"},                               // a short map reads as far as it goes
        {"001002004008010020040080000:2", "12345678", "12345678"},  // the pair count after the map
        {"0g1002004008010020040080000", "12345678", "12345678"},    // a non-hex digit reaches nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data);
        SubTestSummary out;
        ASSERT_TRUE(Summary(WiremapTest(r.data), "W", out));
        // The summary puts the near-end pins in its limit field and the far-end pins in its value
        // field.
        EXPECT_EQ(out.limit, r.nearEnd);
        EXPECT_EQ(out.value, r.farEnd);
    }
}

// Codes are looked for with their colon anywhere, so "L:" is found inside "RL:".
TEST_P(ReportSummaryTest, CountSubTestsCountsCodesAsTextWithTheirColon)
{
    struct Row {
        const char* list;
        int rows, withSkew;
    };
    // Each code with its colon counts one row wherever it appears. "W:RL:" counts W:, RL: and the
    // L: inside RL:, which makes 3. In the rows shown, D: adds one more row to the skew count, so
    // "W:RL:D:" gives 4 rows and 5 with skew.
    const Row rows[] = {{"W:RL:", 3, 3}, {"W:RL:D:", 4, 5}, {"", 0, 0}, {"AU:PN:", 2, 2}, {"FI:", 1, 1}};
    CProbeReport report(Context());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        // The list is written straight into the report's test record, so no test has to be loaded.
        report.m_Test[rec::TestTests] = r.list;
        // Both outputs start at -1, so the checks prove that each one is written, including the
        // zeros for the empty list.
        int n = -1, withSkew = -1;
        report.CountSubTests(&n, &withSkew);
        EXPECT_EQ(n, r.rows);
        EXPECT_EQ(withSkew, r.withSkew);
    }
}

TEST_P(ReportSummaryTest, CountJobTestsByCableClassInScopeOnly)
{
    // Three tests of the scope, one failed on a fibre cable type.
    ScopeTests({autotest, coax, fibreFI});
    // Index kGroupAll, the first element, counts every test in scope. The other four indexes
    // follow the heading columns that the drawing test checks: lengthT, lengthC and lengthU fall
    // under columns 1, 2 and 4. With this scope, the failed fibre test is counted in the fourth
    // slot.
    CProbeReport report(Context());
    JobTestCounts counts;
    report.CountJobTests(counts);
    EXPECT_EQ(counts.passed, (std::array<int, kGroupCount>{2, 1, 1, 0, 0}));
    EXPECT_EQ(counts.failed, (std::array<int, kGroupCount>{1, 0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(counts.lengthT, 50.2);
    EXPECT_DOUBLE_EQ(counts.lengthC, 30.0);
    EXPECT_DOUBLE_EQ(counts.lengthU, 0.0);
    EXPECT_TRUE(counts.negativeLength) << "the fibre test has no length";

    // Every test of the job, and none of the other job's, whose KeyNos lie between them.
    ScopeAll();
    // The same counts object is reused for each scope. The last scope, with its total of 2 and no
    // negative length, shows that every call resets the counts rather than adding to them.
    report.CountJobTests(counts);
    EXPECT_EQ(counts.passed, (std::array<int, kGroupCount>{5, 1, 1, 1, 1}));
    EXPECT_EQ(counts.failed, (std::array<int, kGroupCount>{3, 2, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(counts.lengthT, 90.2);  // the unfinished test has none
    EXPECT_DOUBLE_EQ(counts.lengthU, 25.0);

    ScopeTests({autotest, crossed});
    report.CountJobTests(counts);
    EXPECT_EQ(counts.passed[kGroupAll] + counts.failed[kGroupAll], 2);
    EXPECT_FALSE(counts.negativeLength);
}

TEST_P(ReportSummaryTest, JobSummaryDrawsFiveColumnsWithLengthsUnderThreeAndTheNoteUnderTwo)
{
    for (int units : {UNITS_METERS, UNITS_FEET}) {
        SCOPED_TRACE(units);
        ScopeAll();
        CRecordingCanvas canvas;
        CProbeReport report(Context(units));
        PrintInfo info;
        // A 1000-wide area splits into five columns of 200 each; the y values grow more negative
        // going down the page from a top of 0.
        info.m_rectDraw = {0, 0, 1000, -1400};
        report.BeginPrinting(canvas, &info);
        report.DrawJobSummary(canvas);
        const int bold = canvas.Spec(FontRole::Bold).height, line = canvas.Spec(FontRole::Normal).height;

        const auto* title = canvas.Find("<511>:");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font, FontRole::Bold);
        const char* headings[] = {"<504>", "<505>", "<506>", "<507>", "<31800>"};
        // The headings sit two bold lines below the top, under the bold title.
        const int headingTop = -2 * bold;
        for (int i = 0; i < kGroupCount; ++i) {
            const auto* h = canvas.Find(headings[i]);
            ASSERT_NE(h, nullptr) << i;
            EXPECT_EQ(h->font, FontRole::Underline);
            EXPECT_EQ(h->rect.left, 200 * i);
            EXPECT_EQ(h->rect.right, 200 * (i + 1));
            EXPECT_EQ(h->rect.top, headingTop);
        }
        // The lines of each column, by the column's left edge.
        std::map<int, std::vector<std::string>> columns;
        // The headings' line and the fifth of it kept under their underline.
        const int underline = canvas.Spec(FontRole::Underline).height + canvas.Spec(FontRole::Underline).height / 5;
        // Every Normal-font text except the note is taken as a line of a column, and each line
        // sits one line height below the previous line of the same column.
        for (const auto& c : canvas.Of(DrawKind::Text)) {
            // The note is also drawn in the Normal font, but it is placed by its own rule, so it
            // is checked apart below.
            if (c.font != FontRole::Normal || c.text == "<512>") continue;
            const int row = static_cast<int>(columns[c.rect.left].size());
            EXPECT_EQ(c.rect.top, headingTop - underline - row * line) << c.text;
            columns[c.rect.left].push_back(c.text);
        }
        const std::string unit = units == UNITS_FEET ? "<480>" : "<519>";
        // Feet are metres divided by 0.3048: 90.20 m is 295.93 ft, 30.00 m is 98.43 ft (98.425
        // rounded) and 25.00 m is 82.02 ft.
        const std::string lengthT = units == UNITS_FEET ? "295.93" : "90.20";
        const std::string lengthC = units == UNITS_FEET ? "98.43" : "30.00";
        const std::string lengthU = units == UNITS_FEET ? "82.02" : "25.00";
        // The total column shows 8 tests, the 5 passes plus the 3 failures. The total column and
        // column 3 carry no length line.
        EXPECT_EQ(columns[0], (std::vector<std::string>{"<509>: 8", "Pass: 5", "Fail: 3"}));
        EXPECT_EQ(columns[200],
                  (std::vector<std::string>{"<509>: 3", "Pass: 1", "Fail: 2", "<510>: " + lengthT + unit}));
        EXPECT_EQ(columns[400],
                  (std::vector<std::string>{"<509>: 1", "Pass: 1", "Fail: 0", "<510>: " + lengthC + unit}));
        EXPECT_EQ(columns[600], (std::vector<std::string>{"<509>: 2", "Pass: 1", "Fail: 1"}));
        EXPECT_EQ(columns[800],
                  (std::vector<std::string>{"<509>: 1", "Pass: 1", "Fail: 0", "<510>: " + lengthU + unit}));

        // Some tests have no length: the note spans columns 1 and 2 under column 1's lines.
        const auto* note = canvas.Find("<512>");
        ASSERT_NE(note, nullptr);
        const int linesTop = headingTop - underline;
        EXPECT_EQ(note->rect.left, 200);
        EXPECT_EQ(note->rect.right, 600);
        // Column 1 has three count lines and a length line, so the note starts four lines below
        // the top of the column lines.
        EXPECT_EQ(note->rect.top, linesTop - 4 * line);
        // The body then starts below the note's line and one further line of space.
        EXPECT_EQ(report.m_rcBody.top, linesTop - 4 * line - line - line);
    }

    ScopeTests({autotest, coax});
    CRecordingCanvas canvas;
    CProbeReport report(Context());
    // With a null PrintInfo, BeginPrinting sets no drawing area, so the body is set by hand before
    // drawing.
    report.BeginPrinting(canvas, nullptr);
    report.m_rcBody = {0, 0, 1000, -1400};
    report.DrawJobSummary(canvas);
    EXPECT_EQ(canvas.Find("<512>"), nullptr);
    const int bold = canvas.Spec(FontRole::Bold).height, line = canvas.Spec(FontRole::Normal).height;
    const int underline = canvas.Spec(FontRole::Underline).height + canvas.Spec(FontRole::Underline).height / 5;
    // Without the note, the body starts one line below the four lines of the tallest columns.
    EXPECT_EQ(report.m_rcBody.top, -2 * bold - underline - 5 * line);
}

// The summaries read the tables and put every one back: tag, filter and row.
TEST_P(ReportSummaryTest, SummariesLeaveTheTablesAsFound)
{
    UTests& tests = doc.Tables().Get<UTests>();
    USubTests& subTests = doc.Tables().Get<USubTests>();
    UResults& results = doc.Tables().Get<UResults>();
    UWiremap& wiremaps = doc.Tables().Get<UWiremap>();
    UCable& cables = doc.Tables().Get<UCable>();
    CProbeReport report(Context());
    StandOn(autotest);
    report.LoadTest(CurrentTest());

    // A filter of another job's tests, which the job counts must not lose.
    ASSERT_EQ(tests.SetFilter("Parent", otherJobKey), 0u);
    tests.SelectTag(tests.FromToTag());
    ASSERT_TRUE(tests.Seek("B02"));
    subTests.SelectTag(subTests.KeyNoTag());
    ASSERT_EQ(subTests.First(), 0u);
    results.SelectTag(nullptr);
    ASSERT_EQ(results.First(), 0u);
    ASSERT_EQ(results.Skip(3), 0u);
    // Wiremaps is left at end of file, so the check on atEof below covers that state as well as a
    // row number.
    ASSERT_EQ(wiremaps.GoEof(), 0u);
    cables.SelectTag(cables.NameTag());
    ASSERT_TRUE(cables.Seek("OM3"));
    const CTable* tables[] = {&tests, &subTests, &results, &wiremaps, &cables};
    std::vector<CTable::Place> before;
    for (const CTable* t : tables) before.push_back(t->SavePlace());

    SubTestSummary out;
    // Each of these codes reads sub-test, result or wiremap rows of the loaded test while the
    // tables stand elsewhere.
    for (const char* code : {"W", "N", "L", "IM", "H"}) EXPECT_TRUE(report.GetSubTestSummary(code, out, false));
    EXPECT_FALSE(report.HasSubTest("<13>"));
    ScopeAll();
    JobTestCounts counts;
    report.CountJobTests(counts);
    // Reloading the current test gives the row sought by "B02" on the From-To tag, which shows
    // that the Tests table still stands there after the counts have run.
    report.LoadTest(CurrentTest());  // the row the Tests table stands on
    EXPECT_EQ(report.m_strTestKey, otherTests[1]);

    for (std::size_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(i);
        const CTable::Place after = tables[i]->SavePlace();
        EXPECT_EQ(after.tag, before[i].tag);
        EXPECT_EQ(after.atEof, before[i].atEof);
        EXPECT_EQ(after.recno, before[i].recno);
        EXPECT_EQ(after.hasFilter, before[i].hasFilter);
        EXPECT_EQ(after.filter.field, before[i].filter.field);
        EXPECT_EQ(after.filter.value, before[i].filter.value);
    }
}

// The instances are named by index because a locale name may hold characters that gtest does not
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(Locales, ReportSummaryTest, testing::Values("C", kCommaLocale),
                         [](const auto& info) { return info.index == 0 ? std::string("C") : std::string("Comma"); });

}  // namespace
