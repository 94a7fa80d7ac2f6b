// A canvas that holds what is drawn on it instead of drawing it: a report lays a block out on
// it, over the real canvas's fonts and measures, learns how low the block reaches (wrapped
// cells included), and then either draws the block on the real canvas as it was laid out or
// drops it, without laying it out twice.
#pragma once
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reports/ReportCanvas.h"

class CHeldCanvas : public IReportCanvas {
public:
    // Fonts are selected on `real` at once, since its measures depend on them; unless the
    // block is drawn, the font selected before is selected again when this canvas ends.
    explicit CHeldCanvas(IReportCanvas& real);
    ~CHeldCanvas() override;
    CHeldCanvas(const CHeldCanvas&) = delete;
    CHeldCanvas& operator=(const CHeldCanvas&) = delete;

    // The lowest y anything held would be drawn at; none while nothing is held.
    std::optional<int> Lowest() const { return m_lowest; }
    // Draws what is held on the real canvas, in order, from the state it had when this canvas
    // was made; the real canvas is then as the block left it. A block cut at `floor` leaves out
    // each drawing that would reach below it (a line of text, a rule), and keeps the rest.
    void Draw(int floor = std::numeric_limits<int>::min());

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
    // Holds a drawing that reaches down to `y`; a change of state reaches nowhere.
    void Hold(std::function<void(IReportCanvas&)> step, std::optional<int> y);

    IReportCanvas& m_real;
    FontRole m_fontBefore;
    Rgb m_textColor;
    PenSpec m_pen;
    struct Step {
        std::function<void(IReportCanvas&)> call;  // to be made on the real canvas
        std::optional<int> reach;                  // the lowest y a drawing reaches
    };
    std::vector<Step> m_steps;
    std::optional<int> m_lowest;
    bool m_drawn = false;
};
