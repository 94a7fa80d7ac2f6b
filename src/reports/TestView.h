// The print view's work that needs no window: it owns one report, made afresh of the kind
// asked for at the start of every print or preview, and takes it through the steps of each
// page until the report says the last page is done. The windows give it a canvas over their
// printer; the tests give it a recording one.
#pragma once
#include <functional>
#include <memory>

#include "reports/PrintInfo.h"
#include "reports/Report.h"
#include "reports/ReportCanvas.h"
#include "reports/ReportContext.h"

class IProgress;
struct PrintSettings;

// The page margins a print uses, in the stored units (1/1000 inch in feet, 1/100 mm in
// metres): those of Page Setup, or 10 mm where it never set any (all four 0).
inline constexpr int kDefaultMarginThousandthsInch = 394;
inline constexpr int kDefaultMarginHundredthsMm = 1000;
IntRect PageMargins(const PrintSettings* settings, int units);
// The least room a page keeps inside its margins, in inches: across, a title's word and a
// table's names beside one other column; down, the page's top and rows below it. Page Setup
// takes no margins that leave less.
inline constexpr double kLeastBodyWidthInches = 2.0;
inline constexpr double kLeastBodyHeightInches = 3.0;

// The report of a kind; `screenPage` makes a detailed report the one page of a window.
std::unique_ptr<CReport> MakeReport(ReportKind kind, const ReportContext& context, bool screenPage);

class CTestView {
public:
    static constexpr unsigned kMinPage = 1;
    static constexpr unsigned kMaxPage = 0xFFFF;

    using ReportMaker = std::function<std::unique_ptr<CReport>(ReportKind kind, const ReportContext&, bool screenPage)>;

    // `context` is every report's surroundings; its kind is the report each run makes.
    explicit CTestView(const ReportContext& context, ReportMaker maker = MakeReport);
    ~CTestView();
    CTestView(const CTestView&) = delete;
    CTestView& operator=(const CTestView&) = delete;

    // Keeps both and makes the report of that kind.
    void SetReportKind(ReportKind kind, bool screenPage);
    // Replaces the owned report by a new one of the kept kind.
    CReport* CreateReport();
    CReport* GetReport() const { return m_pReport.get(); }

    // A fresh report of the context's kind, begun on `dc`; false when none was made.
    bool OnBeginPrinting(IReportCanvas& dc, PrintInfo& info);
    // The steps of one page: the body is the printable area less the margins, then the page
    // header, the title and job block, the first-page block on page 1 only, the footer, and
    // the report's body, which clears the continue flag on the last page.
    void OnPrint(IReportCanvas& dc, PrintInfo& info);
    // The report goes.
    void OnEndPrinting();

    // A whole run from page 1: each page counted in the progress window (when given), until
    // the report clears the continue flag, the last page allowed is drawn, or Cancel is
    // pressed before a page. The number of pages drawn; `cancelled` tells why it ended.
    unsigned PrintPages(IReportCanvas& dc, PrintInfo& info, IProgress* progress = nullptr,
                        bool* cancelled = nullptr);

    bool m_bScreenPage = false;
    ReportKind m_nReportKind = ReportKind::SingleLine;
    unsigned m_nMinPage = kMinPage;
    unsigned m_nMaxPage = kMaxPage;

private:
    ReportContext m_context;
    ReportMaker m_maker;
    std::unique_ptr<CReport> m_pReport;
};
