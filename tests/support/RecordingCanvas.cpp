/*
 * Implements the recording canvas. Each drawing method builds a Call through Made, which copies
 * the page, font role, text colour and pen in force, and appends it to `calls`. The state setters
 * only change those members and hand back the old value. The queries scan `calls` in drawing
 * order.
 */
#include "support/RecordingCanvas.h"

#include <algorithm>

std::vector<CRecordingCanvas::Call> CRecordingCanvas::Of(Kind kind) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

std::vector<std::string> CRecordingCanvas::Texts() const
{
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.kind == Kind::Text) out.push_back(c.text);
    return out;
}

// The pointer points into `calls`, so it stays valid only until a later drawing call grows the
// vector.
const CRecordingCanvas::Call* CRecordingCanvas::Find(const std::string& text) const
{
    for (const Call& c : calls)
        if (c.kind == Kind::Text && c.text == text) return &c;
    return nullptr;
}

void CRecordingCanvas::CreateFont(FontRole role, const FontSpec& spec)
{
    m_specs[static_cast<std::size_t>(role)] = spec;
}

FontRole CRecordingCanvas::SelectFont(FontRole role)
{
    // Returns the previous role so a caller can restore it; SetTextColor and SelectPen hand back
    // their old value the same way.
    const FontRole before = m_selected;
    m_selected = role;
    return before;
}

int CRecordingCanvas::TextWidth(std::string_view text) const
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
    // once: "é" is two bytes but one character, and with charWidth 6 it measures 6.
    const auto characters =
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return static_cast<int>(characters) * charWidth;
}

int CRecordingCanvas::LineHeight() const
{
    // The height that CreateFont gave the selected role; a role never created reports its
    // FontSpec's default height.
    return m_specs[static_cast<std::size_t>(m_selected)].height;
}

Rgb CRecordingCanvas::SetTextColor(Rgb color)
{
    const Rgb before = m_text;
    m_text = color;
    return before;
}

PenSpec CRecordingCanvas::SelectPen(const PenSpec& pen)
{
    const PenSpec before = m_pen;
    m_pen = pen;
    return before;
}

CRecordingCanvas::Call CRecordingCanvas::Made(Kind kind, const IntRect& rect) const
{
    Call c;
    c.kind = kind;
    c.page = page;
    c.rect = rect;
    c.font = m_selected;
    c.textColor = m_text;
    c.pen = m_pen;
    return c;
}

void CRecordingCanvas::DrawText(const IntRect& rect, std::string_view text, TextAlign align)
{
    Call c = Made(Kind::Text, rect);
    c.text = text;
    c.align = align;
    calls.push_back(c);
}

void CRecordingCanvas::DrawLine(int x1, int y1, int x2, int y2)
{
    calls.push_back(Made(Kind::Line, IntRect{x1, y1, x2, y2}));
}

void CRecordingCanvas::FillRect(const IntRect& rect, Rgb color)
{
    Call c = Made(Kind::Fill, rect);
    c.fill = color;
    calls.push_back(c);
}

void CRecordingCanvas::Ellipse(const IntRect& rect)
{
    calls.push_back(Made(Kind::Ellipse, rect));
}

std::optional<CanvasImage> CRecordingCanvas::LoadImage(const std::string& path)
{
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i].path == path) return CanvasImage{static_cast<int>(i) + 1, images[i].width, images[i].height};
    return std::nullopt;
}

void CRecordingCanvas::DrawImage(const CanvasImage& image, const IntRect& rect)
{
    Call c = Made(Kind::Image, rect);
    c.image = image.handle;
    calls.push_back(c);
}

void CRecordingCanvas::ResetState()
{
    m_selected = FontRole::Normal;
    m_text = kBlack;
    m_pen = PenSpec{};
}

bool CRecordingCanvas::NewPage()
{
    // Nothing limits the pages, so NewPage always succeeds and every later call carries the new
    // number.
    ++page;
    return true;
}
