// The single-line report over the report folder, printed through the page loop onto the
// recording canvas: what each column holds, the heading line and the grid's order on every
// page, the scope, the failed result's marking, the job summary, and the pages it ends on
// when lines do not fit or the grid names a test that is gone.
#include "reports/SingleLineReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/PrintSettings.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "reports/TestView.h"
#include "seams/IProgress.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

using LineTexts = std::vector<std::string>;

class SingleLineReportTest : public testing::Test, public ReportFolder {
protected:
    SingleLineReportTest()
    {
        // A test on a cable row that is gone, 90 m long.
        lost = AddTest(TestRow(jobKey, "A09", "L", "L:", "P", "0000099"), "", "",
                       {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "90", "90"})}}});
        MakeCurrent(jobKey);
        all = {autotest, crossed, coax, fibreB, fibreFI, unknownType, unfinished, noCable, lost};
        // Margins set in Page Setup, each under one unit of the page: the body is the whole area.
        settings.Margins = {1, 1, 1, 1};
    }

    // The grid shows these tests, these rows selected; print takes its scope from it.
    void Grid(const std::vector<std::string>& keys, const std::vector<int>& selected = {})
    {
        ShowInGrid(keys);
        doc.Views().SetTestCount(static_cast<int>(keys.size()));
        for (int row : selected) gridState.SelectRow(row, true);
        scope.TakeGridSelection();
    }

    unsigned Print(int units = UNITS_METERS, IntRect area = {0, 0, 1000, -1400})
    {
        ReportContext context = Context(units);
        context.printSettings = &settings;
        context.reportSummary = summary;
        CTestView view(context);
        info = PrintInfo{};
        info.m_rectDraw = area;
        return view.PrintPages(canvas, info);
    }

    struct Printed {
        int page;
        LineTexts texts;
        std::vector<CRecordingCanvas::Call> calls;
    };
    // The lines under each heading line, in order; `headings` the pages that began with one.
    std::vector<Printed> Lines(std::vector<int>* headings = nullptr) const
    {
        const LineTexts expected = {S(184), S(435), S(208), S(185), S(186), S(187), S(188), S(418)};
        const std::vector<CRecordingCanvas::Call> texts = canvas.Of(DrawKind::Text);
        std::vector<Printed> out;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].font != FontRole::Underline || texts[i].text != expected[0]) continue;
            const int page = texts[i].page;
            LineTexts heading;
            for (std::size_t c = 0; c < 8 && i + c < texts.size(); ++c) {
                EXPECT_EQ(texts[i + c].font, FontRole::Underline);
                heading.push_back(texts[i + c].text);
            }
            EXPECT_EQ(heading, expected);
            if (headings) headings->push_back(page);
            for (i += 8; i + 8 <= texts.size() && texts[i].page == page; i += 8) {
                Printed line{page, {}, {}};
                for (std::size_t c = 0; c < 8; ++c) {
                    line.texts.push_back(texts[i + c].text);
                    line.calls.push_back(texts[i + c]);
                }
                out.push_back(line);
            }
            --i;
        }
        return out;
    }
    std::vector<std::string> Froms() const
    {
        std::vector<std::string> out;
        for (const Printed& line : Lines()) out.push_back(line.texts[0]);
        return out;
    }

    std::string lost;
    std::vector<std::string> all;
    PrintSettings settings;
    bool summary = false;
    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(SingleLineReportTest, EachColumnHoldsItsFieldInEitherUnit)
{
    const std::string date = ShortDate("20240305");
    const std::string pass = S(ids::kTestPass), fail = S(ids::kTestFail), marginal = S(ids::kTestMarginalPass);
    struct Row {
        int units;
        std::vector<LineTexts> lines;
    };
    const std::string m = " " + S(ids::kUnitMetres), ft = " " + S(ids::kUnitFeet), na = S(528);
    const Row rows[] = {
        {UNITS_METERS,
         {{"A01", "PP1-01", "50.20" + m, pass, date, "CAT6 CH", "TIA-568-B.2-1", "100 ohm UTP"},
          {"A02", "", "40.00" + m, fail, date, "CAT6 CH", "TIA-568-B.2-1", "100 ohm UTP"},
          {"A03", "", "30.00" + m, pass, date, "RG58 LINK", "MIL-C-17", "50 ohm coax"},
          {"A04", "", na, pass, date, "OM3 LINK", "TIA-568-C.3", "50/125 um MM"},
          {"A05", "", na, fail, date, "OM3 LINK", "TIA-568-C.3", "50/125 um MM"},
          {"A06", "", "25.00" + m, pass, date, "ACME LAN", S(ids::kUnknownCableType), na},  // a type the catalogue lacks
          {"A07", "", na, "", "", "", "", ""},                            // unfinished: Status "E"
          {"A08", "", "15.00" + m, marginal, date, S(219), "", ""},      // no CableKey
          {"A09", "", "90.00" + m, pass, date, S(219), "", ""}}},        // a Cable row that is gone
        {UNITS_FEET,
         {{"A01", "PP1-01", "164.70" + ft, pass, date, "CAT6 CH", "TIA-568-B.2-1", "100 ohm UTP"},
          {"A09", "", "295.28" + ft, pass, date, S(219), "", ""}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.units);
        canvas = CRecordingCanvas();
        Grid(r.units == UNITS_METERS ? all : std::vector<std::string>{autotest, lost});
        EXPECT_EQ(Print(r.units), 1u);
        std::vector<LineTexts> printed;
        for (const Printed& line : Lines()) printed.push_back(line.texts);
        EXPECT_EQ(printed, r.lines);
    }
}

TEST_F(SingleLineReportTest, EveryPageStartsWithTheHeadingAndTheLinesFollowTheGrid)
{
    // Sorted otherwise than by key, as the grid's sort leaves it; pages of a few lines each.
    std::vector<std::string> order = all;
    std::reverse(order.begin(), order.end());
    std::rotate(order.begin(), order.begin() + 3, order.end());
    Grid(order);
    const unsigned pages = Print(UNITS_FEET, {0, 0, 1000, -200});
    EXPECT_GE(pages, 3u);

    std::vector<int> headings;
    const std::vector<Printed> lines = Lines(&headings);
    std::vector<int> everyPage(pages);
    for (unsigned p = 0; p < pages; ++p) everyPage[p] = static_cast<int>(p) + 1;
    EXPECT_EQ(headings, everyPage);
    std::vector<std::string> expected;
    for (const std::string& key : order) {
        CTestRecord test{};
        ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(test, key));
        expected.push_back(test[rec::TestFrom]);
    }
    EXPECT_EQ(Froms(), expected);  // none lost at a page's end, none printed twice
    EXPECT_EQ(lines.back().page, static_cast<int>(pages));
    EXPECT_EQ(info.GetMaxPage(), pages);
    // The grid and the tree find the Tests table as they left it.
    EXPECT_FALSE(doc.Tables().Get<UTests>().HasFilter());
}

