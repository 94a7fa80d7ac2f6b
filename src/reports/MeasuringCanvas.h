// A canvas that draws nothing and remembers how low a drawing would have reached: a report
// lays a block out on it, over the real canvas's fonts and measures, to learn the block's true
// height (wrapped cells included) before deciding whether it fits on the page.
#pragma once
#include <optional>

#include "reports/ReportCanvas.h"

class CMeasuringCanvas : public IReportCanvas {
public:
    // Fonts are selected on `real`, since its measures depend on them; the font selected
    // before is selected again when this canvas ends. Colours and pens stay here.
    explicit CMeasuringCanvas(IReportCanvas& real);
    ~CMeasuringCanvas() override;
    CMeasuringCanvas(const CMeasuringCanvas&) = delete;
    CMeasuringCanvas& operator=(const CMeasuringCanvas&) = delete;

    // The lowest y anything would have been drawn at; none before the first drawing.
    std::optional<int> Lowest() const { return m_lowest; }

    int LogPixelsY() const override { return m_real.LogPixelsY(); }
    void CreateFont(FontRole role, const FontSpec& spec) override { m_real.CreateFont(role, spec); }
    FontRole SelectFont(FontRole role) override;
    int LineHeight() const override { return m_real.LineHeight(); }
    int AverageCharWidth() const override { return m_real.AverageCharWidth(); }
    Rgb SetTextColor(Rgb color) override;
    PenSpec SelectPen(const PenSpec& pen) override;
    void DrawText(const IntRect& rect, std::string_view text, TextAlign align) override;
    int TextWidth(std::string_view text) const override { return m_real.TextWidth(text); }
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(const IntRect& rect, Rgb color) override;
    void Ellipse(const IntRect& rect) override;
    std::optional<CanvasImage> LoadImage(const std::string& path) override { return m_real.LoadImage(path); }
    void DrawImage(const CanvasImage& image, const IntRect& rect) override;
    bool NewPage() override { return false; }
    void ResetState() override;

private:
    void Reach(int y);

    IReportCanvas& m_real;
    std::optional<FontRole> m_firstBefore;
    std::optional<int> m_lowest;
    Rgb m_textColor = kBlack;
    PenSpec m_pen{kBlack, 0};
};
