// The page header and footer on the recording canvas: what each choice prints on successive
// pages, and where the logo goes and how much of the page its band takes.
#include "reports/Report.h"

#include <gtest/gtest.h>

#include "core/PrintSettings.h"
#include "support/RecordingCanvas.h"
#include "support/ReportFolder.h"

namespace {

class ReportHeaderFooterTest : public testing::Test, public ReportFolder {
protected:
    ReportHeaderFooterTest()
    {
        const std::pair<StringId, const char*> choices[] = {
            {ids::kFieldCompany, "Company"}, {ids::kFieldPage, "Page Number"}, {ids::kFieldPageNumber, "Page No."},
            {ids::kFieldDate, "Date"},       {ids::kFieldDateTime, "Date and Time"}, {ids::kFieldCustomText, "Custom Text"},
            {ids::kFieldLogo, "Logo"}};
        for (const auto& [id, text] : choices) strings.texts[id] = text;
        canvas.images = {{"logo600.bmp", 600, 300}, {"logo100x50.bmp", 100, 50}, {"logo100x10.bmp", 100, 10}};
    }
    // A printed report on a page whose printable area is 850 by 1100 units (feet).
    std::unique_ptr<CProbeReport> Printed()
    {
        ReportContext context = Context(UNITS_FEET);
        context.printSettings = &settings;
        auto report = std::make_unique<CProbeReport>(context);
        info.m_rectDraw = area;
        report->BeginPrinting(canvas, &info);
        return report;
    }
    std::vector<CRecordingCanvas::Call> Images() const { return canvas.Of(DrawKind::Image); }

    const IntRect area{0, 0, 850, -1100};
    PrintSettings settings;
    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(ReportHeaderFooterTest, EachChoicePrintsItsFieldAndOnlyItsOwnCustomText)
{
    struct Row {
        const char* option;
        const char* custom;
        unsigned page;
        const char* expected;  // null: the part as the report's date and time give it
        bool logo = false;
    };
    const Row rows[] = {
        // Stored as keys of no language: a switch of the language keeps them.
        {"PageNumber", "", 5, "5"},
        {"Page", "", 6, "6"},
        {"CustomText", "Riverside", 1, "Riverside"},
        {"Logo", "ignored", 1, "", true},
        // Settings of the older form hold the display text of the language then chosen.
        {"Page Number", "", 1, "1"},
        {"Page Number", "", 2, "2"},
        {"Page No.", "", 3, "3"},
        {"Custom Text", "Riverside, floor 2", 1, "Riverside, floor 2"},
        // Printed as it stands, never used as a format.
        {"Custom Text", "%s %d %1 %n", 1, "%s %d %1 %n"},
        // A custom text under another choice is ignored.
        {"Page Number", "ignored", 4, "4"},
        {"", "ignored", 1, ""},
        // Another language's text names no choice: no part at all. The start of a text in any
        // case names the choice it begins, as the dialog reads it.
        {"Seitenzahl", "", 1, ""},
        {"page number", "", 1, "1"},
        {"Logo", "ignored", 1, "", true},
    };
    auto report = Printed();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.option) + " on page " + std::to_string(r.page));
        info.m_nCurPage = r.page;
        HeaderFooterPart part;
        report->ExpandField(part, r.option, r.custom);
        EXPECT_EQ(part, (HeaderFooterPart{r.expected, r.logo}));
    }
}

TEST_F(ReportHeaderFooterTest, CompanyDateAndTimeAreTheSameOnEveryPage)
{
    settings.LeftHeader = "Company";
    settings.CenterHeader = "Date";
    settings.RightFooter = "Date and Time";
    auto report = Printed();
    const int callsBefore = clockCalls;
    std::vector<std::array<HeaderFooterPart, kHeaderFooterPartCount>> pages;
    for (unsigned page = 1; page <= 3; ++page) {
        info.m_nCurPage = page;
        report->PrepareHeaderFooter(canvas);
        pages.push_back(report->m_strParts);
    }
    // The clock stands one second before midnight: asked again, the date would change.
    EXPECT_LE(clockCalls - callsBefore, 1);
    const std::string date = report->GetDateText();
    for (const auto& parts : pages) {
        EXPECT_EQ(parts[0].text, "Acme Cabling Ltd");
        EXPECT_EQ(parts[1].text, date);
        EXPECT_EQ(parts[5].text, date + " " + report->GetTimeText());
        EXPECT_EQ(parts[2], HeaderFooterPart{});
    }

    // A job without a customer: no company, and none carried over from the job before.
    MakeCurrent(otherJobKey);
    report->PrepareHeaderFooter(canvas);
    EXPECT_EQ(report->m_strParts[0].text, "");
}

