/*
 * Measures without drawing. Every drawing call only lowers the remembered lowest y, using the same
 * reach rules as the held canvas. Fonts are selected on the real canvas so measures stay true, and
 * the first font replaced is put back when this canvas ends. Text colour and pen live only in this
 * object.
 */
#include "reports/MeasuringCanvas.h"

#include <algorithm>
#include <utility>

CMeasuringCanvas::CMeasuringCanvas(IReportCanvas& real) : m_real(real) {}

CMeasuringCanvas::~CMeasuringCanvas()
{
    // No font was ever selected when m_firstBefore is empty, so then nothing is restored.
    if (m_firstBefore) m_real.SelectFont(*m_firstBefore);
}

FontRole CMeasuringCanvas::SelectFont(FontRole role)
{
    const FontRole before = m_real.SelectFont(role);
    // Only the first replaced font is kept; later selections replace fonts this canvas itself
    // chose.
    if (!m_firstBefore) m_firstBefore = before;
    return before;
}

Rgb CMeasuringCanvas::SetTextColor(Rgb color) { return std::exchange(m_textColor, color); }

PenSpec CMeasuringCanvas::SelectPen(const PenSpec& pen) { return std::exchange(m_pen, pen); }

void CMeasuringCanvas::DrawText(const IntRect& rect, std::string_view text, TextAlign)
{
    // Each line break starts a line one line height lower; the last line's foot is the reach.
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    // Example: top 500, one break and a line height of 30 reach 500 − 2×30 = 440.
    Reach(rect.top - static_cast<int>(breaks + 1) * m_real.LineHeight());
}

void CMeasuringCanvas::DrawLine(int, int y1, int, int y2) { Reach(std::min(y1, y2)); }

void CMeasuringCanvas::FillRect(const IntRect& rect, Rgb) { Reach(std::min(rect.top, rect.bottom)); }

void CMeasuringCanvas::Ellipse(const IntRect& rect) { Reach(std::min(rect.top, rect.bottom)); }

void CMeasuringCanvas::DrawImage(const CanvasImage&, const IntRect& rect) { Reach(std::min(rect.top, rect.bottom)); }

void CMeasuringCanvas::ResetState()
{
    // Goes through SelectFont so that a reset before any other font change still records the font
    // to restore.
    SelectFont(FontRole::Normal);
    m_textColor = kBlack;
    m_pen = PenSpec{kBlack, 0};
}

void CMeasuringCanvas::Reach(int y) { m_lowest = m_lowest ? std::min(*m_lowest, y) : y; }
