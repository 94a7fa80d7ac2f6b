// The detailed report's wire-map, pair-data and fibre sections as printed: the fixture job's
// tests written to PDF through Qt's printer with the built English texts, read back by
// poppler's pdftotext (words and their boxes) and pdftoppm (the colours of the wires).
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "core/LanguageFile.h"
#include "reports/TestView.h"
#include "reports/ui/QtReportCanvas.h"
#include "support/PdfWords.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// With lengths in feet, the canvas works in units of 0.01 inch.
constexpr double kUnitsPerInch = 100.0;  // lengths in feet: 0.01-inch units
// The resolution used when rendering pages to pixels to read the wire colours.
constexpr int kDpi = 100;

// SetUp loads the English texts, selects four tests in the grid and prints them once to PDF. Every
// test then reads that one file back, page by page.
class DetailedSectionsPdf : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
        ASSERT_TRUE(file.ok());
        for (const auto& [id, text] : file.value().Strings()) {
            const bool stored = id <= ids::kSubTestNameLast;
            const bool catalogue = id >= ids::kCableTypeFirst && id <= ids::kCableTypeLast;
            // Stored and catalogue ids keep the fixture's own texts; all other ids get the English
            // file's text.
            if (!stored && !catalogue) strings.texts[id] = text;
        }
        MakeCurrent(jobKey);
        const std::vector<std::string> tests = {autotest, crossed, fibreB, fibreFI};
        ShowInGrid(tests);
        doc.Views().SetTestCount(static_cast<int>(tests.size()));
        // Each row is selected, then the scope takes the grid selection, so the four tests are
        // printed in grid order.
        for (int row = 0; row < static_cast<int>(tests.size()); ++row) gridState.SelectRow(row, true);
        scope.TakeGridSelection();
        Print();
    }

    void Print()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Pdf()));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // Full-page mode puts the origin at the paper's corner rather than the printable area.
        printer.setFullPage(true);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        CQtReportCanvas canvas(painter, kUnitsPerInch);
        const QSizeF inches = printer.pageLayout().fullRect(QPageLayout::Inch).size();
        PrintInfo info;
        // The draw rectangle is in 0.01-inch units with y negative going down. Letter (8.5 × 11
        // in) gives {0, 0, 850, -1100}.
        info.m_rectDraw = {0, 0, static_cast<int>(inches.width() * kUnitsPerInch),
                           -static_cast<int>(inches.height() * kUnitsPerInch)};
        ReportContext context = Context(UNITS_FEET);
        settings.Margins = {500, 500, 500, 500};
        context.printSettings = &settings;
        context.kind = ReportKind::Detailed;
        CTestView view(context);
        pages = static_cast<int>(view.PrintPages(canvas, info));
        painter.end();
        // Setting KORV_KEEP_PDF to a path keeps a copy of the PDF there for inspection.
        if (const char* keep = std::getenv("KORV_KEEP_PDF"))
            std::filesystem::copy_file(Pdf(), keep, std::filesystem::copy_options::overwrite_existing);
    }

    std::string Pdf() const { return dir.Path("detailed.pdf"); }

    std::string PageText(int page) const
    {
        std::string text;
        const std::string n = std::to_string(page);
        // -layout keeps the column positions, so the table rows can be matched with \s+ between
        // cells; -f and -l limit it to one page.
        EXPECT_EQ(RunCommand("pdftotext -layout -f " + n + " -l " + n + " " + Pdf() + " -", &text), 0)
            << "pdftotext is needed (scripts/setup)";
        return text;
    }

    std::vector<WordBox> Words(int page) const { return ReadPdfPageWords(Pdf(), page); }

    // The page whose test block names this From.
    int PageOf(const std::string& from) const
    {
        // The first page whose text holds "End 1: " and the From is returned, or 0 when none does;
        // callers assert a page greater than 0.
        for (int p = 1; p <= pages; ++p)
            if (PageText(p).find("End 1: " + from) != std::string::npos) return p;
        return 0;
    }

    // Red and dark pixels of the wire map: right of "NE", from its top to the foot of "FE".
    struct Ink {
        int red = 0, black = 0;
    };
    // Counts the red and dark pixels of the wire map. The box runs from NE's top to FE's foot, and
    // from 2 pixels right of NE to half the page width.
    Ink WiremapInk(int page) const
    {
        std::optional<WordBox> nearEnd, farEnd;
        for (const WordBox& w : Words(page)) {
            if (w.text == "NE" && !nearEnd) nearEnd = w;
            if (w.text == "FE" && !farEnd) farEnd = w;
        }
        EXPECT_TRUE(nearEnd && farEnd) << "page " << page;
        // When either label is missing, the expectation above has already failed and zero ink is
        // returned.
        if (!nearEnd || !farEnd) return {};
        const PdfPagePixels pixels = RenderPdfPage(Pdf(), page, kDpi, dir.Path("wiremap-" + std::to_string(page)));
        EXPECT_FALSE(pixels.rgb.empty());
        // Word boxes are in PDF points (72 per inch), so this scale turns them into pixels at
        // kDpi.
        const double scale = kDpi / 72.0;
        Ink ink;
        for (int y = static_cast<int>(nearEnd->yMin * scale); y <= static_cast<int>(farEnd->yMax * scale); ++y)
            for (int x = static_cast<int>(nearEnd->xMax * scale) + 2; x < pixels.width / 2; ++x) {
                const unsigned char* p = pixels.At(x, y);
                // Red needs a strong red channel with weak green and blue; dark needs all three
                // channels below 100.
                if (p[0] >= 180 && p[1] <= 100 && p[2] <= 100) ++ink.red;
                if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++ink.black;
            }
        return ink;
    }

    PrintSettings settings;
    int pages = 0;
};

