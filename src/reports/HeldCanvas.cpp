/*
 * Records each drawing call as a step, together with the lowest y that call reaches. Fonts are
 * selected on the real canvas at once, while text colour and pen are kept here so their setters
 * can answer with the old value. Draw first selects again the font the constructor found, then
 * replays the steps on the real canvas. If Draw never runs, the destructor only puts that font
 * back.
 */
#include "reports/HeldCanvas.h"

#include <algorithm>
#include <utility>

// Only the font needs putting back at once, because fonts are the one state this canvas changes on
// the real canvas before Draw.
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
    // After Draw the real canvas stays as the replayed steps left it, so the font is put back only
    // for a dropped block.
    if (!m_drawn) m_real.SelectFont(m_fontBefore);
}

void CHeldCanvas::Draw(int floor)
{
    // The replay starts from the font found at construction, not from whatever the layout selected
    // last, so the held font steps apply in their original order.
    m_real.SelectFont(m_fontBefore);
    for (const Step& step : m_steps)
        if (!step.reach || *step.reach >= floor) step.call(m_real);
    // Steps are cleared after replay, so a second Draw draws nothing.
    m_steps.clear();
    m_drawn = true;
}

FontRole CHeldCanvas::SelectFont(FontRole role)
{
    Hold([role](IReportCanvas& dc) { dc.SelectFont(role); }, std::nullopt);
    // The font goes to the real canvas now as well as into the steps, so LineHeight and TextWidth
    // measure with it during layout.
    return m_real.SelectFont(role);
}

Rgb CHeldCanvas::SetTextColor(Rgb color)
{
    Hold([color](IReportCanvas& dc) { dc.SetTextColor(color); }, std::nullopt);
    // Answers the colour kept here, because the real canvas sees no colour change until Draw.
    return std::exchange(m_textColor, color);
}

PenSpec CHeldCanvas::SelectPen(const PenSpec& pen)
{
    Hold([pen](IReportCanvas& dc) { dc.SelectPen(pen); }, std::nullopt);
    return std::exchange(m_pen, pen);
}

void CHeldCanvas::DrawText(const IntRect& rect, std::string_view text, TextAlign align)
{
    // Each line break starts a line one line height lower; the last line's foot is the reach.
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    // Example: top 1000, two line breaks and a line height of 40 reach 1000 − 3×40 = 880.
    Hold([rect, text = std::string(text), align](IReportCanvas& dc) { dc.DrawText(rect, text, align); },
         rect.top - static_cast<int>(breaks + 1) * m_real.LineHeight());
}

void CHeldCanvas::DrawLine(int x1, int y1, int x2, int y2)
{
    Hold([=](IReportCanvas& dc) { dc.DrawLine(x1, y1, x2, y2); }, std::min(y1, y2));
}

void CHeldCanvas::FillRect(const IntRect& rect, Rgb color)
{
    Hold([rect, color](IReportCanvas& dc) { dc.FillRect(rect, color); }, std::min(rect.top, rect.bottom));
}

void CHeldCanvas::Ellipse(const IntRect& rect)
{
    Hold([rect](IReportCanvas& dc) { dc.Ellipse(rect); }, std::min(rect.top, rect.bottom));
}

void CHeldCanvas::DrawImage(const CanvasImage& image, const IntRect& rect)
{
    Hold([image, rect](IReportCanvas& dc) { dc.DrawImage(image, rect); }, std::min(rect.top, rect.bottom));
}

void CHeldCanvas::ResetState()
{
    Hold([](IReportCanvas& dc) { dc.ResetState(); }, std::nullopt);
    // Mirrors the reset at once: the font on the real canvas, and the colour and pen kept here, so
    // later setters return the reset values.
    m_real.SelectFont(FontRole::Normal);
    m_textColor = kBlack;
    m_pen = PenSpec{};
}

void CHeldCanvas::Hold(std::function<void(IReportCanvas&)> step, std::optional<int> y)
{
    m_steps.push_back({std::move(step), y});
    // m_lowest keeps the minimum of every reach held so far.
    if (y) m_lowest = m_lowest ? std::min(*m_lowest, *y) : *y;
}