TEST_F(SingleLineReportTest, ColumnsTakeTheirSharesOfTheBodyWidth)
{
    Grid({autotest});
    Print(UNITS_FEET, {0, 0, 1000, -1400});
    // The job block indents the body by a twentieth on each side: 900 units wide from 50.
    const int lefts[] = {50, 176, 302, 374, 419, 500, 662, 842};
    const std::vector<Printed> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(lines[0].calls[c].rect.left, lefts[c]) << c;
}

// Measured texts: a translated heading wider than its column's share takes room from columns
// that have it, and a label too long for any room wraps in its cell; no text stands wider than
// its column less the gap, and the next line starts below all of a wrapped one.
TEST_F(SingleLineReportTest, TextsTakeRoomFromOtherColumnsOrWrapButNeverOverrunTheirColumn)
{
    strings.texts[ids::kReportResult] = "Pruefergebnis";
    CTestRecord row = TestRow(jobKey, "PATCHPANEL-A-PORT-24-RACK-12-XYZ", "AU", "L:", "P", copperCable);
    row[rec::TestTo] = "OUTLET 3 FLOOR 2 ROOM 214 DESK B";
    const std::string longLabels = AddTest(row, "", "", {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "9", "90"})}}});
    Grid({longLabels, autotest});
    canvas.charWidth = 8;
    Print(UNITS_FEET, {0, 0, 1000, -1400});

    const std::vector<CRecordingCanvas::Call> texts = canvas.Of(DrawKind::Text);
    const auto heading = std::find_if(texts.begin(), texts.end(), [](const auto& c) { return c.text == S(184); });
    ASSERT_NE(heading, texts.end());
    std::vector<std::string> fromPieces;
    int lastPieceTop = 0, nextLineTop = 0;
    for (auto call = heading; call != texts.end(); ++call) {
        SCOPED_TRACE(call->text);
        const int gap = canvas.Spec(call->font).height / 2;  // an average character of its font
        EXPECT_LE(canvas.TextWidth(call->text) + gap, call->rect.right - call->rect.left);
        EXPECT_GE(call->rect.left, 50);
        EXPECT_LE(call->rect.right, 950);
        if (call->rect.left == 50 && call->font == FontRole::Normal) {
            if (call->text == "A01")
                nextLineTop = call->rect.top;
            else {
                fromPieces.push_back(call->text);
                lastPieceTop = call->rect.top;
            }
        }
    }
    ASSERT_NE(canvas.Find("Pruefergebnis"), nullptr) << "the heading stays whole";
    ASSERT_GE(fromPieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : fromPieces) joined += piece;
    EXPECT_EQ(joined, "PATCHPANEL-A-PORT-24-RACK-12-XYZ");
    EXPECT_LT(nextLineTop, lastPieceTop - canvas.Spec(FontRole::Normal).height + 1);
}

