// Every report kind printed to PDF, and every page of the test sheet drawn into one, under each
// of the six language files, read back as word boxes by poppler's pdftotext: a translated word
// longer than its column's share, or a label of 32 characters, must neither run into another
// word (two boxes overlapping, or two words read as one) nor off the page, nor be drawn so small
// that it cannot be read. And prints in a row on the application's one printer, across a
// language switch: each title stays black, whatever the print before drew its rules in.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "core/LanguageFile.h"
#include "core/PrintSettings.h"
#include "reports/TestView.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/KORVPage.h"
#include "reports/ui/PrintRunner.h"
#include "reports/ui/TestInfoDialog.h"
#include "reports/ui/TestInfoSheet.h"
#include "reports/ui/TestViewWidget.h"
#include "seams/IProgress.h"
#include "support/PdfWords.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// Readable: a glyph box at least this tall (a 6-point font's line), every word apart from the
// others (touching by at most the rounding of the boxes), and at least `edge` points inside
// the page's sides. One line per fault, naming the page and the words.
constexpr double kMinGlyphPoints = 6.0;
constexpr double kTouch = 0.5;
std::vector<std::string> UnreadableWords(const PdfPages& words, double edge)
{
    std::vector<std::string> faults;
    for (std::size_t p = 0; p < words.pages.size(); ++p) {
        const std::vector<WordBox>& page = words.pages[p];
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        for (std::size_t i = 0; i < page.size(); ++i) {
            const WordBox& a = page[i];
            if (a.yMax - a.yMin < kMinGlyphPoints)
                faults.push_back(where + "'" + a.text + "' is " + std::to_string(a.yMax - a.yMin) + " pt high");
            if (a.xMin < edge || a.xMax > words.widths[p] - edge) faults.push_back(where + "'" + a.text + "' off the page");
            for (std::size_t j = i + 1; j < page.size(); ++j) {
                const WordBox& b = page[j];
                const bool across = a.xMin < b.xMax - kTouch && b.xMin < a.xMax - kTouch;
                const bool down = a.yMin < b.yMax - kTouch && b.yMin < a.yMax - kTouch;
                if (across && down) faults.push_back(where + "'" + a.text + "' overlaps '" + b.text + "'");
            }
        }
    }
    return faults;
}

std::string Shown(const std::vector<std::string>& faults)
{
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < 20; ++i) out += faults[i] + "\n";
    return out;
}

class PrintedReports : public ReportFolder {
protected:
    void Start(const std::string& languageFile)
    {
        EnsureQtApp();
        UseLanguage(languageFile);
        // Labels and a cable name as long as a test may hold them, one without a blank.
        const std::string longCable = AddCable("CAT6A CHANNEL PATCH PANEL OUTLET", "TIA CAT6 CH UTP", "T",
                                               {"12", "36", "45", "78"}, "10", "1000");
        CTestRecord row = TestRow(jobKey, "PATCHPANEL-A-PORT-24-RACK-12-XYZ", "AU", "W:L:N:", "F", longCable);
        row[rec::TestTo] = "OUTLET 3 FLOOR 2 ROOM 214 DESK B";
        row[rec::TestOperator] = "Maria-Magdalena Oberhauser-Smith";
        longLabels = AddTest(row, "001002004008010020040080100", "F",
                             {{ids::kSubTestNext, "F", {ResultsRow("F", {"12-36", "NE", "30.0", "250000", "35.0"})}},
                              {ids::kSubTestLength, "P", {ResultsRow("P", {"12", "88.5", "90"})}}});
        MakeCurrent(jobKey);
        ShowInGrid({autotest, crossed, coax, fibreB, fibreFI, unknownType, longLabels});
        doc.Views().SetTestCount(7);
        ScopeAll();
    }

    void UseLanguage(const std::string& languageFile)
    {
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/" + languageFile + ".lng");
        ASSERT_TRUE(file.ok()) << file.status().message();
        language = std::make_unique<CLanguageFile>(std::move(file.value()));
        for (const auto& [id, text] : language->Strings())
            if (id > ids::kSubTestNameLast && (id < ids::kCableTypeFirst || id > ids::kCableTypeLast))
                strings.texts[id] = text;
    }

