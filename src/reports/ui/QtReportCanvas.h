// The report canvas over Qt's painter: a printer, a PDF file or a window. Logical units are
// scaled to device pixels and y is flipped on every coordinate (no negative scale on the
// painter), so text stays upright; a font's logical height is its ascent plus descent.
#pragma once
#include <array>
#include <vector>

#include <QFont>
#include <QImage>

#include "reports/ReportCanvas.h"

class QPainter;

class CQtReportCanvas : public IReportCanvas {
public:
    // `painter` stays active on its device for the canvas's life. `unitsPerInch` is 100 for
    // 0.01-inch units, 254 for 0.1-mm units. Logical (0, 0) is the device's origin (the top
    // left of a printer's printable area); logical y grows upwards, so a page lies below 0.
    CQtReportCanvas(QPainter& painter, double unitsPerInch);

    int LogPixelsY() const override;
    void CreateFont(FontRole role, const FontSpec& spec) override;
    FontRole SelectFont(FontRole role) override;
    int LineHeight() const override;
    int AverageCharWidth() const override;
    Rgb SetTextColor(Rgb color) override;
    PenSpec SelectPen(const PenSpec& pen) override;
    void DrawText(const IntRect& rect, std::string_view text, TextAlign align) override;
    int TextWidth(std::string_view text) const override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(const IntRect& rect, Rgb color) override;
    void Ellipse(const IntRect& rect) override;
    std::optional<CanvasImage> LoadImage(const std::string& path) override;
    void DrawImage(const CanvasImage& image, const IntRect& rect) override;
    bool NewPage() override;
    void ResetState() override;

private:
    QPointF Device(double x, double y) const;
    QRectF Device(const IntRect& rect) const;
    const QFont& Font() const { return m_fonts[static_cast<std::size_t>(m_selected)]; }
    void ApplyPen();
    void DrawLines(const QFont& font, const IntRect& rect, std::string_view text, TextAlign align);

    QPainter& m_painter;
    double m_sx;  // device pixels per logical unit
    double m_sy;
    std::array<QFont, kFontRoleCount> m_fonts;
    FontRole m_selected = FontRole::Normal;
    Rgb m_text = kBlack;
    PenSpec m_pen;
    std::vector<QImage> m_images;  // handle n is m_images[n - 1]
};
