#include "reports/TestView.h"

#include <algorithm>

#include "core/PrintSettings.h"
#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "reports/BriefReport.h"
#include "reports/DetailedReport.h"
#include "reports/HeldCanvas.h"
#include "reports/SingleLineReport.h"
#include "seams/IProgress.h"

std::unique_ptr<CReport> MakeReport(ReportKind kind, const ReportContext& context, bool screenPage)
{
    switch (kind) {
    case ReportKind::Brief:
        return std::make_unique<CBriefReport>(context);
    case ReportKind::Detailed:
        return std::make_unique<CDetailedReport>(context, screenPage);
    case ReportKind::SingleLine:
        break;
    }
    return std::make_unique<CSingleLineReport>(context);
}

CTestView::CTestView(const ReportContext& context, ReportMaker maker) : m_context(context), m_maker(std::move(maker))
{
}

CTestView::~CTestView() = default;

void CTestView::SetReportKind(ReportKind kind, bool screenPage)
{
    m_nReportKind = kind;
    m_bScreenPage = screenPage;
    CreateReport();
}

CReport* CTestView::CreateReport()
{
    m_pReport.reset();
    m_pReport = m_maker(m_nReportKind, m_context, m_bScreenPage);
    return m_pReport.get();
}

bool CTestView::OnBeginPrinting(IReportCanvas& dc, PrintInfo& info)
{
    SetReportKind(m_context.kind, false);
    if (!m_pReport) return false;
    return m_pReport->BeginPrinting(dc, &info);
}

IntRect PageMargins(const PrintSettings* settings, int units)
{
    if (settings && settings->Margins != IntRect{}) return settings->Margins;
    // Never set in Page Setup: the printable area alone puts text on the paper's very edge
    // where the device has none (a PDF), so a margin of 10 mm keeps it off.
    const int margin = units == UNITS_FEET ? kDefaultMarginThousandthsInch : kDefaultMarginHundredthsMm;
    return {margin, margin, margin, margin};
}

void CTestView::OnPrint(IReportCanvas& dc, PrintInfo& info)
{
    if (!m_pReport) return;
    CReport& report = *m_pReport;
    dc.ResetState();
    report.m_rcBody = info.m_rectDraw;
    // Thousandths of an inch become the 0.01-inch units, hundredths of a millimetre the
    // 0.1-mm units.
    const IntRect m = PageMargins(m_context.printSettings, m_context.units);
    report.ShrinkRect(m.left / 10, m.top / 10, m.right / 10, m.bottom / 10);
    report.PrepareHeaderFooter(dc);
    report.DrawHeader(dc, &info);
    {
        // A body too short for the page's top, and page 1's block, cuts them at its bottom:
        // nothing is drawn past the margins.
        const int bottom = report.m_rcBody.bottom;
        CHeldCanvas held(dc);
        report.DrawPageTop(held);
        if (info.m_nCurPage == 1) report.DrawFirstPage(held);
        held.Draw(bottom);
    }
    // The footer takes its height off the body before the body fills what is left.
    report.DrawFooter(dc, &info);
    report.DrawBody(dc);
}

void CTestView::OnEndPrinting() { m_pReport.reset(); }

unsigned CTestView::PrintPages(IReportCanvas& dc, PrintInfo& info, IProgress* progress, bool* cancelled)
{
    if (cancelled) *cancelled = false;
    info.m_nCurPage = m_nMinPage;
    info.m_bContinuePrinting = true;
    if (!OnBeginPrinting(dc, info)) {
        OnEndPrinting();
        return 0;
    }
    const std::string pageText = m_context.program.String(ids::kPrintingPage);
    unsigned drawn = 0;
    for (unsigned page = m_nMinPage;; ++page) {
        if (progress) {
            progress->SetMessage(FormatInserts(pageText, {FormatInt(page)}));
            if (progress->CheckCancel()) {
                if (cancelled) *cancelled = true;
                break;
            }
        }
        if (page > m_nMinPage && !dc.NewPage()) break;
        info.m_nCurPage = page;
        OnPrint(dc, info);
        ++drawn;
        const bool last = !info.m_bContinuePrinting || page >= std::min(info.GetMaxPage(), m_nMaxPage);
        // The bar follows the tests, not the pages: how many there will be is not known.
        if (progress && m_pReport) {
            const int rows = m_pReport->RowCount();
            progress->SetRange(0, rows);
            progress->SetPos(last ? rows : std::min(m_pReport->RowsPassed(), rows));
        }
        if (last) break;
    }
    OnEndPrinting();
    return drawn;
}
