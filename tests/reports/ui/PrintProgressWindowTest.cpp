// The progress window of a long print, offscreen, with its own bar and message: a detailed
// report of forty tests printed to a PDF file, the window looked at after each page. Half way
// through the pages its bar stands part filled, between the tests printed and those to come.
// With $KORV_SHOT_DIR set the window is kept there as a picture, as it was at mid-print.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProgressBar>

#include <cstdlib>
#include <memory>

#include "core/LanguageFile.h"
#include "core/PrintSettings.h"
#include "core/ui/ProgressDialog.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PrintRunner.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// The real window, watched after each page: its bar when the page count passed `watchPage`.
class CWatchedProgress : public IProgress {
public:
    CWatchedProgress(int watchPage, QImage& picture, int& barValue, int& barMaximum)
        : m_window(nullptr, ids::kPrintingCaption, nullptr), m_watch(watchPage), m_picture(picture), m_value(barValue),
          m_maximum(barMaximum)
    {
    }
    void SetRange(long long lower, long long upper) override { m_window.SetRange(lower, upper); }
    void SetStep(long long step) override { m_window.SetStep(step); }
    void StepIt() override { m_window.StepIt(); }
    void SetPos(long long pos) override
    {
        m_window.SetPos(pos);
        // The page's position is set after the page is drawn: the window as the user sees it then.
        if (++m_pages != m_watch) return;
        const auto* bar = m_window.findChild<QProgressBar*>("bar");
        m_value = bar->value();
        m_maximum = bar->maximum();
        m_picture = m_window.grab().toImage();
    }
    void SetMessage(const std::string& text) override { m_window.SetMessage(text); }
    void LoadMessage(StringId id) override { m_window.LoadMessage(id); }
    bool CheckCancel() override { return m_window.CheckCancel(); }
    std::string GetCaption() const override { return m_window.GetCaption(); }
    void SetCaption(const std::string& text) override { m_window.SetCaption(text); }

private:
    CProgressDialog m_window;
    int m_watch;
    int m_pages = 0;
    QImage& m_picture;
    int& m_value;
    int& m_maximum;
};

class PrintProgressWindowTest : public testing::Test, public ReportFolder {};

TEST_F(PrintProgressWindowTest, HalfWayThroughALongDetailedPrintTheBarStandsPartFilled)
{
    EnsureQtApp();
    Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
    ASSERT_TRUE(file.ok());
    for (const auto& [id, text] : file->Strings())
        if (id > ids::kSubTestNameLast && (id < ids::kCableTypeFirst || id > ids::kCableTypeLast)) strings.texts[id] = text;
    std::vector<std::string> rows;
    for (int i = 1; i <= 40; ++i) {
        const std::string from = "B" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        rows.push_back(AddTest(TestRow(jobKey, from, "AU", "W:L:N:", "P", copperCable), "001002004008010020040080100",
                               "P",
                               {{ids::kSubTestNext, "P", {ResultsRow("P", {"12-36", "NE", "38.2", "250000", "35.0"})}},
                                {ids::kSubTestLength, "P", {ResultsRow("P", {"12", "50.2", "90"})}}}));
    }
    MakeCurrent(jobKey);
    ShowInGrid(rows);
    doc.Views().SetTestCount(static_cast<int>(rows.size()));
    ScopeAll();

    CAppPrinter appPrinter;
    QPrinter& printer = appPrinter.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.Path("long.pdf")));
    appPrinter.SetPaperAndOrientation(1, 1);
    PrintSettings settings;
    QImage picture;
    int value = -1, maximum = -1;
    PrintServices services;
    services.printer = &printer;
    services.context = [&] {
        ReportContext context = Context(UNITS_FEET);
        context.printSettings = &settings;
        return context;
    };
    // A test a page: the window is looked at when the twentieth page is done.
    services.makeProgress = [&]() -> std::unique_ptr<IProgress> {
        return std::make_unique<CWatchedProgress>(20, picture, value, maximum);
    };
    PrintChoice choice;
    choice.kind = ReportKind::Detailed;
    EXPECT_EQ(CPrintRunner(std::move(services), scope, nullptr).Print(printer, choice), 40u);

    ASSERT_FALSE(picture.isNull());
    if (const char* keep = std::getenv("KORV_SHOT_DIR")) picture.save(QString(keep) + "/print-progress-mid.png");
    EXPECT_EQ(maximum, 40);
    EXPECT_EQ(value, 20);
}

}  // namespace
