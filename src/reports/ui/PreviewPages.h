// The pages of a print preview, drawn when they are asked for: one run of a fresh report goes
// forward page by page and keeps the pages last asked for as recorded drawing (a few tens of KB
// a page, where a painted page is megabytes), so a preview opens at once, turns back over the
// pages kept without laying anything out, and holds the same small memory for a job of any
// size. A page before the kept ones starts a fresh report from page 1 (the pages passed over
// are laid out, not recorded).
#pragma once
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <cstddef>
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
    // Pages before the last one asked for that stay recorded, so that turning back is free.
    static constexpr std::size_t kKeptPages = 32;

    // The pages as `printer` would print them (its printable area), laid out at `dpi`.
    CPreviewPages(ReportContext context, const QPrinter& printer, int dpi, std::size_t kept = kKeptPages);
    ~CPreviewPages();
    CPreviewPages(const CPreviewPages&) = delete;
    CPreviewPages& operator=(const CPreviewPages&) = delete;

    // Page `page` (from 1) in device pixels at `Dpi()`; null past the last page, or when no
    // report could be made.
    const QPicture* Page(unsigned page);
    // A page's size in device pixels at `Dpi()`.
    QSize PageSize() const { return m_pageSize; }
    int Dpi() const { return m_dpi; }
    // The number of pages, once the run has reached the last one.
    std::optional<unsigned> PageCount() const { return m_last; }
    // Ends the running report: something else (a print) is about to read the tables it stands
    // on. The pages kept stay; the next page asked for starts a fresh report.
    void Rewind() { Finish(); }
    // Pages laid out since this object was made, counting every run (for the tests).
    unsigned PagesLaidOut() const { return m_laidOut; }

private:
    // Recorded drawing that measures text as a page at the preview's resolution would.
    class Recording : public QPicture {
    public:
        Recording(QSize size, int dpi) : m_size(size), m_dpi(dpi) {}

    protected:
        int metric(PaintDeviceMetric metric) const override;

    private:
        QSize m_size;
        int m_dpi;
    };

    bool Start();
    void Finish();
    // Lays out the run's next page, recorded when `keep`.
    void Next(bool keep);

    ReportContext m_context;
    int m_dpi;
    int m_units;
    std::size_t m_keep;
    QSize m_pageSize;     // device pixels of a page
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
    std::deque<std::pair<unsigned, Recording>> m_kept;  // the pages last asked for
};
