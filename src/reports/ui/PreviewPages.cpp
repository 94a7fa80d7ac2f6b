#include "reports/ui/PreviewPages.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "reports/TestView.h"
#include "reports/ui/QtReportCanvas.h"

namespace {

// Two facing pages and the one before them: about 4 MB each at 144 dpi in 16 bits.
constexpr std::size_t kKeptPages = 3;

QImage PageImage(QSize size, int dpi)
{
    QImage image(size, QImage::Format_RGB16);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

}  // namespace

CPreviewPages::CPreviewPages(ReportContext context, const QPrinter& printer, int dpi)
    : m_context(std::move(context)), m_dpi(dpi), m_units(m_context.units)
{
    const double inchesWide = static_cast<double>(printer.width()) / printer.logicalDpiX();
    const double inchesHigh = static_cast<double>(printer.height()) / printer.logicalDpiY();
    m_pageSize = QSize(static_cast<int>(std::lround(inchesWide * dpi)), static_cast<int>(std::lround(inchesHigh * dpi)));
    // The area the report fills, as printing on `printer` gives it.
    const double unitsPerInch = m_units == UNITS_FEET ? 100.0 : 254.0;
    m_rectDraw = {0, 0, static_cast<int>(std::floor(inchesWide * unitsPerInch)),
                  -static_cast<int>(std::floor(inchesHigh * unitsPerInch))};
    m_blank = PageImage(QSize(1, 1), dpi);
}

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
    QImage image = keep ? PageImage(m_pageSize, m_dpi) : QImage();
    // Every page is laid out on a device of the same resolution, so that the pages passed
    // over break where the painted ones would.
    m_painter.begin(keep ? static_cast<QPaintDevice*>(&image) : &m_blank);
    m_info.m_nCurPage = page;
    m_view->OnPrint(*m_canvas, m_info);
    m_painter.end();
    m_done = page;
    ++m_laidOut;
    if (keep) {
        m_kept.emplace_back(page, std::move(image));
        if (m_kept.size() > kKeptPages) m_kept.pop_front();
    }
    if (!m_info.m_bContinuePrinting || page >= std::min(m_info.GetMaxPage(), CTestView::kMaxPage)) {
        m_last = page;
        Finish();
    }
}

const QImage* CPreviewPages::Page(unsigned page)
{
    if (page < 1 || (m_last && page > *m_last)) return nullptr;
    for (const auto& [number, image] : m_kept)
        if (number == page) return &image;
    if (!m_running || page <= m_done)
        if (!Start()) return nullptr;
    while (m_running && m_done < page) Next(m_done + 1 == page);
    if (m_kept.empty() || m_kept.back().first != page) return nullptr;
    return &m_kept.back().second;
}
