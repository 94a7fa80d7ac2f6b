// The page loop of the print view on the recording canvas, with a report that counts what it
// is asked to draw: where printing stops, which page gets the first-page block, how the
// margins shrink the body, and which report each kind makes.
#include "reports/TestView.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/PrintSettings.h"
#include "database/ProgramGlobals.h"
#include "reports/BriefReport.h"
#include "reports/DetailedReport.h"
#include "reports/SingleLineReport.h"
#include "seams/IProgress.h"
#include "support/FakeUserInterface.h"
#include "support/RecordingCanvas.h"
#include "support/ScopedGlobals.h"

namespace {

struct PageLog {
    std::vector<unsigned> tops;        // page of each page-top call
    std::vector<unsigned> firstPages;  // page of each first-page call
    unsigned bodies = 0;
    IntRect bodyAtTop;   // the body as the first page top found it
    IntRect bodyAtBody;  // and as the first body found it
    int line = 0;        // the normal font's height: one header or footer band
    bool leaveRule = false;  // each body ends with a grey rule's pen, grey text and a bold font
};

constexpr Rgb kRuleGrey{200, 200, 200};

// Ends printing on `lastPage` (0: never).
class CCountingReport : public CReport {
public:
    CCountingReport(const ReportContext& context, unsigned lastPage, PageLog& log)
        : CReport(context), m_lastPage(lastPage), m_log(log)
    {
    }
    void DrawPageTop(IReportCanvas&) override
    {
        if (m_log.tops.empty()) m_log.bodyAtTop = m_rcBody;
        m_log.line = m_fontNormal.height;
        m_log.tops.push_back(m_pInfo->m_nCurPage);
    }
    void DrawFirstPage(IReportCanvas&) override { m_log.firstPages.push_back(m_pInfo->m_nCurPage); }
    void DrawBody(IReportCanvas& dc) override
    {
        if (m_log.bodies == 0) m_log.bodyAtBody = m_rcBody;
        ++m_log.bodies;
        if (m_log.leaveRule) {
            dc.SelectPen(PenSpec{kRuleGrey, 1});
            dc.SetTextColor(kRuleGrey);
            dc.SelectFont(FontRole::Bold);
        }
        if (m_pInfo->m_nCurPage == m_lastPage) m_pInfo->m_bContinuePrinting = false;
    }
    StringId GetTitleId() const override { return ids::kReportTitleSingleLine; }

private:
    unsigned m_lastPage;
    PageLog& m_log;
};

// Cancels when asked before page `cancelAt`.
class CCancelAt : public CNoProgress {
public:
    explicit CCancelAt(unsigned cancelAt) : m_cancelAt(cancelAt) {}
    void SetMessage(const std::string& text) override { messages.push_back(text); }
    bool CheckCancel() override { return messages.size() >= m_cancelAt; }
    std::vector<std::string> messages;

private:
    std::size_t m_cancelAt;
};

class TestViewTest : public testing::Test {
protected:
    TestViewTest()
    {
        strings.texts[ids::kPrintingPage] = "Page %1";
        strings.texts[ids::kFieldCustomText] = "Custom Text";
    }

    // The pages on which `text` was drawn, in order.
    std::vector<int> PagesOf(const std::string& text) const
    {
        std::vector<int> pages;
        for (const CRecordingCanvas::Call& call : canvas.Of(CRecordingCanvas::Kind::Text))
            if (call.text == text) pages.push_back(call.page);
        return pages;
    }

    CTestView CountingView(unsigned lastPage)
    {
        return CTestView(context, [this, lastPage](ReportKind, const ReportContext& c, bool) {
            return std::make_unique<CCountingReport>(c, lastPage, log);
        });
    }

    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};
    ReportContext context{theGlobals};
    PageLog log;
    CRecordingCanvas canvas;
    PrintInfo info;
};

TEST_F(TestViewTest, PrintingStopsOnThePageWhereTheReportClearsTheFlag)
{
    PrintSettings settings;
    settings.CenterHeader = settings.RightFooter = "Custom Text";
    settings.CenterHeaderText = "HEAD";
    settings.RightFooterText = "FOOT";
    context.printSettings = &settings;
    for (unsigned last : {1u, 2u, 5u}) {
        SCOPED_TRACE(last);
        log = {};
        canvas = CRecordingCanvas();
        CTestView view = CountingView(last);
        EXPECT_EQ(view.PrintPages(canvas, info), last);
        EXPECT_EQ(log.bodies, last);
        EXPECT_EQ(canvas.page, static_cast<int>(last));  // a new page between two pages, none after
        EXPECT_EQ(log.firstPages, std::vector<unsigned>{1});
        ASSERT_EQ(log.tops.size(), last);
        EXPECT_EQ(log.tops.back(), last);
        // The header and footer on every page, each once.
        std::vector<int> every(last);
        std::iota(every.begin(), every.end(), 1);
        EXPECT_EQ(PagesOf("HEAD"), every);
        EXPECT_EQ(PagesOf("FOOT"), every);
        EXPECT_EQ(view.GetReport(), nullptr);  // the report goes with the run
    }
}

