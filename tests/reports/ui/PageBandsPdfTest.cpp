// The page header and footer as printed: three pages of a report written to PDF through Qt's
// printer with the page number in the left header, the company in the centre header and a BMP
// logo in the right footer, read back by poppler's pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/PrintSettings.h"
#include "reports/ui/QtReportCanvas.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

constexpr double kBandsUnitsPerInch = 100.0;  // lengths in feet: 0.01-inch units
constexpr int kBandsDpi = 50;

class PageBandsPdf : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        strings.texts[ids::kFieldPage] = "Page Number";
        strings.texts[ids::kFieldCompany] = "Company";
        strings.texts[ids::kFieldLogo] = "Logo";
        // 60 by 20 pixels of pure red, which nothing else on the page is.
        ASSERT_EQ(RunCommand("convert -size 60x20 xc:#ff0000 -type TrueColor BMP3:" + dir.Path("logo.bmp")), 0)
            << "ImageMagick is needed (scripts/setup)";
        settings.LeftHeader = "Page Number";
        settings.CenterHeader = "Company";
        settings.RightFooter = "Logo";
        settings.LogoFilename = dir.Path("logo.bmp");
        MakeCurrent(jobKey);  // Riverside, of Acme Cabling Ltd
    }

    // Three pages, each with its header and footer, as the print loop draws them.
    void Print()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Pdf()));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setFullPage(true);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        CQtReportCanvas canvas(painter, kBandsUnitsPerInch);
        const QSizeF inches = printer.pageLayout().fullRect(QPageLayout::Inch).size();
        PrintInfo info;
        info.m_rectDraw = {0, 0, static_cast<int>(inches.width() * kBandsUnitsPerInch),
                           -static_cast<int>(inches.height() * kBandsUnitsPerInch)};
        ReportContext context = Context(UNITS_FEET);
        context.printSettings = &settings;
        CProbeReport report(context);
        ASSERT_TRUE(report.BeginPrinting(canvas, &info));
        for (unsigned page = 1; page <= 3; ++page) {
            if (page > 1) {
                ASSERT_TRUE(canvas.NewPage());
            }
            info.m_nCurPage = page;
            report.PrepareHeaderFooter(canvas);
            report.DrawHeader(canvas, &info);
            report.DrawFooter(canvas, &info);
        }
        painter.end();
    }

    std::string Pdf() const { return dir.Path("bands.pdf"); }

    std::vector<std::string> WordsOf(int page) const
    {
        std::string text;
        const std::string n = std::to_string(page);
        EXPECT_EQ(RunCommand("pdftotext -f " + n + " -l " + n + " " + Pdf() + " -", &text), 0)
            << "pdftotext is needed (scripts/setup)";
        std::istringstream in(text);
        return {std::istream_iterator<std::string>(in), {}};
    }

    PrintSettings settings;
};

// Where the logo's red stands on one page rendered by pdftoppm, as fractions of the page.
struct Ink {
    int pixels = 0;
    double left = 1, top = 1, right = 0, bottom = 0;
};

Ink RedInk(const std::string& pdf, int page, const std::string& stem)
{
    const PdfPagePixels pixels = RenderPdfPage(pdf, page, kBandsDpi, stem);
    EXPECT_FALSE(pixels.rgb.empty()) << "page " << page;
    Ink ink;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.At(x, y);
            if (p[0] < 200 || p[1] > 80 || p[2] > 80) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, double(x) / pixels.width);
            ink.right = std::max(ink.right, double(x + 1) / pixels.width);
            ink.top = std::min(ink.top, double(y) / pixels.height);
            ink.bottom = std::max(ink.bottom, double(y + 1) / pixels.height);
        }
    return ink;
}

TEST_F(PageBandsPdf, EachPageShowsItsNumberTheCompanyAndTheLogoInTheRightOfItsFoot)
{
    Print();
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(WordsOf(page), (std::vector<std::string>{std::to_string(page), "Acme", "Cabling", "Ltd"}));
        const Ink ink = RedInk(Pdf(), page, dir.Path("page" + std::to_string(page)));
        // 60 by 20 logical units are 0.6 by 0.2 inches: on an 8.5 by 11 inch page, in the right
        // third and standing on the page's bottom edge.
        EXPECT_NEAR(ink.pixels, 0.6 * 0.2 * kBandsDpi * kBandsDpi, 0.6 * 0.2 * kBandsDpi * kBandsDpi / 4);
        EXPECT_GE(ink.left, 2.0 / 3);
        EXPECT_GE(ink.top, 1 - 0.25 / 11);
        EXPECT_NEAR(ink.bottom, 1.0, 0.01);
    }
}

}  // namespace
