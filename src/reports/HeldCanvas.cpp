#include "reports/HeldCanvas.h"

#include <algorithm>
#include <utility>

CHeldCanvas::CHeldCanvas(IReportCanvas& real) : m_real(real)
{
    // The real canvas's state, read by setting a value and putting the old one back.
    m_fontBefore = m_real.SelectFont(FontRole::Normal);
    m_real.SelectFont(m_fontBefore);
    m_textColor = m_real.SetTextColor(kBlack);
    m_real.SetTextColor(m_textColor);
    m_pen = m_real.SelectPen(PenSpec{});
    m_real.SelectPen(m_pen);
}

CHeldCanvas::~CHeldCanvas()
{
    if (!m_drawn) m_real.SelectFont(m_fontBefore);
}

void CHeldCanvas::Draw()
{
    m_real.SelectFont(m_fontBefore);
    for (const auto& step : m_steps) step(m_real);
    m_steps.clear();
    m_drawn = true;
}

FontRole CHeldCanvas::SelectFont(FontRole role)
{
    m_steps.push_back([role](IReportCanvas& dc) { dc.SelectFont(role); });
    return m_real.SelectFont(role);
}

Rgb CHeldCanvas::SetTextColor(Rgb color)
{
    m_steps.push_back([color](IReportCanvas& dc) { dc.SetTextColor(color); });
    return std::exchange(m_textColor, color);
}

PenSpec CHeldCanvas::SelectPen(const PenSpec& pen)
{
    m_steps.push_back([pen](IReportCanvas& dc) { dc.SelectPen(pen); });
    return std::exchange(m_pen, pen);
}

void CHeldCanvas::DrawText(const IntRect& rect, std::string_view text, TextAlign align)
{
    m_steps.push_back([rect, text = std::string(text), align](IReportCanvas& dc) { dc.DrawText(rect, text, align); });
    // Each line break starts a line one line height lower; the last line's foot is the reach.
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    Reach(rect.top - static_cast<int>(breaks + 1) * m_real.LineHeight());
}

void CHeldCanvas::DrawLine(int x1, int y1, int x2, int y2)
{
    m_steps.push_back([=](IReportCanvas& dc) { dc.DrawLine(x1, y1, x2, y2); });
    Reach(std::min(y1, y2));
}

void CHeldCanvas::FillRect(const IntRect& rect, Rgb color)
{
    m_steps.push_back([rect, color](IReportCanvas& dc) { dc.FillRect(rect, color); });
    Reach(std::min(rect.top, rect.bottom));
}

void CHeldCanvas::Ellipse(const IntRect& rect)
{
    m_steps.push_back([rect](IReportCanvas& dc) { dc.Ellipse(rect); });
    Reach(std::min(rect.top, rect.bottom));
}

void CHeldCanvas::DrawImage(const CanvasImage& image, const IntRect& rect)
{
    m_steps.push_back([image, rect](IReportCanvas& dc) { dc.DrawImage(image, rect); });
    Reach(std::min(rect.top, rect.bottom));
}

void CHeldCanvas::ResetState()
{
    m_steps.push_back([](IReportCanvas& dc) { dc.ResetState(); });
    m_real.SelectFont(FontRole::Normal);
    m_textColor = kBlack;
    m_pen = PenSpec{};
}

void CHeldCanvas::Reach(int y) { m_lowest = m_lowest ? std::min(*m_lowest, y) : y; }
