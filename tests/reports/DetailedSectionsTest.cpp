// The detailed report's wire-map, pair-data and fibre sections, each drawer called alone on
// the recording canvas over a test of the report folder: what they draw, where, in which
// colour and font, and the height they give back, on paper and on a measurement page.
#include "reports/DetailedReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "ExportText.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "reports/CSVReport.h"
#include "reports/TestSheetPages.h"
#include "reports/TextReport.h"
#include "support/FakeReportWindows.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

// The body every section is drawn into: 1000 wide, far taller than any section.
const IntRect kBody{100, 0, 1100, -100000};

class DetailedSectionsTest : public testing::Test, public ReportFolder {
protected:
    DetailedSectionsTest() { strings.texts[ids::kWiremapPinLetters] = "12345678S"; }

    // A report standing on `testKey` as the print loop leaves it before its sections, or as a
    // measurement page does.
    CDetailedReport& Load(const std::string& testKey, bool page = false)
    {
        canvas = CRecordingCanvas();
        report = std::make_unique<CDetailedReport>(Context(), page);
        if (page) {
            report->BeginDisplay(canvas);
        } else {
            info.m_rectDraw = kBody;
            report->BeginPrinting(canvas, &info);
        }
        report->m_rcBody = kBody;
        StandOn(testKey);
        report->LoadTest(CurrentTest());
        canvas.calls.clear();
        return *report;
    }

    // The normal font's line height the sections measure with.
    int LineHeight(FontRole role = FontRole::Normal) const { return canvas.Spec(role).height; }

    std::vector<DrawCall> Lines(Rgb colour) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& c : canvas.Of(DrawKind::Line))
            if (c.pen.color == colour) out.push_back(c);
        return out;
    }

    const DrawCall& Text(const std::string& text) const
    {
        const DrawCall* call = canvas.Find(text);
        EXPECT_NE(call, nullptr) << text;
        static const DrawCall none;
        return call ? *call : none;
    }

    std::string Wired(const std::string& data, const std::string& result = "P")
    {
        return AddTest(TestRow(jobKey, "W" + std::to_string(++made), "AU", "W:", result, copperCable), data, result,
                       {});
    }

    // A copper cable of these pairs with its delay and skew limits.
    std::string Cable(const std::vector<std::string>& pairs, const std::string& delayLimit, const std::string& skewLimit)
    {
        CCableRecord cable{};
        cable[rec::CabName] = "CABLE " + std::to_string(++made);
        cable[rec::CabType] = "TIA CAT6 CH UTP";
        cable[rec::CabSubType] = "T";  // twisted pairs
        for (std::size_t i = 0; i < pairs.size(); ++i) cable[rec::CabPairA + i] = pairs[i];
        cable[rec::CabDlyLmt] = delayLimit;
        cable[rec::CabSkewLimit] = skewLimit;
        return doc.Tests().SaveCable(cable, "");
    }

    std::string PairTest(const std::string& cable, const std::string& codes, const std::vector<SubTestRows>& subTests)
    {
        return AddTest(TestRow(jobKey, "P" + std::to_string(++made), "AU", codes, "P", cable), "", "", subTests);
    }

    // Delay rows of `flag`, the tester's verdict of each pair.
    static std::vector<CResultRecord> Delays(const std::vector<std::pair<std::string, std::string>>& pairValues,
                                             const std::string& flag = "P")
    {
        std::vector<CResultRecord> rows;
        for (const auto& [pair, value] : pairValues) rows.push_back(ResultsRow(flag, {pair, value, "555"}));
        return rows;
    }

    CRecordingCanvas canvas;
    PrintInfo info;
    std::unique_ptr<CDetailedReport> report;
    int made = 0;
};

// --- wire map ------------------------------------------------------------------------------------

