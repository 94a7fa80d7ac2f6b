// The pages of a print preview, drawn when they are asked for: one run of a fresh report goes
// forward page by page and keeps only the few pages last asked for, so a preview opens at once
// and holds the same memory for a job of any size. A page before the run's position starts a
// fresh report from page 1 (the pages passed over are laid out, not painted).
#pragma once
#include <QImage>
#include <QPainter>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "reports/PrintInfo.h"
#include "reports/ReportContext.h"

class CQtReportCanvas;
class CTestView;
class QPrinter;

class CPreviewPages {
public:
    // The pages as `printer` would print them (its printable area), painted at `dpi`.
    CPreviewPages(ReportContext context, const QPrinter& printer, int dpi);
    ~CPreviewPages();
    CPreviewPages(const CPreviewPages&) = delete;
    CPreviewPages& operator=(const CPreviewPages&) = delete;

    // Page `page` (from 1); null past the last page, or when no report could be made.
    const QImage* Page(unsigned page);
    // The number of pages, once the run has reached the last one.
    std::optional<unsigned> PageCount() const { return m_last; }
    // Ends the running report: something else (a print) is about to read the tables it stands
    // on. The pages kept stay; the next page asked for starts a fresh report.
    void Rewind() { Finish(); }
    // Pages laid out since this object was made, counting every run (for the tests).
    unsigned PagesLaidOut() const { return m_laidOut; }

private:
    bool Start();
    void Finish();
    // Lays out the run's next page, painted when `keep`.
    void Next(bool keep);

    ReportContext m_context;
    int m_dpi;
    int m_units;
    QSize m_pageSize;     // device pixels of a painted page
    IntRect m_rectDraw;   // the printable area in logical units
    QImage m_blank;       // a one-pixel page of the same resolution for the pages passed over
    QPainter m_painter;
    std::unique_ptr<CQtReportCanvas> m_canvas;
    std::unique_ptr<CTestView> m_view;
    PrintInfo m_info;
    unsigned m_done = 0;  // pages of the running report laid out; 0: none running
    bool m_running = false;
    std::optional<unsigned> m_last;
    unsigned m_laidOut = 0;
    std::deque<std::pair<unsigned, QImage>> m_kept;  // the pages last asked for
};