    // `marginInches` 0: margins never set, lengths in metres; otherwise that margin on each
    // side, lengths in feet.
    std::string Print(ReportKind kind, const std::string& name, double marginInches = 0)
    {
        QPrinter& printer = appPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        appPrinter.SetPaperAndOrientation(1, 1);  // Letter, portrait
        const std::string pdf = dir.Path(name);
        printer.setOutputFileName(QString::fromStdString(pdf));
        PrintSettings settings;
        const int margin = static_cast<int>(marginInches * 1000 + 0.5);
        settings.Margins = {margin, margin, margin, margin};
        const int units = marginInches > 0 ? UNITS_FEET : UNITS_METERS;
        int previewPages = 0;
        PrintServices services;
        services.printer = &printer;
        services.context = [&] {
            ReportContext context = Context(units);
            context.printSettings = &settings;
            return context;
        };
        services.previewPages = &previewPages;
        services.texts = [this] { return language.get(); };
        services.makeProgress = []() -> std::unique_ptr<IProgress> { return std::make_unique<CNoProgress>(); };
        RewindClock();
        PrintChoice choice;
        choice.kind = kind;
        choice.summary = true;
        CPrintRunner(std::move(services), scope, nullptr).PrintReport(choice);
        return pdf;
    }

    std::unique_ptr<CLanguageFile> language;
    CAppPrinter appPrinter;  // one for the run, as the application keeps it
    std::string longLabels;
};