TEST_F(DetailedSectionsTest, WiremapWiresAreBlackPinToSamePinAndRedOtherwise)
{
    struct Case {
        const char* name;
        const char* data;
        std::size_t black, red;
    };
    const Case cases[] = {
        {"StraightThrough", "001002004008010020040080100:0", 9, 0},
        {"OneAndTwoCrossed", "002001004008010020040080100", 7, 2},
        // Pin 1 joined to pin 2 at the near end: a three-sided red bracket and no wire of pin 1.
        {"NearEndBracket", "802002004008010020040080100", 8, 3},
        // Both flags: only the second map draws the pin, from the near pin 1 to the far pin 3.
        {"BothFlagsWithoutSecondMap", "c04002004008010020040080100:2", 8, 0},
        {"BothFlagsFromSecondMap", "c04002004008010020040080100:2,c04000000000000000000000000", 8, 1},
        {"CommaAtStartIsNoSecondMap", ",c04002004", 0, 0},
        {"ShortMap", "0010", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Wired(c.data));
        CDetailedReport::DrawWiremap(canvas, *report);
        EXPECT_EQ(Lines(kBlack).size(), c.black);
        EXPECT_EQ(Lines(kRed).size(), c.red);
        for (const DrawCall& line : Lines(kRed)) EXPECT_EQ(line.pen, report->m_penRed);
    }
}

TEST_F(DetailedSectionsTest, WiremapCrossedWiresJoinTheSwappedPins)
{
    Load(crossed);
    CDetailedReport::DrawWiremap(canvas, *report);
    const std::vector<DrawCall> red = Lines(kRed);
    ASSERT_EQ(red.size(), 2u);
    // Near pin 1 to far pin 2 and back: the two lines cross.
    EXPECT_EQ(red[0].rect.left, red[1].rect.right);
    EXPECT_EQ(red[0].rect.right, red[1].rect.left);
    EXPECT_GT(red[0].rect.top, red[0].rect.bottom);  // near bar above the far bar
    for (const DrawCall& line : Lines(kBlack)) EXPECT_EQ(line.rect.left, line.rect.right);
    EXPECT_EQ(Text(UpperText(S(ids::kTestFail))).font, FontRole::Bold);
}

TEST_F(DetailedSectionsTest, WiremapNearBracketHangsBelowTheNearBarToTheLowestPin)
{
    // Near pin 3 joined to pins 5 and 7 at the near end.
    Load(Wired("0010020048a0010020040080100"));
    CDetailedReport::DrawWiremap(canvas, *report);
    const std::vector<DrawCall> fills = canvas.Of(DrawKind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    const int nearY = fills[0].rect.bottom;
    const int h = LineHeight();
    const std::vector<DrawCall> red = Lines(kRed);
    ASSERT_EQ(red.size(), 3u);
    const int x3 = red[0].rect.left, x5 = red[1].rect.left;
    EXPECT_EQ(red[0].rect, (IntRect{x3, nearY, x3, nearY - h}));
    EXPECT_EQ(red[1].rect, (IntRect{x5, nearY, x5, nearY - h}));
    EXPECT_EQ(red[2].rect, (IntRect{x3, nearY - h, x5, nearY - h}));
    EXPECT_LT(x3, x5);
    // No wire leaves pin 3.
    for (const DrawCall& line : Lines(kBlack)) EXPECT_NE(line.rect.left, x3);
}

TEST_F(DetailedSectionsTest, WiremapOnPaperNamesItselfLabelsTheEndsAndTakesSixLines)
{
    Load(autotest);
    const int height = CDetailedReport::DrawWiremap(canvas, *report);
    const int h = LineHeight();
    EXPECT_EQ(height, 6 * h);

    const std::vector<DrawCall> fills = canvas.Of(DrawKind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    const IntRect nearBar = fills[0].rect, farBar = fills[1].rect;
    EXPECT_EQ(fills[0].fill, kBlack);
    // The name box is a sixth of the body; the diagram a third of the rest.
    EXPECT_EQ(nearBar.left, 100 + 1000 / 6);
    EXPECT_EQ(nearBar.right, nearBar.left + (1100 - nearBar.left) / 3);
    EXPECT_EQ(nearBar.top - nearBar.bottom, 4);
    EXPECT_EQ(nearBar.bottom - farBar.top, 2 * h);

    const DrawCall& name = Text(S(ids::kWiremapTitle));
    EXPECT_EQ(name.rect, (IntRect{100, 0, 100 + 1000 / 6, -6 * h}));
    EXPECT_EQ(name.font, FontRole::Bold);
    const DrawCall& verdict = Text(UpperText(S(ids::kTestPass)));
    EXPECT_GT(verdict.rect.left, nearBar.right);
    EXPECT_EQ(verdict.align, TextAlign::Left);

    // "NE" and "FE" start four average widths left of their bars, half a line above them.
    const int cw = h / 2;
    const DrawCall& nearEnd = Text("NE");
    const DrawCall& farEnd = Text("FE");
    EXPECT_EQ(nearEnd.rect.left, nearBar.left - 4 * cw);
    EXPECT_EQ(nearEnd.rect.top, nearBar.top + h / 2);
    EXPECT_EQ(farEnd.rect.left, farBar.left - 4 * cw);
    EXPECT_EQ(farEnd.rect.top, farBar.top + h / 2);

    // The pin letters at both ends, a circle at each pin.
    const std::vector<std::string> texts = canvas.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "S"), 2);
    EXPECT_EQ(canvas.Of(DrawKind::Ellipse).size(), 18u);
    const DrawCall& one = Text("1");
    EXPECT_EQ(one.align, TextAlign::Center);
    EXPECT_EQ(one.rect.right - one.rect.left, (nearBar.right - nearBar.left) / 9);
}

