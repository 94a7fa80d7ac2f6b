// A report printed to PDF under the Japanese texts: poppler reads back its Japanese title and
// labels, and the font that draws them, found by fontconfig for Japanese, is embedded.
#include <gtest/gtest.h>

#include <QPrinter>

#include <memory>
#include <sstream>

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

// ReportFolder supplies the fake strings, document, job, scope and temporary folder used below.
class JapaneseReportPdfTest : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnjap.lng");
        ASSERT_TRUE(file.ok()) << file.status().message();
        japanese = std::make_unique<CLanguageFile>(std::move(file.value()));
        // Texts whose ids are up to kSubTestNameLast or inside the cable-type range are left out;
        // every other id takes its Japanese text.
        for (const auto& [id, text] : japanese->Strings())
            if (id > ids::kSubTestNameLast && (id < ids::kCableTypeFirst || id > ids::kCableTypeLast))
                strings.texts[id] = text;
        // The job is made current and its three tests shown and counted before the scope takes all
        // of them.
        MakeCurrent(jobKey);
        ShowInGrid({autotest, crossed, coax});
        doc.Views().SetTestCount(3);
        ScopeAll();
    }
    std::string Run(const std::string& command)
    {
        std::string out;
        // A failing command fails the test with its output, but the output is still returned.
        EXPECT_EQ(RunCommand(command, &out), 0) << command << "\n" << out;
        return out;
    }

    std::unique_ptr<CLanguageFile> japanese;
};

TEST_F(JapaneseReportPdfTest, TheBriefAndDetailedReportsShowJapaneseTextsInAnEmbeddedJapaneseFont)
{
    const struct {
        ReportKind kind;
        StringId title;
        const char* file;
    } reports[] = {{ReportKind::Brief, ids::kReportTitleBrief, "brief.pdf"},
                   {ReportKind::Detailed, ids::kReportTitleDetailed, "detailed.pdf"}};
    // fontconfig's best family for Japanese, first name only; the embedded check below looks for
    // it among the PDF's fonts.
    const std::string family = Run("fc-match -f '%{family[0]}' :lang=ja");
    ASSERT_FALSE(family.empty());
    for (const auto& report : reports) {
        SCOPED_TRACE(report.file);
        CAppPrinter appPrinter;
        QPrinter& printer = appPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const std::string pdf = dir.Path(report.file);
        printer.setOutputFileName(QString::fromStdString(pdf));
        PrintSettings settings;
        int previewPages = 0;
        PrintServices services;
        services.printer = &printer;
        // The context is rebuilt on each call and points at this loop's settings, which outlive
        // the runner used here.
        services.context = [&] {
            ReportContext context = Context(UNITS_METERS);
            context.printSettings = &settings;
            return context;
        };
        services.previewPages = &previewPages;
        services.texts = [this] { return japanese.get(); };
        services.makeProgress = []() -> std::unique_ptr<IProgress> { return std::make_unique<CNoProgress>(); };
        RewindClock();
        PrintChoice choice;
        choice.kind = report.kind;
        // With the summary on, its title is among the texts checked below.
        choice.summary = true;
        CPrintRunner(std::move(services), scope, nullptr).PrintReport(choice);

        // With "-" as its output, pdftotext writes the text to standard output.
        const std::string text = Run("pdftotext " + pdf + " -");
        for (StringId id : {report.title, ids::kReportEnd, ids::kSummaryTitle})
            EXPECT_NE(text.find(japanese->String(id)), std::string::npos) << japanese->String(id) << "\n" << text;

        const std::string fonts = Run("pdffonts " + pdf);
        bool embedded = false;
        std::istringstream lines(fonts);
        for (std::string line; std::getline(lines, line);)
            if (line.find(family) != std::string::npos && line.find(" yes ") != std::string::npos) embedded = true;
        EXPECT_TRUE(embedded) << family << " embedded?\n" << fonts;
    }
}

}  // namespace
