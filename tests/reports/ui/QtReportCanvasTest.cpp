// The Qt canvas judged by independent tools: a report page printed to PDF through QPrinter,
// then read back by poppler's pdftotext, pdffonts and pdftoppm and checked by qpdf.
#include "reports/ui/QtReportCanvas.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/LanguageFile.h"
#include "support/PdfWords.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// Forwards every call to the canvas under test, keeping what it was asked to write.
class CTeeCanvas : public IReportCanvas {
public:
    struct Text {
        IntRect rect;
        std::string text;
        TextAlign align;
        int lineHeight;
    };
    explicit CTeeCanvas(IReportCanvas& inner) : m_inner(inner) {}
    std::vector<Text> texts;

    int LogPixelsY() const override { return m_inner.LogPixelsY(); }
    void CreateFont(FontRole role, const FontSpec& spec) override { m_inner.CreateFont(role, spec); }
    FontRole SelectFont(FontRole role) override { return m_inner.SelectFont(role); }
    int LineHeight() const override { return m_inner.LineHeight(); }
    int AverageCharWidth() const override { return m_inner.AverageCharWidth(); }
    Rgb SetTextColor(Rgb color) override { return m_inner.SetTextColor(color); }
    PenSpec SelectPen(const PenSpec& pen) override { return m_inner.SelectPen(pen); }
    void ResetState() override { m_inner.ResetState(); }
    int TextWidth(std::string_view text) const override { return m_inner.TextWidth(text); }
    void DrawText(const IntRect& rect, std::string_view text, TextAlign align) override
    {
        texts.push_back({rect, std::string(text), align, m_inner.LineHeight()});
        m_inner.DrawText(rect, text, align);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_inner.DrawLine(x1, y1, x2, y2); }
    void FillRect(const IntRect& rect, Rgb color) override { m_inner.FillRect(rect, color); }
    void Ellipse(const IntRect& rect) override { m_inner.Ellipse(rect); }
    std::optional<CanvasImage> LoadImage(const std::string& path) override { return m_inner.LoadImage(path); }
    void DrawImage(const CanvasImage& image, const IntRect& rect) override { m_inner.DrawImage(image, rect); }
    bool NewPage() override { return m_inner.NewPage(); }

private:
    IReportCanvas& m_inner;
};

// A binary PPM (P6) as pdftoppm writes it.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    Rgb At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                static_cast<std::uint8_t>(rgb[i + 2])};
    }
};

Picture Render(const std::string& pdf, int dpi, const std::string& stem)
{
    EXPECT_EQ(RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile " + pdf + " " + stem), 0);
    std::ifstream in(stem + ".ppm", std::ios::binary);
    Picture p;
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width) * p.height * 3);
    return p;
}

class QtReportCanvasTest : public testing::TestWithParam<int>, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The English labels, so that the page reads as a user's would. The sub-test names and
        // the cable types stay the folder's, which its rows and catalogue were made with.
        Result<CLanguageFile> english = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
        ASSERT_TRUE(english.ok());
        for (const auto& [id, text] : english.value().Strings()) {
            const bool stored = id <= ids::kSubTestNameLast;
            const bool catalogue = id >= ids::kCableTypeFirst && id <= ids::kCableTypeLast;
            if (!stored && !catalogue) strings.texts[id] = text;
        }
    }

    int Units() const { return GetParam(); }
    double UnitsPerInch() const { return Units() == UNITS_FEET ? 100.0 : 254.0; }
    double PointsPerUnit() const { return 72.0 / UnitsPerInch(); }
    std::string Stem() const { return Units() == UNITS_FEET ? "feet" : "metres"; }
    std::string Pdf() const { return dir.Path("report-" + Stem() + ".pdf"); }

    // One page, the way the print view draws one: page top, a failed test's block, the job
    // summary; then a red probe in the bold italic font and a large "T" to tell up from down.
    void PrintPage()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Pdf()));
        printer.setPageSize(QPageSize(Units() == UNITS_FEET ? QPageSize::Letter : QPageSize::A4));
        printer.setFullPage(true);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        CQtReportCanvas qt(painter, UnitsPerInch());
        CTeeCanvas canvas(qt);
        const QSizeF inches = printer.pageLayout().fullRect(QPageLayout::Inch).size();
        PrintInfo info;
        info.m_rectDraw = {0, 0, static_cast<int>(inches.width() * UnitsPerInch()),
                           -static_cast<int>(inches.height() * UnitsPerInch())};
        ScopeAll();
        CProbeReport report(Context(Units()));
        report.BeginPrinting(canvas, &info);
        const int margin = static_cast<int>(UnitsPerInch() / 2);
        report.ShrinkRect(margin, margin, margin, margin);
        report.DrawPageTop(canvas);
        StandOn(crossed);
        report.LoadTest(CurrentTest());
        report.DrawTestBlock(canvas);
        report.DrawJobSummary(canvas);

        report.SelectBoldItalicFont(canvas);
        report.SetRedText(canvas);
        probe = report.m_rcBody;
        canvas.DrawText(probe, "REDPROBE", TextAlign::Left);
        probeHeight = canvas.LineHeight();
        report.SetBlackText(canvas);
        report.SelectNormalFont(canvas);

        FontSpec big{"Arial", static_cast<int>(UnitsPerInch()), 400, false, false};
        canvas.CreateFont(FontRole::Title, big);
        canvas.SelectFont(FontRole::Title);
        upright = {margin, -static_cast<int>(UnitsPerInch() * 8), margin + static_cast<int>(UnitsPerInch()), 0};
        upright.bottom = upright.top - canvas.LineHeight();
        canvas.DrawText(upright, "T", TextAlign::Left);
        painter.end();
        texts = canvas.texts;
    }

    std::vector<CTeeCanvas::Text> texts;
    IntRect probe, upright;
    int probeHeight = 0;
};