// Where a run keeps what it printed, for a person to look at: $KORV_SHOT_DIR, when set.
void KeepForLooking(const std::string& file, const std::string& name)
{
    if (const char* keep = std::getenv("KORV_SHOT_DIR"))
        std::filesystem::copy_file(file, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

class TranslatedReportPdfTest : public testing::TestWithParam<const char*>, public PrintedReports {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(TranslatedReportPdfTest, EveryPageOfEveryReportKindReadsWithoutOverlapsOrTinyText)
{
    const struct {
        ReportKind kind;
        const char* file;
    } reports[] = {{ReportKind::SingleLine, "single.pdf"}, {ReportKind::Brief, "brief.pdf"}, {ReportKind::Detailed, "detailed.pdf"}};
    for (const auto& report : reports) {
        SCOPED_TRACE(report.file);
        const std::string pdf = Print(report.kind, report.file);
        KeepForLooking(pdf, std::string(GetParam()) + "-" + report.file);
        const PdfPages words = ReadPdfPages(pdf);
        ASSERT_FALSE(words.pages.empty());
        // 10 mm is 28.3 points; a word closer to the edge left the printable area.
        const std::vector<std::string> faults = UnreadableWords(words, 20.0);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Shown(faults);
    }
    // The single-line headings each stand as words of their own, never joined to a neighbour.
    std::string text;
    ASSERT_EQ(RunCommand("pdftotext -f 1 -l 1 " + dir.Path("single.pdf") + " -", &text), 0);
    for (StringId id : {ids::kReportResult, ids::kReportDate, ids::kReportHeadingLength})
        EXPECT_NE(text.find(language->String(id)), std::string::npos) << language->String(id);
}

// The test sheet's pages as they show on the screen at the dialog's size, each drawn into a
// PDF page of the same size in points at the screen's resolution.
TEST_P(TranslatedReportPdfTest, EveryPageOfTheTestSheetReadsWithoutOverlapsOrTinyText)
{
    for (const std::string& key : {autotest, fibreFI, longLabels}) {
        SCOPED_TRACE(key);
        CTestInfoDialog dialog(Context(), [this] { return language.get(); }, nullptr, key, nullptr);
        dialog.show();
        CTestInfoSheet& sheet = *dialog.Sheet();
        const std::string pdf = dir.Path("sheet-" + key + ".pdf");
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            for (int i = 0; i < sheet.count(); ++i) {
                sheet.setCurrentIndex(i);
                CTestViewWidget& view = *sheet.Page(i)->m_pView;
                const int dpi = view.logicalDpiX();
                writer.setResolution(dpi);
                writer.setPageSize(QPageSize(QSizeF(view.width() * 72.0 / dpi, view.height() * 72.0 / dpi), QPageSize::Point));
                if (i == 0) {
                    ASSERT_TRUE(painter.begin(&writer));
                } else {
                    writer.newPage();
                }
                view.render(&painter);
            }
            painter.end();
        }
        KeepForLooking(pdf, std::string(GetParam()) + "-sheet-" + key + ".pdf");
        const std::vector<std::string> faults = UnreadableWords(ReadPdfPages(pdf), 0.0);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Shown(faults);
    }
}

class TitleColourPdfTest : public testing::Test, public PrintedReports {
protected:
    void SetUp() override { Start("drvnenu"); }
};

TEST_F(TitleColourPdfTest, TitlesStayBlackAfterADetailedReportsRulesAndALanguageSwitch)
{
    const struct {
        const char* language;
        ReportKind kind;
        const char* file;
    } prints[] = {{"drvnenu", ReportKind::Detailed, "detailed.pdf"}, {"drvndeu", ReportKind::SingleLine, "single.pdf"},
                  {"drvndeu", ReportKind::Brief, "brief.pdf"}, {"drvndeu", ReportKind::Detailed, "detailed-deu.pdf"}};
    constexpr int kDpi = 72;  // a pixel a point, as pdftotext gives the boxes
    for (const auto& p : prints) {
        SCOPED_TRACE(p.file);
        UseLanguage(p.language);
        const std::string pdf = Print(p.kind, p.file);
        // The title's first word, "Tarnwell,": the darkest pixel of its box is black, never the
        // light grey of the detailed report's row rules.
        const std::vector<WordBox> words = ReadPdfPageWords(pdf, 1);
        const auto title = std::find_if(words.begin(), words.end(), [](const WordBox& w) { return w.text == "Tarnwell,"; });
        ASSERT_NE(title, words.end());
        const PdfPagePixels pixels = RenderPdfPage(pdf, 1, kDpi, dir.Path(std::string(p.file) + "-page"));
        ASSERT_FALSE(pixels.rgb.empty());
        int darkest = 255;
        for (int y = static_cast<int>(title->yMin); y < static_cast<int>(title->yMax) && y < pixels.height; ++y)
            for (int x = static_cast<int>(title->xMin); x < static_cast<int>(title->xMax) && x < pixels.width; ++x) {
                const unsigned char* rgb = pixels.At(x, y);
                darkest = std::min({darkest, int{rgb[0]}, int{rgb[1]}, int{rgb[2]}});
            }
        EXPECT_LT(darkest, 80);
    }
}

// The brief report on Letter paper at narrow and wide margins, the header and footer unused:
// every word lies inside the margins, and the copper table's headings each stand whole in the
// table of each of the five copper tests, never broken into a piece and the rest below it.
struct BriefMargins {
    const char* language;
    double inches;
};

class BriefReportMarginsPdfTest : public testing::TestWithParam<BriefMargins>, public PrintedReports {
protected:
    void SetUp() override { Start(GetParam().language); }
};

TEST_P(BriefReportMarginsPdfTest, EveryWordStaysInsideTheMarginsAndNoHeadingIsBroken)
{
    const BriefMargins margins = GetParam();
    const std::string name = std::string("brief-") + margins.language + "-" + std::to_string(int(margins.inches * 100)) + ".pdf";
    const std::string pdf = Print(ReportKind::Brief, name, margins.inches);
    KeepForLooking(pdf, name);
    const PdfPages words = ReadPdfPages(pdf);
    ASSERT_FALSE(words.pages.empty());
    constexpr double kPageHeight = 11 * 72.0;  // points
    const double margin = margins.inches * 72;
    std::vector<std::string> headings;
    for (StringId id : {ids::kBriefHeadingResult, ids::kBriefHeadingValue, ids::kBriefHeadingPair,
                        ids::kBriefHeadingLimit, ids::kReportHeadingMargin})
        headings.push_back(language->String(id));
    std::vector<std::string> faults;
    std::map<std::string, int> whole;
    for (std::size_t p = 0; p < words.pages.size(); ++p) {
        const std::string where = "page " + std::to_string(p + 1) + ": ";
        const std::vector<WordBox>& page = words.pages[p];
        for (const WordBox& w : page) {
            if (w.xMin < margin - kTouch || w.xMax > words.widths[p] - margin + kTouch || w.yMin < margin - kTouch ||
                w.yMax > kPageHeight - margin + kTouch)
                faults.push_back(where + "'" + w.text + "' outside the margins");
            for (const std::string& heading : headings) {
                whole[heading] += w.text == heading;
                if (w.text.size() >= heading.size() || !heading.starts_with(w.text)) continue;
                // The rest of a heading wrapped inside the word starts the next line of its cell.
                const std::string rest = heading.substr(w.text.size());
                for (const WordBox& below : page)
                    if (rest.starts_with(below.text) && std::abs(below.xMin - w.xMin) < 1 && below.yMin > w.yMin &&
                        below.yMin < w.yMax + (w.yMax - w.yMin))
                        faults.push_back(where + "'" + heading + "' broken into '" + w.text + "' and '" + below.text + "'");
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Shown(faults);
    // Each of the five copper tests' tables opens with the first band's headings.
    EXPECT_EQ(whole[headings.front()], 5);
}

INSTANTIATE_TEST_SUITE_P(Margins, BriefReportMarginsPdfTest,
                         testing::Values(BriefMargins{"drvnenu", 0.4}, BriefMargins{"drvnenu", 2.4},
                                         BriefMargins{"drvnenu", 3.2}, BriefMargins{"drvndeu", 3.2}),
                         [](const auto& row) {
                             return std::string(row.param.language) + "_" + std::to_string(int(row.param.inches * 100));
                         });

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedReportPdfTest,
                         testing::Values("drvnenu", "drvnfra", "drvndeu", "drvnita", "drvnesp", "drvnjap"));

}  // namespace
