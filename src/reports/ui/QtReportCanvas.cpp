#include "reports/ui/QtReportCanvas.h"

#include <cmath>

#include <QFontMetricsF>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>

#include "reports/ui/Dib.h"

namespace {

QColor ToColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// Lines of a text as the reports break them: "\r\n", or a lone "\n".
QStringList Lines(std::string_view text)
{
    QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return all.split(QLatin1Char('\n'));
}

}  // namespace

CQtReportCanvas::CQtReportCanvas(QPainter& painter, double unitsPerInch)
    : m_painter(painter),
      m_sx(painter.device()->logicalDpiX() / unitsPerInch),
      m_sy(painter.device()->logicalDpiY() / unitsPerInch)
{
    for (QFont& font : m_fonts) font.setStyleStrategy(QFont::PreferNoShaping);
}

QPointF CQtReportCanvas::Device(double x, double y) const
{
    return {x * m_sx, -y * m_sy};
}

QRectF CQtReportCanvas::Device(const IntRect& rect) const
{
    return QRectF(Device(rect.left, rect.top), Device(rect.right, rect.bottom)).normalized();
}

int CQtReportCanvas::LogPixelsY() const
{
    return m_painter.device()->logicalDpiY();
}

void CQtReportCanvas::CreateFont(FontRole role, const FontSpec& spec)
{
    QFont font(QString::fromStdString(spec.face));
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // No ligatures: "fi" stays two letters, so a PDF's text reads as it was written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The height asked for is the line's (ascent plus descent), not the em: size the em by
    // how this face measures on this device.
    const double wanted = spec.height * m_sy;
    const double dpi = m_painter.device()->logicalDpiY();
    if (wanted > 0) {
        font.setPointSizeF(wanted * 72.0 / dpi);
        const QFontMetricsF metrics(font, m_painter.device());
        const double line = metrics.ascent() + metrics.descent();
        if (line > 0) font.setPointSizeF(wanted * wanted / line * 72.0 / dpi);
    }
    m_fonts[static_cast<std::size_t>(role)] = font;
}

FontRole CQtReportCanvas::SelectFont(FontRole role)
{
    const FontRole before = m_selected;
    m_selected = role;
    return before;
}

int CQtReportCanvas::LineHeight() const
{
    const QFontMetricsF metrics(Font(), m_painter.device());
    return qRound((metrics.ascent() + metrics.descent()) / m_sy);
}

int CQtReportCanvas::AverageCharWidth() const
{
    const QFontMetricsF metrics(Font(), m_painter.device());
    return qRound(metrics.averageCharWidth() / m_sx);
}

Rgb CQtReportCanvas::SetTextColor(Rgb color)
{
    const Rgb before = m_text;
    m_text = color;
    return before;
}

PenSpec CQtReportCanvas::SelectPen(const PenSpec& pen)
{
    const PenSpec before = m_pen;
    m_pen = pen;
    return before;
}

void CQtReportCanvas::ApplyPen()
{
    // Width 0 is Qt's cosmetic pen too: one device pixel, however the page is scaled.
    QPen pen(ToColor(m_pen.color));
    pen.setWidthF(m_pen.width * m_sx);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
}

void CQtReportCanvas::DrawText(const IntRect& rect, std::string_view text, TextAlign align)
{
    DrawLines(Font(), rect, text, align);
}

int CQtReportCanvas::TextWidth(std::string_view text) const
{
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return static_cast<int>(std::ceil(QFontMetricsF(Font(), m_painter.device()).horizontalAdvance(line) / m_sx));
}

void CQtReportCanvas::DrawLines(const QFont& font, const IntRect& rect, std::string_view text, TextAlign align)
{
    const QFontMetricsF metrics(font, m_painter.device());
    m_painter.setFont(font);
    m_painter.setPen(ToColor(m_text));
    const double lineHeight = LineHeight() * m_sy;
    const QRectF box = Device(rect);
    // The first line stands at the rectangle's top even where the rectangle has run past its
    // bottom (a body used up): the normalised box would put it at the bottom edge instead.
    double baseline = Device(0, rect.top).y() + metrics.ascent();
    for (const QString& line : Lines(text)) {
        const double width = metrics.horizontalAdvance(line);
        double x = box.left();
        if (align == TextAlign::Center) x = (box.left() + box.right() - width) / 2;
        if (align == TextAlign::Right) x = box.right() - width;
        m_painter.drawText(QPointF(x, baseline), line);
        baseline += lineHeight;
    }
}

void CQtReportCanvas::DrawLine(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    m_painter.drawLine(Device(x1, y1), Device(x2, y2));
}

void CQtReportCanvas::FillRect(const IntRect& rect, Rgb color)
{
    m_painter.fillRect(Device(rect), ToColor(color));
}

void CQtReportCanvas::Ellipse(const IntRect& rect)
{
    ApplyPen();
    m_painter.setBrush(Qt::white);
    m_painter.drawEllipse(Device(rect));
    m_painter.setBrush(Qt::NoBrush);
}

std::optional<CanvasImage> CQtReportCanvas::LoadImage(const std::string& path)
{
    // The user's file is read only by Qt's image reader, whose allocation limit refuses a
    // picture too large to hold.
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    m_images.push_back(std::move(image));
    const QImage& kept = m_images.back();
    return CanvasImage{static_cast<int>(m_images.size()), kept.width(), kept.height()};
}

void CQtReportCanvas::DrawImage(const CanvasImage& image, const IntRect& rect)
{
    if (image.handle < 1 || static_cast<std::size_t>(image.handle) > m_images.size()) return;
    const QImage& picture = m_images[static_cast<std::size_t>(image.handle) - 1];
    // The logical rectangle becomes an upright one in device pixels: never mirrored.
    const QRectF device = Device(rect);
    const IntRect dest{qRound(device.left()), qRound(device.top()), qRound(device.right()), qRound(device.bottom())};
    CDib::DrawBitmap(m_painter, picture, &dest, nullptr);
}

void CQtReportCanvas::ResetState()
{
    m_selected = FontRole::Normal;
    m_text = kBlack;
    m_pen = PenSpec{};
    // The painter too, so that nothing a device keeps between pages (a PDF page's graphics
    // state) is taken for the state in force.
    m_painter.setOpacity(1.0);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(Qt::NoPen);
    m_painter.setPen(QPen(Qt::black));
    m_painter.setFont(Font());
}

bool CQtReportCanvas::NewPage()
{
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device());
    return paged && paged->newPage();
}
