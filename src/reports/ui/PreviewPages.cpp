/*
 * Lays out a report's pages on demand through one running CTestView: Page returns a kept recording
 * or drives Start and Next forward to it, and Finish ends the run. The canvas takes its scale from
 * the blank image at Start, so the Recording and the blank must both report the preview's dpi for
 * pages to break alike.
 */
#include "reports/ui/PreviewPages.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "reports/TestView.h"
#include "reports/ui/QtReportCanvas.h"

int CPreviewPages::Recording::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Millimetres from pixels: 1224 pixels at 144 dpi are 8.5 inches, 215.9 mm, rounded to 216.
    case PdmWidthMM: return static_cast<int>(std::lround(m_size.width() * 25.4 / m_dpi));
    case PdmHeightMM: return static_cast<int>(std::lround(m_size.height() * 25.4 / m_dpi));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    default: return QPicture::metric(metric);
    }
}

CPreviewPages::CPreviewPages(ReportContext context, const QPrinter& printer, int dpi, std::size_t kept)
    : m_context(std::move(context)), m_dpi(dpi), m_units(m_context.units), m_keep(std::max<std::size_t>(kept, 1))
{
    // A printable area 8.5 inches wide at 144 dpi gives 1224 pixels.
    const double inchesWide = static_cast<double>(printer.width()) / printer.logicalDpiX();
    const double inchesHigh = static_cast<double>(printer.height()) / printer.logicalDpiY();
    m_pageSize = QSize(static_cast<int>(std::lround(inchesWide * dpi)), static_cast<int>(std::lround(inchesHigh * dpi)));
    // The area the report fills, as printing on `printer` gives it.
    const double unitsPerInch = m_units == UNITS_FEET ? 100.0 : 254.0;
    // The bottom is negative because logical y grows upwards; flooring keeps the area inside the
    // printable one.
    m_rectDraw = {0, 0, static_cast<int>(std::floor(inchesWide * unitsPerInch)),
                  -static_cast<int>(std::floor(inchesHigh * unitsPerInch))};
    m_blank = QImage(1, 1, QImage::Format_RGB16);
    // At 144 dpi this is 5669 dots a metre, which gives the blank image the same resolution as the
    // recordings.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    m_blank.setDotsPerMeterX(dotsPerMetre);
    m_blank.setDotsPerMeterY(dotsPerMetre);
}

// Ends a run still going, so the view's OnEndPrinting is called.
CPreviewPages::~CPreviewPages() { Finish(); }

bool CPreviewPages::Start()
{
    Finish();
    if (!m_painter.begin(&m_blank)) return false;
    m_canvas = std::make_unique<CQtReportCanvas>(m_painter, m_units == UNITS_FEET ? 100.0 : 254.0);
    m_view = std::make_unique<CTestView>(m_context);
    m_info = PrintInfo{};
    m_info.m_rectDraw = m_rectDraw;
    m_info.m_nCurPage = 1;
    m_running = m_view->OnBeginPrinting(*m_canvas, m_info);
    m_painter.end();
    if (!m_running) {
        Finish();
        // A report that cannot start counts as zero pages, so Page returns null for every page.
        m_last = 0;
    }
    return m_running;
}

void CPreviewPages::Finish()
{
    if (m_view) m_view->OnEndPrinting();
    m_view.reset();
    m_canvas.reset();
    m_running = false;
    m_done = 0;
}

void CPreviewPages::Next(bool keep)
{
    const unsigned page = m_done + 1;
    Recording picture(m_pageSize, m_dpi);
    // Every page is laid out on a device of the same resolution, so that the pages passed
    // over break where the recorded ones would.
    m_painter.begin(keep ? static_cast<QPaintDevice*>(&picture) : &m_blank);
    m_info.m_nCurPage = page;
    m_view->OnPrint(*m_canvas, m_info);
    m_painter.end();
    m_done = page;
    ++m_laidOut;
    if (keep) {
        m_kept.emplace_back(page, std::move(picture));
        // Only the newest m_keep pages stay; the constructor keeps m_keep at least 1, so the page
        // just recorded is always at the back.
        if (m_kept.size() > m_keep) m_kept.pop_front();
    }
    // Either the view stops or the page reaches the lower of its own maximum and
    // CTestView::kMaxPage; that page becomes the count.
    if (!m_info.m_bContinuePrinting || page >= std::min(m_info.GetMaxPage(), CTestView::kMaxPage)) {
        m_last = page;
        Finish();
    }
}

const QPicture* CPreviewPages::Page(unsigned page)
{
    if (page < 1 || (m_last && page > *m_last)) return nullptr;
    for (const auto& [number, picture] : m_kept)
        if (number == page) return &picture;
    // A page behind the run's position that is not kept needs a fresh run from page 1.
    if (!m_running || page <= m_done)
        if (!Start()) return nullptr;
    while (m_running && m_done < page) Next(m_done + 1 == page);
    // A report that ended before `page` leaves some other page at the back, hence null.
    if (m_kept.empty() || m_kept.back().first != page) return nullptr;
    return &m_kept.back().second;
}