// Every left-aligned line starts where the report put it: x at the rectangle's left edge,
// the top of its line at the rectangle's top less the lines above it.
TEST_P(QtReportCanvasTest, PdfWordsStandAtTheirLogicalPositions)
{
    PrintPage();
    const std::vector<WordBox> words = ReadPdfPageWords(Pdf(), 1);
    ASSERT_FALSE(words.empty());
    int checked = 0;
    for (const auto& t : texts) {
        if (t.align != TextAlign::Left) continue;
        std::istringstream lines(t.text);
        int row = 0;
        for (std::string line; std::getline(lines, line); ++row) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string first = line.substr(0, line.find(' '));
            if (first.empty()) continue;
            const double x = t.rect.left * PointsPerUnit();
            const double y = (-t.rect.top + row * t.lineHeight) * PointsPerUnit();
            const bool found = std::any_of(words.begin(), words.end(), [&](const WordBox& w) {
                return w.text == first && std::abs(w.xMin - x) < 1.0 && std::abs(w.yMin - y) < 1.5;
            });
            EXPECT_TRUE(found) << "\"" << first << "\" of \"" << line << "\" not at " << x << ", " << y << " pt";
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
    // No ligature: the title's word is one word of plain letters.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const WordBox& w) { return w.text == "Certified"; }));
}

TEST_P(QtReportCanvasTest, PdfIsSoundAndArialIsTheMetricTwinLiberationSans)
{
    PrintPage();
    std::string out;
    EXPECT_EQ(RunCommand("qpdf --check " + Pdf() + " 2>&1", &out), 0) << "qpdf is needed (scripts/setup)\n" << out;
    EXPECT_EQ(RunCommand("pdffonts " + Pdf(), &out), 0);
    EXPECT_NE(out.find("LiberationSans-Bold "), std::string::npos) << out;
    EXPECT_NE(out.find("LiberationSans-BoldItalic"), std::string::npos) << out;
    EXPECT_EQ(out.find("DejaVu"), std::string::npos) << out;
    // For the developer to look at.
    RunCommand("pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + Pdf() + " " + BinaryDir() + "/tests/reports/ui/report-" +
               Stem());
}

TEST_P(QtReportCanvasTest, RedTextIsRedAndTextStandsUpright)
{
    PrintPage();
    const int dpi = 100;
    const Picture page = Render(Pdf(), dpi, dir.Path("page-" + Stem()));
    const double pixelsPerUnit = dpi / UnitsPerInch();
    auto box = [&](const IntRect& r, int height) {
        return std::array<int, 4>{static_cast<int>(r.left * pixelsPerUnit), static_cast<int>(-r.top * pixelsPerUnit),
                                  static_cast<int>((r.left + 4 * height) * pixelsPerUnit),
                                  static_cast<int>((-r.top + height) * pixelsPerUnit)};
    };
    int red = 0, dark = 0;
    const auto [x0, y0, x1, y1] = box(probe, probeHeight);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = page.At(x, y);
            if (c.r > 200 && c.g < 90 && c.b < 90) ++red;
            if (c.r < 90 && c.g < 90 && c.b < 90) ++dark;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(dark, 0);

    // A "T": the ink of its top rows is wide (the bar), of its bottom rows narrow (the stem).
    std::vector<int> inkPerRow;
    const int left = static_cast<int>(upright.left * pixelsPerUnit), right = static_cast<int>(upright.right * pixelsPerUnit);
    for (int y = static_cast<int>(-upright.top * pixelsPerUnit); y < static_cast<int>(-upright.bottom * pixelsPerUnit); ++y) {
        int ink = 0;
        for (int x = left; x < right; ++x) ink += page.At(x, y).r < 128;
        if (ink > 0) inkPerRow.push_back(ink);
    }
    ASSERT_GT(inkPerRow.size(), 10u);
    EXPECT_GT(inkPerRow.front(), 3 * inkPerRow.back());
}

// A body used up leaves rectangles whose top lies below their bottom: text still stands at
// the top, one line under another, never piled at the bottom edge.
TEST(QtReportCanvasPastBottomTest, TextStandsAtTheTopOfARectangleRunPastItsBottom)
{
    EnsureQtApp();
    TempFolder dir;
    const std::string pdf = dir.Path("past.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setFullPage(true);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        CQtReportCanvas canvas(painter, 100.0);
        canvas.CreateFont(FontRole::Normal, FontSpec{"Arial", 20, 400, false, false});
        canvas.DrawText({100, -300, 600, -200}, "FIRST", TextAlign::Left);   // top 3 inches down
        canvas.DrawText({100, -400, 600, -200}, "SECOND", TextAlign::Left);  // top 4 inches down
    }
    double first = -1, second = -1;
    for (const WordBox& w : ReadPdfPageWords(pdf, 1)) {
        if (w.text == "FIRST") first = w.yMin;
        if (w.text == "SECOND") second = w.yMin;
    }
    EXPECT_NEAR(first, 216.0, 3.0);  // points from the page's top
    EXPECT_NEAR(second, 288.0, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Units, QtReportCanvasTest, testing::Values(UNITS_FEET, UNITS_METERS),
                         [](const auto& info) { return info.param == UNITS_FEET ? std::string("Feet") : std::string("Metres"); });

}  // namespace
