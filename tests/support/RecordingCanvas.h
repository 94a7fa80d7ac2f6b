// A report canvas that draws nothing and records every drawing call, with the page, the
// rectangle, the alignment, the font role and the colours in force, so that a test can say
// where a report put each text. Its metrics are fixed: a font's line height is its height, its
// average character width half of it, and a text's width its characters times `charWidth`.
#pragma once
#include <string>
#include <vector>

#include "reports/ReportCanvas.h"

class CRecordingCanvas : public IReportCanvas {
public:
    enum class Kind { Text, Line, Fill, Ellipse, Image };
    struct Call {
        Kind kind = Kind::Text;
        int page = 1;
        IntRect rect;  // a line's ends as (x1, y1) - (x2, y2)
        std::string text;
        TextAlign align = TextAlign::Left;
        FontRole font = FontRole::Normal;
        Rgb textColor;
        PenSpec pen;
        Rgb fill;  // of a filled rectangle
        int image = 0;
    };

    explicit CRecordingCanvas(int logPixelsY = 600) : m_logPixelsY(logPixelsY) {}

    // The calls of one kind, in order.
    std::vector<Call> Of(Kind kind) const;
    // The texts drawn, in order; and the first call that drew exactly `text` (null when none).
    std::vector<std::string> Texts() const;
    const Call* Find(const std::string& text) const;
    // Images that LoadImage answers: a path listed here loads with that size.
    struct KnownImage {
        std::string path;
        int width = 0, height = 0;
    };
    std::vector<KnownImage> images;
    const FontSpec& Spec(FontRole role) const { return m_specs[static_cast<std::size_t>(role)]; }

    std::vector<Call> calls;
    int page = 1;

    int LogPixelsY() const override { return m_logPixelsY; }
    void CreateFont(FontRole role, const FontSpec& spec) override;
    FontRole SelectFont(FontRole role) override;
    int LineHeight() const override;
    int AverageCharWidth() const override { return LineHeight() / 2; }
    Rgb SetTextColor(Rgb color) override;
    PenSpec SelectPen(const PenSpec& pen) override;
    void DrawText(const IntRect& rect, std::string_view text, TextAlign align) override;
    // Characters times `charWidth`: 0 (the default) measures every text as nothing, so that
    // texts keep the places their columns' shares give them.
    int TextWidth(std::string_view text) const override;
    int charWidth = 0;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(const IntRect& rect, Rgb color) override;
    void Ellipse(const IntRect& rect) override;
    std::optional<CanvasImage> LoadImage(const std::string& path) override;
    void DrawImage(const CanvasImage& image, const IntRect& rect) override;
    bool NewPage() override;
    void ResetState() override;

private:
    Call Made(Kind kind, const IntRect& rect) const;

    int m_logPixelsY;
    FontSpec m_specs[kFontRoleCount];
    FontRole m_selected = FontRole::Normal;
    Rgb m_text = kBlack;
    PenSpec m_pen;
};

// The record's kinds and calls, by the names the report tests read them by.
using DrawKind = CRecordingCanvas::Kind;
using DrawCall = CRecordingCanvas::Call;