TEST_F(SingleLineReportTest, OnlyTheSelectedTestsPrintWhenRowsAreSelected)
{
    Grid({noCable, autotest, coax, crossed}, {1, 3});
    EXPECT_EQ(Print(), 1u);
    EXPECT_EQ(Froms(), (std::vector<std::string>{"A01", "A02"}));
}

TEST_F(SingleLineReportTest, OnlyAFailedResultIsRedBoldItalic)
{
    Grid({autotest, crossed});
    Print();
    const std::vector<Printed> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const Printed& line : lines) {
        const bool failed = line.texts[0] == "A02";
        for (int c = 0; c < 8; ++c) {
            const bool marked = failed && c == 3;
            SCOPED_TRACE(line.texts[0] + " column " + std::to_string(c));
            EXPECT_EQ(line.calls[c].font, marked ? FontRole::BoldItalic : FontRole::Normal);
            EXPECT_EQ(line.calls[c].textColor, marked ? kRed : kBlack);
        }
    }
}

TEST_F(SingleLineReportTest, TheJobSummaryIsOnPageOneOnlyWhenAsked)
{
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        canvas = CRecordingCanvas();
        summary = asked;
        Grid(all);
        ASSERT_GE(Print(UNITS_METERS, {0, 0, 1000, -400}), 2u);
        std::vector<int> pages;
        for (const auto& call : canvas.Of(DrawKind::Text))
            if (call.text == S(ids::kSummaryTitle) + ":") pages.push_back(call.page);
        EXPECT_EQ(pages, asked ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(SingleLineReportTest, TheProgressBarFollowsTheTestsToTheEnd)
{
    struct Bar : CNoProgress {
        void SetRange(long long, long long upper) override { this->upper = upper; }
        void SetPos(long long pos) override { positions.push_back(pos); }
        long long upper = -1;
        std::vector<long long> positions;
    } bar;
    Grid({autotest, crossed, coax});
    ReportContext context = Context(UNITS_FEET);
    context.printSettings = &settings;
    CTestView view(context);
    info = PrintInfo{};
    info.m_rectDraw = {0, 0, 1000, -20};  // one line a page
    EXPECT_EQ(view.PrintPages(canvas, info, &bar), 3u);
    EXPECT_EQ(bar.upper, 3);
    EXPECT_EQ(bar.positions, (std::vector<long long>{1, 2, 3}));
}

TEST_F(SingleLineReportTest, LinesThatNeverFitPrintOneAPageAndTheRunEnds)
{
    // Margins that leave no room below the page top, and a font larger than the page.
    struct Row {
        const char* name;
        IntRect margins;
        IntRect area;
    };
    const Row rows[] = {
        {"margins", {0, 9000, 0, 9000}, {0, 0, 1000, -1400}},
        {"tiny page", {}, {0, 0, 1000, -20}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        canvas = CRecordingCanvas();
        settings.Margins = r.margins;
        Grid({autotest, crossed, coax});
        EXPECT_EQ(Print(UNITS_FEET, r.area), 3u);
        std::vector<int> pages;
        for (const Printed& line : Lines()) pages.push_back(line.page);
        EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Froms(), (std::vector<std::string>{"A01", "A02", "A03"}));
    }
}

TEST_F(SingleLineReportTest, AGridRowWhoseTestIsGoneIsPassedOver)
{
    const std::string gone = "9999999";
    const std::vector<std::vector<std::string>> grids = {
        {gone, autotest, crossed}, {autotest, gone, crossed}, {autotest, crossed, gone}, {gone}};
    for (const auto& keys : grids) {
        SCOPED_TRACE(keys.size());
        canvas = CRecordingCanvas();
        Grid(keys);
        EXPECT_EQ(Print(), 1u);
        const std::vector<std::string> expected = keys.size() == 1 ? std::vector<std::string>{} : std::vector<std::string>{"A01", "A02"};
        EXPECT_EQ(Froms(), expected);
    }
    // One page of several lines each: the gone row neither repeats a test nor stops the page.
    canvas = CRecordingCanvas();
    Grid({autotest, gone, crossed, coax, gone, unknownType});
    // Two pages of lines, below the header and above the footer band (13 units each).
    EXPECT_EQ(Print(UNITS_FEET, {0, 0, 1000, -180 - 2 * 13}), 2u);
    EXPECT_EQ(Froms(), (std::vector<std::string>{"A01", "A02", "A03", "A06"}));
}

TEST_F(SingleLineReportTest, AnEmptyJobPrintsTheHeadingAlone)
{
    Grid({});
    EXPECT_EQ(Print(), 1u);
    std::vector<int> headings;
    EXPECT_TRUE(Lines(&headings).empty());
    EXPECT_EQ(headings, std::vector<int>{1});
}

}  // namespace