TEST_F(DetailedSectionsTest, WiremapPairTextNamesTheCombinationOfItsNumber)
{
    const std::pair<const char*, std::string> cases[] = {
        {"001002004008010020040080100:3", S(ids::kWiremapPairText) + " 12-78"},
        {"001002004008010020040080100:6", S(ids::kWiremapPairText) + " 45-78"},
        {"001002004008010020040080100", ""},
        {"001002004008010020040080100:9", ""},
    };
    for (const auto& [data, text] : cases) {
        SCOPED_TRACE(data);
        Load(Wired(data));
        CDetailedReport::DrawWiremap(canvas, *report);
        const std::vector<std::string> texts = canvas.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), text);  // the last thing drawn, centred under the far letters
        EXPECT_EQ(canvas.calls.back().align, TextAlign::Center);
    }
}

TEST_F(DetailedSectionsTest, WiremapOnAPageFillsTheBodyAndCentresTheVerdict)
{
    Load(autotest, true);
    const int height = CDetailedReport::DrawWiremap(canvas, *report);
    EXPECT_EQ(height, 100000);
    const std::vector<DrawCall> fills = canvas.Of(DrawKind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect.left, 100 + 100 - 20);
    EXPECT_EQ(fills[0].rect.right, 1100 - 100 - 20);
    EXPECT_EQ(fills[0].rect.top - fills[0].rect.bottom, 8);
    const DrawCall& verdict = Text(UpperText(S(ids::kTestPass)));
    EXPECT_EQ(verdict.align, TextAlign::Center);
    EXPECT_EQ(verdict.rect, (IntRect{80, 0, 1080, -100000}));
    EXPECT_EQ(canvas.Find(S(ids::kWiremapTitle)), nullptr);
}

TEST_F(DetailedSectionsTest, WiremapOfATestWithoutOneDrawsNothing)
{
    Load(coax);
    EXPECT_EQ(CDetailedReport::DrawWiremap(canvas, *report), 0);
    EXPECT_TRUE(canvas.calls.empty());
}

// --- pair data -----------------------------------------------------------------------------------