TEST_F(ReportHeaderFooterTest, BandsAreOneNormalLineAtTheEdgesOfThePrintableArea)
{
    auto report = Printed();
    // Whatever font a page step left selected, the bands are as high as the normal font's line.
    canvas.SelectFont(FontRole::Title);
    report->PrepareHeaderFooter(canvas);
    canvas.SelectFont(FontRole::Normal);
    const int line = canvas.LineHeight();
    EXPECT_EQ(report->m_rcHeader, (IntRect{0, 0, 850, -line}));
    EXPECT_EQ(report->m_rcFooter, (IntRect{0, -1100 + line, 850, -1100}));
}

TEST_F(ReportHeaderFooterTest, LogoFitsItsThirdAndTheBand)
{
    struct Row {
        const char* name;
        const char* file;
        IntRect band;
        int position;
        IntRect drawn;
        int height;  // answered
    };
    const IntRect header{0, 0, 850, -14}, footer{0, -1086, 850, -1100};
    const Row rows[] = {
        // A third is 283 wide: the logo is narrowed to it and keeps its proportions.
        {"wide, centre", "logo600.bmp", header, 1, {283, 0, 566, -141}, 151},
        // Narrower than its third: centred in it, (283 - 100) / 2 = 91 in.
        {"taller than the line", "logo100x50.bmp", header, 0, {91, 0, 191, -50}, 60},
        {"lower than the line", "logo100x10.bmp", header, 2, {657, 0, 757, -14}, 14},
        // A footer logo stands on the band's bottom.
        {"footer", "logo100x50.bmp", footer, 2, {657, -1050, 757, -1100}, 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        canvas.calls.clear();
        settings.LogoFilename = r.file;
        auto report = Printed();
        EXPECT_EQ(report->DrawHeaderFooterPart(canvas, &info, r.band, {"", true}, r.position), r.height);
        ASSERT_EQ(Images().size(), 1u);
        EXPECT_EQ(Images()[0].rect, r.drawn);
    }
}

TEST_F(ReportHeaderFooterTest, WithoutAReadableLogoTheLogoPartIsBlankAndOneLineHigh)
{
    settings.LeftHeader = "Logo";
    settings.CenterHeader = "Page Number";
    for (const char* file : {"", "missing.bmp"}) {
        SCOPED_TRACE(file);
        canvas.calls.clear();
        settings.LogoFilename = file;
        auto report = Printed();
        report->PrepareHeaderFooter(canvas);
        const int top = report->m_rcBody.top;
        const int height = report->DrawHeader(canvas, &info);
        canvas.SelectFont(FontRole::Normal);
        EXPECT_EQ(height, canvas.LineHeight());
        EXPECT_EQ(report->m_rcBody.top, top - height);
        EXPECT_TRUE(Images().empty());
        EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"1", ""}));
    }
}

TEST_F(ReportHeaderFooterTest, TallestPartDecidesEachBandAndTheBodyShrinksByIt)
{
    settings.LeftHeader = "Page Number";
    settings.CenterHeader = "Logo";
    settings.RightHeader = "Custom Text";
    settings.LeftFooter = "Custom Text";
    // Each part's own custom text, none of them shared.
    for (std::size_t i = 0; i < kHeaderFooterPartCount; ++i)
        settings.*kHeaderFooterFields[i].text = "text " + std::to_string(i);
    settings.RightFooter = "Logo";
    settings.LogoFilename = "logo100x50.bmp";
    auto report = Printed();
    report->PrepareHeaderFooter(canvas);
    const IntRect before = report->m_rcBody;

    EXPECT_EQ(report->DrawHeader(canvas, &info), 60);
    EXPECT_EQ(report->DrawFooter(canvas, &info), 60);
    EXPECT_EQ(report->m_rcBody, (IntRect{before.left, before.top - 60, before.right, before.bottom + 60}));

    const CRecordingCanvas::Call* page = canvas.Find("1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rect, report->m_rcHeader);
    EXPECT_EQ(page->align, TextAlign::Left);
    EXPECT_EQ(page->font, FontRole::Normal);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"1", "text 2", "text 3", ""}));
    EXPECT_EQ(canvas.Find("text 2")->align, TextAlign::Right);
    EXPECT_EQ(canvas.Find("text 3")->rect, report->m_rcFooter);
    ASSERT_EQ(Images().size(), 2u);
    EXPECT_EQ(Images()[0].rect, (IntRect{374, 0, 474, -50}));             // centre third of the header
    EXPECT_EQ(Images()[1].rect, (IntRect{657, -1050, 757, -1100}));     // right third of the footer
}

}  // namespace
