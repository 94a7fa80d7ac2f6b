// Every report kind printed to PDF under each of the six language files, read back as word
// boxes by poppler's pdftotext: a translated word longer than its column's share must not run
// into the next column (two boxes overlapping, or two words read as one), nor off the page.
// And prints in a row on the application's one printer, across a language switch: each
// title stays black, whatever the print before drew its rules in.
#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>

#include "core/LanguageFile.h"
#include "core/PrintSettings.h"
#include "reports/TestView.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PrintRunner.h"
#include "seams/IProgress.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

struct WordBox {
    double xMin, yMin, xMax, yMax;
    std::string text;
};

std::vector<WordBox> Words(const std::string& pdf, int page)
{
    std::string html;
    EXPECT_EQ(RunCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -",
                         &html),
              0);
    std::vector<WordBox> words;
    const std::regex box(R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), box); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return words;
}

constexpr double kLetterWidthPoints = 612.0;

class PrintedReports : public ReportFolder {
protected:
    void Start(const std::string& languageFile)
    {
        EnsureQtApp();
        UseLanguage(languageFile);
        MakeCurrent(jobKey);
        ShowInGrid({autotest, crossed, coax, fibreB, unknownType});
        doc.SetTestCount(5);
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

    std::string Print(ReportKind kind, const std::string& name)
    {
        QPrinter& printer = appPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        appPrinter.SetPaperAndOrientation(1, 1);  // Letter, portrait
        const std::string pdf = dir.Path(name);
        printer.setOutputFileName(QString::fromStdString(pdf));
        PrintSettings settings;  // margins never set
        int previewPages = 0;
        PrintServices services;
        services.printer = &printer;
        services.context = [&] {
            ReportContext context = Context(UNITS_METERS);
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
};

class TranslatedReportPdfTest : public testing::TestWithParam<const char*>, public PrintedReports {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(TranslatedReportPdfTest, NoWordRunsIntoAnotherOrOffThePage)
{
    const struct {
        ReportKind kind;
        const char* file;
    } reports[] = {{ReportKind::SingleLine, "single.pdf"}, {ReportKind::Brief, "brief.pdf"}, {ReportKind::Detailed, "detailed.pdf"}};
    for (const auto& report : reports) {
        SCOPED_TRACE(report.file);
        const std::string pdf = Print(report.kind, report.file);
        const std::vector<WordBox> words = Words(pdf, 1);
        ASSERT_FALSE(words.empty());
        // Words of one line, by the line's top, in reading order.
        std::map<long, std::vector<WordBox>> lines;
        for (const WordBox& w : words) {
            // 10 mm is 28.3 points; a word closer to the edge left the printable area.
            EXPECT_GE(w.xMin, 20.0) << w.text;
            EXPECT_LE(w.xMax, kLetterWidthPoints - 20.0) << w.text;
            lines[std::lround(w.yMin)].push_back(w);
        }
        for (auto& [top, line] : lines) {
            std::sort(line.begin(), line.end(), [](const WordBox& a, const WordBox& b) { return a.xMin < b.xMin; });
            for (std::size_t i = 1; i < line.size(); ++i)
                EXPECT_LE(line[i - 1].xMax, line[i].xMin + 0.5) << line[i - 1].text << " runs into " << line[i].text;
        }
    }
    // The single-line headings each stand as words of their own, never joined to a neighbour.
    std::string text;
    ASSERT_EQ(RunCommand("pdftotext -f 1 -l 1 " + dir.Path("single.pdf") + " -", &text), 0);
    for (StringId id : {ids::kReportResult, ids::kReportDate, ids::kReportHeadingLength})
        EXPECT_NE(text.find(language->String(id)), std::string::npos) << language->String(id);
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
        const std::vector<WordBox> words = Words(pdf, 1);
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

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedReportPdfTest,
                         testing::Values("drvnenu", "drvnfra", "drvndeu", "drvnita", "drvnesp", "drvnjap"));

}  // namespace