TEST_F(DetailedSectionsTest, PairDataOfLengthAndDelayIsThreeRowsAndTenLinesHigh)
{
    const std::string cable = Cable({"12", "36", "45", "78"}, "555", "50");
    Load(PairTest(cable, "L:D:",
                  {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "50.2", "90"})}},
                   {ids::kSubTestDelay, "P", Delays({{"12", "500"}, {"36", "510"}, {"45", "505"}, {"78", "510"}})}}));
    const int height = CDetailedReport::DrawPairData(canvas, *report);
    const int h = LineHeight(FontRole::Bold);
    EXPECT_EQ(height, 2 * h * 5);

    const std::vector<std::string> texts = canvas.Texts();
    const std::vector<std::string> labels = {S(ids::kTypeLength), S(ids::kReportDelay), S(ids::kSkewRowLabel)};
    std::vector<int> tops;
    for (const std::string& label : labels) {
        const DrawCall& call = Text(label);
        EXPECT_EQ(call.rect.left, 100);
        tops.push_back(call.rect.top);
    }
    ASSERT_EQ(tops.size(), 3u);
    // Title and headings, then a line and a half a row.
    EXPECT_EQ(tops[0], -static_cast<int>(1.5 * h) - 2 * h);
    EXPECT_EQ(tops[1], tops[0] - static_cast<int>(1.5 * h));
    EXPECT_EQ(tops[2], tops[1] - static_cast<int>(1.5 * h));

    // The spread names the later of the two largest delays and the smallest.
    const std::string spread = "10.0" + S(ids::kUnitNs) + " (" + S(ids::kTableHeadingPair) + " 78 " +
                               S(ids::kPairDataSpreadTo) + " 12)";
    const DrawCall& skew = Text(spread);
    const std::array<int, 8> x = {100, 250, 380, 510, 640, 770, 970, 1100};
    EXPECT_EQ(skew.rect.left, x[1]);
    EXPECT_EQ(skew.rect.right, x[5]);  // over the four pair columns
    EXPECT_EQ(skew.textColor, kBlack);
    EXPECT_NE(canvas.Find("< 50 " + S(ids::kUnitNs)), nullptr);

    // Two black verticals beside the labels and the pairs, from the header's foot down.
    std::vector<DrawCall> verticals;
    for (const DrawCall& line : Lines(kBlack))
        if (line.rect.left == line.rect.right) verticals.push_back(line);
    ASSERT_EQ(verticals.size(), 2u);
    EXPECT_EQ(verticals[0].rect.left, x[1]);
    EXPECT_EQ(verticals[1].rect.left, x[5]);
    // A grey rule under each row.
    EXPECT_EQ(Lines(Rgb{200, 200, 200}).size(), 3u);
}