TEST_F(TestViewTest, EachPageBeginsBlackInTheNormalFontWhateverThePrintOrPageBeforeLeft)
{
    PrintSettings settings;
    settings.CenterHeader = "CustomText";
    settings.CenterHeaderText = "HEAD";
    context.printSettings = &settings;
    log.leaveRule = true;
    CTestView view = CountingView(2);
    // A print before this one ended on a rule.
    canvas.SetTextColor(kRuleGrey);
    canvas.SelectPen(PenSpec{kRuleGrey, 1});
    canvas.SelectFont(FontRole::Bold);
    EXPECT_EQ(view.PrintPages(canvas, info), 2u);
    const std::vector<CRecordingCanvas::Call> heads = [&] {
        std::vector<CRecordingCanvas::Call> found;
        for (const CRecordingCanvas::Call& call : canvas.Of(CRecordingCanvas::Kind::Text))
            if (call.text == "HEAD") found.push_back(call);
        return found;
    }();
    ASSERT_EQ(heads.size(), 2u);
    for (const CRecordingCanvas::Call& head : heads) {
        SCOPED_TRACE(head.page);
        EXPECT_EQ(head.textColor, kBlack);
        EXPECT_EQ(head.font, FontRole::Normal);
    }
}

TEST_F(TestViewTest, AReportThatNeverClearsTheFlagEndsAtTheLastPageNumber)
{
    CTestView view = CountingView(0);
    EXPECT_EQ(view.PrintPages(canvas, info), 65535u);
    EXPECT_EQ(log.bodies, 65535u);
    EXPECT_EQ(log.tops.back(), 65535u);
}

TEST_F(TestViewTest, CancelBeforeAPageKeepsThePagesDrawn)
{
    CTestView view = CountingView(0);
    CCancelAt progress(3);
    bool cancelled = false;
    EXPECT_EQ(view.PrintPages(canvas, info, &progress, &cancelled), 2u);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(progress.messages, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(canvas.page, 2);
}

// The header band comes off the body before the page top, the footer band after it and
// before the body; both lie inside the margins.
TEST_F(TestViewTest, MarginsShrinkTheBodyByATenthInEitherUnit)
{
    struct Row {
        int units;
        IntRect margins;  // thousandths of an inch, or hundredths of a millimetre
        IntRect body;
    };
    const IntRect area{0, 0, 850, -1100};
    const Row rows[] = {
        {UNITS_FEET, {1000, 1000, 1000, 1000}, {100, -100, 750, -1000}},
        {UNITS_METERS, {2540, 2540, 2540, 2540}, {254, -254, 596, -846}},
        {UNITS_FEET, {500, 1500, 2500, 3500}, {50, -150, 600, -750}},  // each side its own
        // Never set in Page Setup: 10 mm off every edge of the printable area.
        {UNITS_FEET, {}, {39, -39, 811, -1061}},
        {UNITS_METERS, {}, {100, -100, 750, -1000}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.units);
        PrintSettings settings;
        settings.Margins = r.margins;
        context.units = r.units;
        context.printSettings = &settings;
        log = {};
        info.m_rectDraw = area;
        CTestView view = CountingView(1);
        view.PrintPages(canvas, info);
        ASSERT_GT(log.line, 0);
        const IntRect& b = r.body;
        EXPECT_EQ(log.bodyAtTop, (IntRect{b.left, b.top - log.line, b.right, b.bottom}));
        EXPECT_EQ(log.bodyAtBody, (IntRect{b.left, b.top - log.line, b.right, b.bottom + log.line}));
    }
}

TEST_F(TestViewTest, EachKindMakesItsReport)
{
    CTestView view(context);
    view.SetReportKind(ReportKind::SingleLine, false);
    EXPECT_NE(dynamic_cast<CSingleLineReport*>(view.GetReport()), nullptr);
    view.SetReportKind(ReportKind::Brief, false);
    EXPECT_NE(dynamic_cast<CBriefReport*>(view.GetReport()), nullptr);
    view.SetReportKind(ReportKind::Detailed, true);
    const auto* detailed = dynamic_cast<CDetailedReport*>(view.GetReport());
    ASSERT_NE(detailed, nullptr);
    EXPECT_TRUE(detailed->m_bScreenPage);
}

}  // namespace
