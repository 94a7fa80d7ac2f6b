// Ends named with accented letters, as testers in French, German and Spanish sites send them,
// are printed with those letters: poppler reads them back from every report kind's PDF.
#include <gtest/gtest.h>

#include <QPrinter>

#include <memory>

#include "core/PrintSettings.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PrintRunner.h"
#include "seams/IProgress.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// The fixture adds one test whose ends carry accented letters and makes it the whole scope before
// each test.
class AccentedReportPdfTest : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        CTestRecord row = TestRow(jobKey, "A09", "L", "L:", "P", copperCable);
        // The ends are overwritten after TestRow, so the accented text is what the reports must
        // print.
        row[rec::TestFrom] = "Büro 5 Café";
        row[rec::TestTo] = "Niño Straße";
        // One passing length subtest gives the test results, so the brief and detailed kinds have
        // something to print.
        accented = AddTest(row, "", "", {{ids::kSubTestLength, "P", {ResultsRow("P", {"1,2", "45.2", "100.0"})}}});
        ASSERT_FALSE(accented.empty());
        MakeCurrent(jobKey);
        ShowInGrid({accented});
        doc.Views().SetTestCount(1);
        ScopeAll();
    }
    std::string accented;
};

TEST_F(AccentedReportPdfTest, EveryReportKindPrintsTheAccentedEnds)
{
    for (ReportKind kind : {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A fresh printer per kind, so each PDF is written to the same path from scratch.
        CAppPrinter appPrinter;
        QPrinter& printer = appPrinter.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const std::string pdf = dir.Path("report.pdf");
        printer.setOutputFileName(QString::fromStdString(pdf));
        PrintSettings settings;
        int previewPages = 0;
        PrintServices services;
        services.printer = &printer;
        services.context = [&] {
            ReportContext context = Context(UNITS_METERS);
            context.printSettings = &settings;
            return context;
        };
        services.previewPages = &previewPages;
        services.makeProgress = []() -> std::unique_ptr<IProgress> { return std::make_unique<CNoProgress>(); };
        RewindClock();
        PrintChoice choice;
        choice.kind = kind;
        // There is no parent window (nullptr); PrintReport writes the chosen kind to the PDF file
        // set on the printer.
        CPrintRunner(std::move(services), scope, nullptr).PrintReport(choice);

        std::string text;
        // pdftotext in UTF-8 turns the PDF back into text, so the accented letters can be found
        // byte for byte.
        ASSERT_EQ(RunCommand("pdftotext -enc UTF-8 " + pdf + " -", &text), 0);
        for (const char* end : {"Büro 5 Café", "Niño Straße"})
            EXPECT_NE(text.find(end), std::string::npos) << end << "\n" << text;
    }
}

}  // namespace
