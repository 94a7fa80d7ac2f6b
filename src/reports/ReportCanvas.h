// What a report draws on: a page in logical units with the y axis pointing up (a rectangle's
// top is greater than its bottom), 0.01 inch a unit while lengths show in feet and 0.1 mm
// while they show in metres. The printer, a PDF, the screen and the tests' recorder each
// implement it; the reports never see which. It is one small interface per concern (text,
// lines and shapes, pictures, pages), so that a helper takes only the one it draws with.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "seams/Geometry.h"

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

// The six fonts of a report, each made once per canvas and then selected by its role.
enum class FontRole { Normal, Bold, Underline, BoldUnderline, Title, BoldItalic };
inline constexpr int kFontRoleCount = 6;

struct FontSpec {
    std::string face;
    int height = 0;  // logical units: the line's ascent plus descent
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Lines and outlines. Width 0 is the hairline (one device pixel at any scale); any other
// width is in logical units.
struct PenSpec {
    Rgb color;
    int width = 0;
    bool operator==(const PenSpec&) const = default;
};

enum class TextAlign { Left, Center, Right };

// A picture the canvas loaded, with its size in pixels; the handle means something only to
// the canvas that gave it.
struct CanvasImage {
    int handle = 0;
    int width = 0;
    int height = 0;
};

// Text: the fonts of the six roles and their measures, the text colour, and text drawn.
class IReportText {
public:
    virtual ~IReportText() = default;

    // Dots per inch of the device, vertically: the screen's font rule scales by it.
    virtual int LogPixelsY() const = 0;

    // A role's font; until made, a role draws in the canvas's own default font.
    virtual void CreateFont(FontRole role, const FontSpec& spec) = 0;
    // Selects a role and answers the one selected before (Normal on a fresh canvas).
    virtual FontRole SelectFont(FontRole role) = 0;
    // Of the selected font, in logical units: the height of one line (ascent plus descent)
    // and the average width of a character.
    virtual int LineHeight() const = 0;
    virtual int AverageCharWidth() const = 0;

    // The colour of text, apart from the pen; answers the one before (black on a fresh canvas).
    virtual Rgb SetTextColor(Rgb color) = 0;

    // Text in the selected font and text colour, its first line at the rectangle's top,
    // aligned left, centred or right between its edges, never clipped; "\r\n" (or "\n")
    // starts a new line one line height lower.
    virtual void DrawText(const IntRect& rect, std::string_view text, TextAlign align) = 0;
    // The width of one line of text in the selected font. Text is never drawn smaller than its
    // font: the reports give a text the room it measures, or wrap it.
    virtual int TextWidth(std::string_view text) const = 0;
};

// Lines and shapes, drawn with the pen or filled.
class IReportShapes {
public:
    virtual ~IReportShapes() = default;
    // The pen of lines and ellipses; answers the one before (the black hairline when fresh).
    virtual PenSpec SelectPen(const PenSpec& pen) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(const IntRect& rect, Rgb color) = 0;
    // The ellipse inside the rectangle: outlined with the pen, filled white.
    virtual void Ellipse(const IntRect& rect) = 0;
};

// Pictures read from files.
class IReportPictures {
public:
    virtual ~IReportPictures() = default;
    // A picture file read whole, or nothing when it cannot be read.
    virtual std::optional<CanvasImage> LoadImage(const std::string& path) = 0;
    // The whole picture stretched into the rectangle, pixel for pixel without smoothing.
    virtual void DrawImage(const CanvasImage& image, const IntRect& rect) = 0;
};

// The pages, and the fresh state each begins in.
class IReportPages {
public:
    virtual ~IReportPages() = default;
    // Ends the page and starts the next; false where there is no next (a window).
    virtual bool NewPage() = 0;
    // Back to the state of a fresh canvas: the Normal font, black text, the black hairline pen
    // and no fill. Each page begins so, whatever the page or the print before it left behind.
    virtual void ResetState() = 0;
};

// All of it, for what draws a whole page or passes the canvas on; declares nothing of its own.
class IReportCanvas : public IReportText, public IReportShapes, public IReportPictures, public IReportPages {};