TEST_F(DetailedSectionsPdf, CrossedWiresAreRedAndStraightOnesBlack)
{
    const int straight = PageOf("A01"), crossedPage = PageOf("A02");
    ASSERT_GT(straight, 0);
    // A02 must print after A01, so the two counts come from different pages.
    ASSERT_GT(crossedPage, straight);
    const Ink a01 = WiremapInk(straight), a02 = WiremapInk(crossedPage);
    // A straight-through map must show no red at all.
    EXPECT_EQ(a01.red, 0);
    EXPECT_GT(a01.black, 0);
    EXPECT_GT(a02.red, 0);
    EXPECT_GT(a02.black, 0);  // the six straight pairs and the bars
}

TEST_F(DetailedSectionsPdf, TheWiremapPairDataAndFibreTablesReadBack)
{
    const std::string a01 = PageText(PageOf("A01"));
    EXPECT_NE(a01.find("Wiremap"), std::string::npos);
    // The pin letters above the near bar and below the far one, the end labels beside the bars.
    EXPECT_TRUE(std::regex_search(
        a01, std::regex(R"(Wiremap\s+1\s+2\s+3\s+4\s+5\s+6\s+7\s+8\s+S\s+PASS\s+NE\s+FE\s+1\s+2\s+3\s+4\s+5\s+6\s+7\s+8\s+S)")));
    // The pair-data table: headings with the NVPs, the length row in feet, the skew row.
    EXPECT_NE(a01.find("Pair Data"), std::string::npos);
    // Each pair heading carries its value in parentheses, and the table ends with the limit and
    // result columns.
    EXPECT_TRUE(std::regex_search(a01, std::regex(R"(12\(69\)\s+36\(N/A\)\s+45\(N/A\)\s+78\(N/A\)\s+Limit\s+Result)")));
    EXPECT_TRUE(std::regex_search(a01, std::regex(R"(Length\s+164\.70ft\s+200\.13ft\s+200\.13ft\s+191\.27ft\s+< 295\.28ft\s+Pass)")));
    EXPECT_TRUE(std::regex_search(a01, std::regex(R"(Delay/Skew\s+3\.0ns \(Pairs 36 and 12\)\s+< 50 ns\s+Pass)")));

    const std::string b = PageText(PageOf("A04"));
    EXPECT_NE(b.find("Fiber Autotest: PASS"), std::string::npos);
    EXPECT_TRUE(std::regex_search(b, std::regex(R"(Pass\s+2\.50dB\s+3\.0dB\s+0\.50 dB\s+Loss)")));

    const std::string fi = PageText(PageOf("A05"));
    EXPECT_NE(fi.find("Fiber: FAIL"), std::string::npos);
    // Both event losses must be present before their order is compared.
    const std::size_t last = fi.find("3.10dB"), first = fi.find("1.20dB");
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(last, first);  // the last event first
}

}  // namespace
