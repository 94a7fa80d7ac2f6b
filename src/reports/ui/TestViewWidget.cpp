#include "reports/ui/TestViewWidget.h"

#include <QPainter>

#include "reports/DetailedReport.h"
#include "reports/ui/QtReportCanvas.h"

namespace {
constexpr double kUnitsPerInch = 100;
}  // namespace

CTestViewWidget::CTestViewWidget(const ReportContext& context, std::uint32_t sectionMask, const std::string& testKey,
                                 QWidget* parent)
    : QWidget(parent), m_view(context)
{
    setObjectName(QStringLiteral("testView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view.SetReportKind(ReportKind::Detailed, true);
    CDetailedReport* report = Report();
    if (!report) return;
    report->m_nSectionMask = sectionMask;
    report->SetTest(testKey);
}

CDetailedReport* CTestViewWidget::Report() const
{
    return dynamic_cast<CDetailedReport*>(m_view.GetReport());
}

void CTestViewWidget::SetScaleToFitSize(QSize area)
{
    m_fit = area;
    update();
}

void CTestViewWidget::SetTrueSize()
{
    m_fit = {};
    update();
}

void CTestViewWidget::Draw(IReportCanvas& dc)
{
    CDetailedReport* report = Report();
    if (!report) return;
    // The canvas is new at each paint, so the report's fonts are made on it again.
    report->BeginDisplay(dc);
    report->m_rcBody = m_body;
    report->DrawBody(dc);
}

void CTestViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_fit.isEmpty()) {
        // The canvas maps a unit to dpi/100 pixels; scale that so the area meets the edges.
        painter.scale(width() / (m_fit.width() * logicalDpiX() / kUnitsPerInch),
                      height() / (m_fit.height() * logicalDpiY() / kUnitsPerInch));
    }
    CQtReportCanvas canvas(painter, kUnitsPerInch);
    Draw(canvas);
}