TEST_F(DetailedSectionsTest, PairDataDelayVerdictIsTheTestersFlagElseTheLimitAboveTheDelayInTenths)
{
    struct Case {
        const char* name;
        std::string flag;  // of every delay row
        std::string delayLimit;
        std::string skewLimit;
        std::vector<std::pair<std::string, std::string>> delays;
        std::vector<bool> failed;  // of the four pair cells
        bool skewFailed;
    };
    const Case cases[] = {
        {"EqualToTheLimitPassedByTheTesterPasses", "P", "510", "50",
         {{"12", "500"}, {"36", "510"}, {"45", "509.9"}, {"78", "505"}}, {false, false, false, false}, false},
        {"FailedByTheTesterFailsBelowTheLimit", "F", "510", "50",
         {{"12", "500"}, {"36", "510"}, {"45", "505"}, {"78", "505"}}, {true, true, true, true}, false},
        {"WithoutAFlagEqualToTheLimitFails", "X", "510", "50",
         {{"12", "500"}, {"36", "510"}, {"45", "509.9"}, {"78", "505"}}, {false, true, false, false}, false},
        {"WithoutAFlagOrALimitEveryDelayFails", "", "", "50",
         {{"12", "500"}, {"36", "510"}, {"45", "505"}, {"78", "505"}}, {true, true, true, true}, false},
        {"SkewAtItsLimitFails", "P", "555", "10", {{"12", "500"}, {"36", "510"}, {"45", "505"}, {"78", "505"}},
         {false, false, false, false}, true},
        {"SkewWithoutLimitPasses", "P", "555", S(ids::kNotAvailable),
         {{"12", "400"}, {"36", "510"}, {"45", "505"}, {"78", "505"}}, {false, false, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cable = Cable({"12", "36", "45", "78"}, c.delayLimit, c.skewLimit);
        Load(PairTest(cable, "D:", {{ids::kSubTestDelay, "P", Delays(c.delays, c.flag)}}));
        EXPECT_GT(CDetailedReport::DrawPairData(canvas, *report), 0);
        bool anyFailed = false;
        for (std::size_t k = 0; k < 4; ++k) {
            const DrawCall& cell = Text(c.delays[k].second + S(ids::kUnitNs));
            EXPECT_EQ(cell.textColor, c.failed[k] ? kRed : kBlack) << k;
            EXPECT_EQ(cell.font, c.failed[k] ? FontRole::BoldItalic : FontRole::Normal) << k;
            anyFailed = anyFailed || c.failed[k];
        }
        // Row verdicts in order: the delay's, then the skew's.
        std::vector<DrawCall> verdicts;
        for (const DrawCall& call : canvas.Of(DrawKind::Text))
            if (call.text == S(ids::kTestPass) || call.text == S(ids::kTestFail)) verdicts.push_back(call);
        ASSERT_EQ(verdicts.size(), 2u);
        EXPECT_EQ(verdicts[0].text, S(anyFailed ? ids::kTestFail : ids::kTestPass));
        EXPECT_EQ(verdicts[1].text, S(c.skewFailed ? ids::kTestFail : ids::kTestPass));
        EXPECT_EQ(verdicts[1].textColor, c.skewFailed ? kRed : kBlack);
    }
}

// The lines of an export's file.
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The first line that begins with `start`, its blank runs made one bar.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (std::string line : lines) {
        if (line.rfind(start, 0) != 0) continue;
        line.erase(line.find_last_not_of(' ') + 1);
        return std::regex_replace(line, std::regex("  +"), "|");
    }
    ADD_FAILURE() << "no line begins with " << start;
    return {};
}

// The tester's verdict of a delay, stored as a letter or as its word, below, at and above the
// cable's limit of 555 ns: the test sheet's tab, the brief report's row, the detailed report's
// pair-data row, the CSV export's test and delay cells and the text export's single-line row,
// brief row and detailed line all give that one verdict.
TEST_F(DetailedSectionsTest, OneVerdictPerDelayInTheSheetTheReportsAndTheExports)
{
    // The CSV's columns of the test's result and of the delay group's, counted from 0.
    constexpr std::size_t kCsvResult = 0, kCsvDelay = 24;
    FakeReportWindows windows;
    struct Case {
        const char* name;
        const char* stored;  // the test's, the sub-test's and every row's result
        const char* delay;
        bool passes;
    };
    const Case cases[] = {
        {"PassBelow", "P", "500", true},         {"PassAt", "P", "555.0", true},
        {"PassAbove", "P", "600", true},         {"MarginalPassAt", "p", "555", true},
        {"FailAt", "F", "555", false},           {"MarginalFailBelow", "f", "500", false},
        {"WordPassAt", "PASS", "555.0", true},   {"WordFailAbove", "FAIL", "600", false},
        {"LowerCaseWordFailBelow", "fail", "500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cable = Cable({"12", "36", "45", "78"}, "555", "50");
        std::vector<CResultRecord> rows;
        for (const char* pair : {"12", "36", "45", "78"}) rows.push_back(ResultsRow(c.stored, {pair, c.delay, "555"}));
        const std::string from = "V" + std::to_string(++made);
        const std::string key =
            AddTest(TestRow(jobKey, from, "AU", "D:", c.stored, cable), "", "", {{ids::kSubTestDelay, c.stored, rows}});
        Load(key);

        EXPECT_EQ(IsMeasurementPassed(report->m_Whole, "D"), c.passes);

        SubTestSummary brief;
        ASSERT_TRUE(report->GetSubTestSummary("D", brief, false));
        EXPECT_EQ(brief.failed, c.passes ? 0 : 1);

        EXPECT_GT(CDetailedReport::DrawPairData(canvas, *report), 0);
        std::vector<DrawCall> verdicts;
        for (const DrawCall& call : canvas.Of(DrawKind::Text))
            if (call.text == S(ids::kTestPass) || call.text == S(ids::kTestFail)) verdicts.push_back(call);
        ASSERT_FALSE(verdicts.empty());
        EXPECT_EQ(verdicts[0].text, S(c.passes ? ids::kTestPass : ids::kTestFail));
        const DrawCall& cell = Text(std::string(c.delay) + S(ids::kUnitNs));
        EXPECT_EQ(cell.textColor, c.passes ? kBlack : kRed);

        MakeCurrent(jobKey);
        ScopeTests({key});
        // The test's Result keeps a word, exported as its letter; the one-character Result of
        // the delay's rows keeps the word's first letter.
        const std::string testLetter = std::strlen(c.stored) == 1 ? c.stored : c.passes ? "P" : "F";
        const std::string rowLetter(1, c.stored[0]);
        const std::string csv = dir.Path("verdict.csv");
        ASSERT_TRUE(CCSVReport(Context(), csv, CodePage::Cp1252, &windows).Run());
        const std::vector<std::string> lines = FileLines(csv);
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<std::string> row = CsvCells(lines[1]);
        ASSERT_GT(row.size(), kCsvDelay) << lines[1];
        EXPECT_EQ(row[kCsvResult], testLetter);
        EXPECT_EQ(row[kCsvDelay], rowLetter);

        // The single-line and brief rows word a marginal verdict as its own text; the detailed
        // delay line, as the printed pair data, says pass or fail.
        const std::map<std::string, StringId> words = {
            {"P", ids::kTestPass}, {"p", ids::kTestMarginalPass}, {"F", ids::kTestFail}, {"f", ids::kTestMarginalFail}};
        const std::string testWord = S(words.at(testLetter)), rowWord = S(words.at(rowLetter));
        const struct {
            ReportKind kind;
            std::string start;     // of the line that holds the verdict
            std::string expected;  // its cells from the first, or its last
            bool last;
        } texts[] = {
            {ReportKind::SingleLine, from + " ", from + "|" + testWord, false},
            {ReportKind::Brief, S(ids::kReportDelay) + " ", S(ids::kReportDelay) + "|" + rowWord, false},
            {ReportKind::Detailed, S(ids::kReportDelay) + " ", S(c.passes ? ids::kTestPass : ids::kTestFail), true},
        };
        for (const auto& t : texts) {
            SCOPED_TRACE(static_cast<int>(t.kind));
            const std::string txt = dir.Path("verdict.txt");
            ASSERT_TRUE(CTextReport(Context(), txt, CodePage::Cp1252, {t.kind, false}, &windows).Run());
            const std::string line = LineStarting(FileLines(txt), t.start);
            if (t.last)
                EXPECT_EQ(line.substr(line.rfind('|') + 1), t.expected) << line;
            else
                EXPECT_EQ(line.substr(0, t.expected.size()), t.expected) << line;
        }
    }
}

TEST_F(DetailedSectionsTest, PairDataEqualDelaysSpreadZeroWithoutNames)
{
    Load(PairTest(copperCable, "D:",
                  {{ids::kSubTestDelay, "P", Delays({{"12", "505"}, {"36", "505"}, {"45", "505"}, {"78", "505"}})}}));
    CDetailedReport::DrawPairData(canvas, *report);
    EXPECT_NE(canvas.Find("0.0" + S(ids::kUnitNs)), nullptr);
}

TEST_F(DetailedSectionsTest, PairDataOfATwoPairCableLeavesTwoHeadingsEmptyAndKeepsTheColumns)
{
    const std::string cable = Cable({"12", "36"}, "555", "50");
    // The row of pair 45 names no pair of this cable: it shows nowhere but fails the row.
    Load(PairTest(cable, "L:",
                  {{ids::kSubTestLength, "P",
                    {ResultsRow("P", {"12", "50.2", "90"}), ResultsRow("P", {"36", "51.0", "90"}),
                     ResultsRow("F", {"45", "99.0", "90"})}}}));
    CDetailedReport::DrawPairData(canvas, *report);
    const std::string nvp = "(" + S(ids::kNotAvailable) + ")";
    EXPECT_EQ(Text("12" + nvp).rect.left, 250);
    EXPECT_EQ(Text("36" + nvp).rect.left, 380);
    EXPECT_EQ(Text(S(ids::kTableHeadingLimit)).rect.left, 770);  // the limit column where it was
    for (const std::string& text : canvas.Texts()) EXPECT_EQ(text.find("99"), std::string::npos) << text;
    const DrawCall& verdict = Text(S(ids::kTestFail));
    EXPECT_EQ(verdict.rect.left, 970);
    EXPECT_EQ(verdict.textColor, kRed);
    EXPECT_EQ(Text("50.2" + S(ids::kUnitMetres)).textColor, kBlack);
}

TEST_F(DetailedSectionsTest, PairDataHRowSpreadsOverThePairColumnsWithoutALimit)
{
    Load(autotest);
    CDetailedReport::DrawPairData(canvas, *report);
    const DrawCall& h = Text("35.5" + S(ids::kUnitDb));
    EXPECT_EQ(h.rect.left, 250);
    EXPECT_EQ(h.rect.right, 770);
    // Nothing stands in the limit column on the H row.
    for (const DrawCall& call : canvas.Of(DrawKind::Text))
        if (call.rect.top == h.rect.top) {
            EXPECT_NE(call.rect.left, 770) << call.text;
        }
    // Every measurement of the autotest has its row, with the skew after the delay.
    std::vector<std::string> labels;
    for (const DrawCall& call : canvas.Of(DrawKind::Text))
        if (call.rect.left == 100 && call.font == FontRole::Normal) labels.push_back(call.text);
    EXPECT_EQ(labels, (std::vector<std::string>{S(ids::kTypeLength), S(ids::kReportDelay), S(ids::kSkewRowLabel),
                                                S(ids::kTypeImpedance), S(ids::kTypeResistance),
                                                S(ids::kTypeCapacitance), S(ids::kTypeNoise), S(ids::kTypeH)}));
    // The NVP of a pair that has one, the placeholder of the others.
    EXPECT_NE(canvas.Find("12(69)"), nullptr);
    EXPECT_NE(canvas.Find("36(" + S(ids::kNotAvailable) + ")"), nullptr);
}

TEST_F(DetailedSectionsTest, PairDataDrawsNothingForAFibreTestOrATestWithoutPairRows)
{
    for (const std::string& test : {fibreB, fibreFI, Wired("001002004008010020040080100")}) {
        SCOPED_TRACE(test);
        Load(test);
        EXPECT_EQ(CDetailedReport::DrawPairData(canvas, *report), 0);
        EXPECT_TRUE(canvas.calls.empty());
    }
}

// --- fibre ---------------------------------------------------------------------------------------

TEST_F(DetailedSectionsTest, FiberLossRowShowsTheLossInTenthsAndItsMargin)
{
    const std::string na = S(ids::kNotAvailable), db = S(ids::kUnitDb);
    struct Case {
        const char* name;
        std::vector<std::string> data;
        std::vector<std::string> cells;  // columns 0, 2, 3, 4, 5
    };
    const Case cases[] = {
        {"Autotest", {"850", "", "23", "3.00", "", "0"}, {"850" + S(ids::kUnitNm), "2.30" + db, "3.00" + db, "  0.70 " + db, S(ids::kFiberModeLoss)}},
        {"NotAvailableWithoutUnit", {na, "", "40", na, "", "1"}, {na, "4.00" + db, na, " -4.00 " + db, S(ids::kFiberModeTwoWay)}},
        {"PowerInDbm", {"1300", "", "-125", "2.5", "", "3"}, {"1300" + S(ids::kUnitNm), "-12.50" + S(ids::kUnitDbm), "2.5" + db, "  15.00 " + db, S(ids::kFiberModePower)}},
        {"ModeOutOfRange", {"1300", "", "10", "2.5", "", "4"}, {"1300" + S(ids::kUnitNm), "1.00" + db, "2.5" + db, "  1.50 " + db, ""}},
        {"ModeNotANumber", {"1300", "", "10", "2.5", "", "x"}, {"1300" + S(ids::kUnitNm), "1.00" + db, "2.5" + db, "  1.50 " + db, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(AddTest(TestRow(jobKey, "F" + std::to_string(++made), "B", "B:", "P", fibreCable), "", "",
                     {{ids::kSubTestFiberAutotest, "P", {ResultsRow("P", c.data)}}}));
        const int height = CDetailedReport::DrawFiber(canvas, *report);
        std::vector<std::string> texts = canvas.Texts();
        ASSERT_EQ(texts.size(), 1u + 6u + 6u);
        EXPECT_EQ(texts[0], S(ids::kBriefFiberAutotest) + ": " + UpperText(S(ids::kTestPass)));
        EXPECT_EQ((std::vector<std::string>(texts.begin() + 7, texts.begin() + 12)), c.cells);
        EXPECT_EQ(height, (LineHeight() + 3) * 3);
    }
}

TEST_F(DetailedSectionsTest, FiberVerdictLinesByKindAndTheirRowsInSixColumns)
{
    const std::vector<CResultRecord> events = {ResultsRow("P", {"850", "", "1.20", "2.60", "Loss", "x"}),
                                               ResultsRow("X", {"1300", "", "0.90", "2.00", "Reflect", "x"}),
                                               ResultsRow("F", {"850", "", "3.10", "2.60", "Bend", "x"})};
    struct Case {
        StringId subTest;
        std::string kind;
        StringId line;
        std::size_t rows;
    };
    const Case cases[] = {{ids::kSubTestFiberAutotest, "B", ids::kBriefFiberAutotest, 1},
                          {ids::kSubTestFiberDiagnostic, "G", ids::kBriefFiberDiagnostic, 1},
                          {ids::kSubTestFiber, "FI", ids::kSummaryFiber, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Load(AddTest(TestRow(jobKey, "F" + std::to_string(++made), c.kind, c.kind + ":", "F", fibreCable), "", "",
                     {{c.subTest, "F", events}}));
        const int height = CDetailedReport::DrawFiber(canvas, *report);
        EXPECT_EQ(height, (LineHeight() + 3) * static_cast<int>(2 + (c.kind == "FI" ? c.rows : 0) + 1));
        EXPECT_NE(canvas.Find(S(c.line) + ": " + UpperText(S(ids::kTestFail))), nullptr);
        // Every cell centred in one of six columns, each 16 per cent of the body.
        for (const DrawCall& call : canvas.Of(DrawKind::Text)) {
            if (call.font == FontRole::Bold) continue;  // the verdict line
            EXPECT_EQ(call.align, TextAlign::Center) << call.text;
            EXPECT_EQ(call.rect.right - call.rect.left, 160) << call.text;
            EXPECT_EQ((call.rect.left - 100) % 160, 0) << call.text;
        }
    }
    // The events last first; "X" shows the placeholder in black, a failure red bold italic.
    std::vector<std::string> column0, verdicts;
    for (const DrawCall& call : canvas.Of(DrawKind::Text)) {
        if (call.font == FontRole::Bold || call.font == FontRole::BoldUnderline) continue;
        if (call.rect.left == 100) column0.push_back(call.text);
        if (call.rect.left == 260) {
            verdicts.push_back(call.text);
            const bool failed = call.text == S(ids::kTestFail);
            EXPECT_EQ(call.textColor, failed ? kRed : kBlack) << call.text;
            EXPECT_EQ(call.font, failed ? FontRole::BoldItalic : FontRole::Normal) << call.text;
        }
    }
    EXPECT_EQ(column0, (std::vector<std::string>{"850", "1300", "850"}));
    EXPECT_EQ(verdicts, (std::vector<std::string>{S(ids::kTestFail), S(ids::kNotAvailable), S(ids::kTestPass)}));
}

TEST_F(DetailedSectionsTest, FiberWithoutAResultsRowDrawsItsVerdictLineAndThreeLines)
{
    Load(AddTest(TestRow(jobKey, "F90", "B", "B:", "P", fibreCable), "", "", {{ids::kSubTestFiberAutotest, "P", {}}}));
    EXPECT_EQ(CDetailedReport::DrawFiber(canvas, *report), (LineHeight(FontRole::BoldUnderline) + 3) * 3);
    EXPECT_EQ(canvas.Texts().size(), 1u);
    // On a measurement page: no verdict line, two lines.
    Load(fibreB, true);
    const int height = CDetailedReport::DrawFiber(canvas, *report);
    EXPECT_EQ(height, (LineHeight() + 3) * 2);
    EXPECT_EQ(canvas.Find(S(ids::kBriefFiberAutotest) + ": " + UpperText(S(ids::kTestPass))), nullptr);
    // A copper test has no fibre section.
    Load(autotest);
    EXPECT_EQ(CDetailedReport::DrawFiber(canvas, *report), 0);
    EXPECT_TRUE(canvas.calls.empty());
}

}  // namespace
