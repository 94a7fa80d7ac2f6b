// Printing and previewing the single-line report through the print road's windows, offscreen,
// onto PDF files that poppler reads back: the pages, their text and colours, the print dialog's
// state and choices, Preview, the preview's own print, Cancel in the progress window, and the
// panes' preview.
#include "reports/ui/PrintRunner.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "core/LanguageFile.h"
#include "core/PrintSettings.h"
#include "reports/ui/AppPrinter.h"
#include "reports/ui/PreviewDialog.h"
#include "reports/ui/PreviewPages.h"
#include "reports/TestView.h"
#include "reports/ui/TessaraPrintDialog.h"
#include "seams/IProgress.h"
#include "support/PdfWords.h"
#include "support/QtApp.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// The text of each page, as pdftotext lays it out.
std::vector<std::string> PdfPages(const std::string& pdf)
{
    std::string text;
    EXPECT_EQ(RunCommand("pdftotext -layout " + pdf + " -", &text), 0) << "pdftotext is needed (scripts/setup)";
    std::vector<std::string> pages;
    std::stringstream in(text);
    for (std::string page; std::getline(in, page, '\f');) pages.push_back(page);
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
}

int PdfPageCount(const std::string& pdf)
{
    std::string info;
    EXPECT_EQ(RunCommand("pdfinfo " + pdf, &info), 0);
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// The first labels of the test lines, in page order: words "A01".."A09" opening a line.
std::vector<std::string> Froms(const std::vector<std::string>& pages)
{
    std::vector<std::string> out;
    const std::regex from(R"((^|\n)\s*(A0\d)\s)");
    for (const std::string& page : pages)
        for (auto it = std::sregex_iterator(page.begin(), page.end(), from); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[2]);
    return out;
}

// The first box of a word on a page; none when it is not there.
std::optional<WordBox> Find(const std::vector<WordBox>& words, const std::string& text)
{
    const auto it = std::find_if(words.begin(), words.end(), [&](const WordBox& w) { return w.text == text; });
    return it == words.end() ? std::nullopt : std::optional<WordBox>(*it);
}

// x of a word in points.
double WordX(const std::string& pdf, int page, const std::string& word)
{
    const std::optional<WordBox> box = Find(ReadPdfPageWords(pdf, page), word);
    return box ? box->xMin : -1;
}

// The x range, in points, of the red pixels of a page; nullopt when there are none.
std::optional<std::pair<double, double>> RedRange(const std::string& pdf, int page, const std::string& stem)
{
    constexpr int kDpi = 72;
    const PdfPagePixels pixels = RenderPdfPage(pdf, page, kDpi, stem);
    EXPECT_FALSE(pixels.rgb.empty()) << "page " << page;
    std::optional<std::pair<double, double>> range;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.At(x, y);
            if (p[0] < 180 || p[1] > 100 || p[2] > 100) continue;
            if (!range) range = {x, x};
            range->first = std::min(range->first, double(x));
            range->second = std::max(range->second, double(x));
        }
    return range;
}

// Counts the pages and cancels when asked before page `cancelAt` (0: never).
class CPageCounter : public CNoProgress {
public:
    explicit CPageCounter(int cancelAt) : m_cancelAt(cancelAt) {}
    void SetMessage(const std::string&) override { ++m_pages; }
    bool CheckCancel() override { return m_cancelAt > 0 && m_pages >= m_cancelAt; }

private:
    int m_cancelAt;
    int m_pages = 0;
};

class PrintRunnerTest : public testing::Test, public ReportFolder {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/drvnenu.lng");
        ASSERT_TRUE(file.ok());
        english = std::make_unique<CLanguageFile>(std::move(file.value()));
        for (const auto& [id, text] : english->Strings()) {
            const bool stored = id <= ids::kSubTestNameLast;
            const bool catalogue = id >= ids::kCableTypeFirst && id <= ids::kCableTypeLast;
            if (!stored && !catalogue) strings.texts[id] = text;
        }
        lost = AddTest(TestRow(jobKey, "A09", "L", "L:", "P", "0000099"), "", "",
                       {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "90", "90"})}}});
        MakeCurrent(jobKey);
        all = {autotest, crossed, coax, fibreB, fibreFI, unknownType, unfinished, noCable, lost};
        settings.Margins = {1000, 1000, 1000, 1000};
        UsePdf("report.pdf");
        appPrinter.SetPaperAndOrientation(1, 1);  // Letter, portrait
    }

    void UsePdf(const std::string& name)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.Path(name)));
    }
    std::string PdfPath() const { return printer.outputFileName().toStdString(); }

    void Grid(const std::vector<std::string>& keys, const std::vector<int>& selected = {})
    {
        ShowInGrid(keys);
        doc.Views().SetTestCount(static_cast<int>(keys.size()));
        for (int row : selected) gridState.SelectRow(row, true);
    }

    std::unique_ptr<CPrintRunner> Runner()
    {
        PrintServices services;
        services.printer = &printer;
        services.context = [this] {
            ReportContext context = Context(units);
            context.printSettings = &settings;
            return context;
        };
        services.previewPages = &previewPages;
        services.texts = [this] { return english.get(); };
        services.makeProgress = [this]() -> std::unique_ptr<IProgress> {
            return std::make_unique<CPageCounter>(cancelAt);
        };
        return std::make_unique<CPrintRunner>(std::move(services), scope, nullptr);
    }

    // A direct print of `choice` over the document's scope.
    std::vector<std::string> PrintDirect(const std::string& name)
    {
        UsePdf(name);
        RewindClock();
        PrintChoice direct = choice;
        direct.file.clear();
        Runner()->PrintReport(direct);
        return PdfPages(PdfPath());
    }

    std::unique_ptr<CLanguageFile> english;
    std::string lost;
    std::vector<std::string> all;
    CAppPrinter appPrinter;
    QPrinter& printer = appPrinter.Printer();
    PrintSettings settings;
    int units = UNITS_FEET;
    PrintChoice choice;  // what a direct print prints
    int previewPages = 0;
    int cancelAt = 0;
};

const std::string kTitle = "Tarnwell, Inc. Certified Single Line Report";
// pdftotext may join words of neighbouring columns: the narrow result column runs into the date.
const std::regex kHeading(R"(End\s+To\s+Length\s*Result\s*Date\s*Cable\s+Standard\s+Limit)");

TEST_F(PrintRunnerTest, TheJobPrintsToPdfAsASingleLineReport)
{
    // Sorted otherwise than by key, as the grid's sort leaves it; wide margins make pages.
    std::vector<std::string> order = all;
    std::reverse(order.begin(), order.end());
    std::rotate(order.begin(), order.begin() + 2, order.end());
    Grid(order);
    ScopeAll();
    choice.summary = true;
    settings.Margins = {1000, 4500, 1000, 4500};
    const std::vector<std::string> pages = PrintDirect("job.pdf");

    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(PdfPageCount(PdfPath()), static_cast<int>(pages.size()));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_NE(pages[p].find(kTitle), std::string::npos);
        EXPECT_TRUE(std::regex_search(pages[p], kHeading));
        EXPECT_EQ(pages[p].find("Job Summary") != std::string::npos, p == 0);
        EXPECT_FALSE(Froms({pages[p]}).empty());  // no page without a test
    }
    EXPECT_EQ(Froms(pages), (std::vector<std::string>{"A07", "A06", "A05", "A04", "A03", "A02", "A01", "A09", "A08"}));
    if (const char* keep = std::getenv("KORV_KEEP_PDF")) std::filesystem::copy_file(PdfPath(), keep, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(std::regex_search(pages.back() + pages.front(), std::regex(R"(A09\s+295\.28 ft\s*Pass)")));

    // Red stands only in the result column, on the pages of the two failed tests.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const int page = static_cast<int>(p) + 1;
        const std::optional<std::pair<double, double>> red = RedRange(PdfPath(), page, dir.Path("page"));
        const std::vector<std::string> froms = Froms({pages[p]});
        const bool failedHere = std::count(froms.begin(), froms.end(), "A02") + std::count(froms.begin(), froms.end(), "A05") > 0;
        ASSERT_EQ(red.has_value(), failedHere);
        if (!red) continue;
        // Between the result column's heading and the next column's, wherever the columns
        // fitted to the page's texts put them.
        EXPECT_GE(red->first, WordX(PdfPath(), page, "Result") - 1);
        EXPECT_LE(red->second, WordX(PdfPath(), page, "Date") + 1);
    }

    // The same job printed again gives the same text, page by page.
    EXPECT_EQ(PrintDirect("again.pdf"), pages);
}

TEST_F(PrintRunnerTest, TheJobPrintsToPdfAsABriefReport)
{
    Grid(all);
    ScopeAll();
    choice.kind = ReportKind::Brief;
    choice.summary = true;
    const std::vector<std::string> pages = PrintDirect("brief.pdf");
    const std::string pdf = PdfPath();
    if (const char* keep = std::getenv("KORV_KEEP_PDF")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);

    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(PdfPageCount(pdf), static_cast<int>(pages.size()));
    std::string text;
    std::vector<std::string> blocks;
    const std::regex block(R"(End 1: (A0\d))");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_NE(pages[p].find("Tarnwell, Inc. Certified Brief Report"), std::string::npos);
        EXPECT_EQ(pages[p].find("Job Summary") != std::string::npos, p == 0);
        for (auto it = std::sregex_iterator(pages[p].begin(), pages[p].end(), block); it != std::sregex_iterator(); ++it)
            blocks.push_back((*it)[1]);
        text += pages[p];
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09"}));

    // The autotest's rows in their order, under the headings.
    std::size_t at = text.find("End 1: A01");
    ASSERT_NE(at, std::string::npos);
    std::smatch headings;
    const std::string fromA01 = text.substr(at);
    EXPECT_TRUE(std::regex_search(fromA01, headings, std::regex(R"(Result\s+Value\s+Pairs\s+Limit\s+Margin)")));
    at += headings.position(0);
    std::vector<std::string> names;
    for (const char* code : {"W", "T", "L", "N", "R", "IM", "D", "D", "C", "V", "RL", "AC", "FE", "H", "PA", "PF", "PN"})
        names.push_back(doc.Tests().GetTestTypeName(code));
    names[6] = "Delay";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::size_t next = text.find(name, at);
        ASSERT_NE(next, std::string::npos);
        at = next + name.size();
    }
    EXPECT_LT(at, text.find("End 1: A02"));

    // The failed NEXT row of A02: its name black, the rest of its line red.
    int page = 0;
    for (std::size_t p = 0; p < pages.size() && page == 0; ++p)
        if (pages[p].find("End 1: A02") != std::string::npos) page = static_cast<int>(p) + 1;
    ASSERT_GT(page, 0);
    const std::vector<WordBox> words = ReadPdfPageWords(pdf, page);
    const std::string next = doc.Tests().GetTestTypeName("N");
    std::optional<WordBox> name;
    bool afterA02 = false;
    for (const WordBox& w : words) {
        afterA02 = afterA02 || w.text == "A02";
        if (afterA02 && w.text == next) {
            name = w;
            break;
        }
    }
    ASSERT_TRUE(name);
    const PdfPagePixels pixels = RenderPdfPage(pdf, page, 72, dir.Path("brief-page"));
    ASSERT_FALSE(pixels.rgb.empty());
    int redLeft = pixels.width, redRight = -1;
    for (int y = static_cast<int>(name->yMin); y <= static_cast<int>(name->yMax) && y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.At(x, y);
            if (p[0] < 180 || p[1] > 100 || p[2] > 100) continue;
            redLeft = std::min(redLeft, x);
            redRight = std::max(redRight, x);
        }
    // Letter less the inch margins, less the job block's indent of a twentieth each side.
    const double body = (612.0 - 2 * 72.0) * 0.9, left = 72.0 + (612.0 - 2 * 72.0) * 0.05;
    EXPECT_GT(redLeft, name->xMax);                 // the name is black
    EXPECT_GE(redLeft, left + 0.2 * body - 1);      // from the result column
    EXPECT_GE(redRight, left + 0.85 * body);        // to the margin column
}

TEST_F(PrintRunnerTest, ThePreviewOfEachReportHasThePrintedPages)
{
    struct Row {
        ResourceId radio;
        ReportKind kind;
        int leastPages;
    };
    for (const Row& r : {Row{res::kPrintBrief, ReportKind::Brief, 2}, Row{res::kPrintDetailed, ReportKind::Detailed, 9}}) {
        SCOPED_TRACE(r.radio);
        Grid(all);
        int previewed = -1;
        OnNextDialog<CTessaraPrintDialog>([&](CTessaraPrintDialog* dialog) {
            dialog->findChild<QRadioButton*>(QString::number(r.radio))->click();
            OnNextDialog<CPreviewDialog>([&](CPreviewDialog* preview) {
                EXPECT_FALSE(preview->PageCount()) << "opened on page 1 without laying out the rest";
                preview->GoTo(0xFFFF);
                previewed = static_cast<int>(preview->PageCount().value_or(0));
                EXPECT_GE(preview->CurrentPage(), static_cast<unsigned>(previewed - 1));
                preview->reject();
            });
            dialog->findChild<QPushButton*>(QString::number(res::kPrintPreview))->click();
        });
        auto runner = Runner();
        runner->Command().OnPrint();
        choice = runner->Command().LastChoice();
        EXPECT_EQ(choice.kind, r.kind);
        EXPECT_TRUE(choice.summary);
        ScopeAll();
        PrintDirect("preview-direct.pdf");
        EXPECT_GE(previewed, r.leastPages);
        EXPECT_EQ(previewed, PdfPageCount(PdfPath()));
    }
}

TEST_F(PrintRunnerTest, TheJobPrintsToPdfAsADetailedReport)
{
    Grid(all);
    ScopeAll();
    choice.kind = ReportKind::Detailed;
    choice.summary = true;
    const std::vector<std::string> pages = PrintDirect("detailed.pdf");
    const std::string pdf = PdfPath();
    if (const char* keep = std::getenv("KORV_KEEP_PDF")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);

    // Every test from a new page, in the grid's order, the job summary on page 1 only.
    ASSERT_GE(pages.size(), all.size());
    EXPECT_EQ(PdfPageCount(pdf), static_cast<int>(pages.size()));
    const std::regex block(R"(End 1: (A0\d))");
    std::vector<std::string> blocks;
    std::map<std::string, int> pageOf;
    std::string text;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_NE(pages[p].find("Tarnwell, Inc. Certified Detailed Report"), std::string::npos);
        EXPECT_EQ(pages[p].find("Job Summary") != std::string::npos, p == 0);
        int onPage = 0;
        for (auto it = std::sregex_iterator(pages[p].begin(), pages[p].end(), block); it != std::sregex_iterator(); ++it) {
            blocks.push_back((*it)[1]);
            pageOf[(*it)[1]] = static_cast<int>(p) + 1;
            ++onPage;
        }
        EXPECT_LE(onPage, 1);
        text += pages[p];
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09"}));

    // The autotest's tables in the section table's order, each under its verdict line.
    std::size_t at = text.find("End 1: A01");
    for (const char* title : {"NEXT: PASS", "Return Loss: PASS", "Attenuation: PASS", "ACR: PASS", "ELFEXT: PASS",
                              "PSNEXT: PASS", "PSACR: PASS", "PSFEXT: PASS"}) {
        SCOPED_TRACE(title);
        const std::size_t next = text.find(title, at);
        ASSERT_NE(next, std::string::npos);
        at = next;
    }
    EXPECT_LT(at, text.find("End 1: A02"));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(12-36\s+NE\s+Pass\s+38\.2dB at 250\.00MHz\s+> 35\.0dB\s+3\.2dB)")));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(12-78\s+NE\s+Pass\*\s+41\.5dB at  ?31\.25MHz)")));

    // Red only on the page of the failed NEXT row, in its verdict; none on the autotest's.
    constexpr int kDpi = 150;
    const double scale = kDpi / 72.0;
    for (const auto& [test, page] : pageOf) {
        SCOPED_TRACE(test);
        const PdfPagePixels pixels = RenderPdfPage(pdf, page, kDpi, dir.Path("detailed-page"));
        ASSERT_FALSE(pixels.rgb.empty());
        int red = 0, greyRows = 0;
        for (int y = 0; y < pixels.height; ++y) {
            int grey = 0;
            for (int x = 0; x < pixels.width; ++x) {
                const unsigned char* p = pixels.At(x, y);
                if (p[0] >= 180 && p[1] <= 100 && p[2] <= 100) ++red;
                if (p[0] >= 180 && p[0] <= 225 && p[0] == p[1] && p[1] == p[2]) ++grey;
            }
            // A rule across the table: most of the body's width.
            if (grey > pixels.width / 2) ++greyRows;
        }
        if (test == "A01") {
            EXPECT_EQ(red, 0);
            EXPECT_GT(greyRows, 0);
        }
        if (test != "A02") continue;
        const std::vector<WordBox> words = ReadPdfPageWords(pdf, page);
        std::optional<WordBox> fail;
        for (const WordBox& w : words)
            if (w.text == "Fail") fail = w;  // the table's row comes after the test block's verdict
        ASSERT_TRUE(fail);
        int redInRow = 0;
        for (int y = static_cast<int>(fail->yMin * scale); y <= static_cast<int>(fail->yMax * scale); ++y)
            for (int x = static_cast<int>(fail->xMin * scale); x <= static_cast<int>(fail->xMax * scale); ++x) {
                const unsigned char* p = pixels.At(x, y);
                if (p[0] >= 180 && p[1] <= 100 && p[2] <= 100) ++redInRow;
            }
        EXPECT_GT(redInRow, 0);
        EXPECT_GT(greyRows, 0);
    }
}

// Letter is 612 by 792 points; a PDF printer can print to its edges, so the page-setup
// margins alone keep the body off them, and the header and footer bands stand at the edges.
TEST_F(PrintRunnerTest, EveryPageKeepsTheMarginsAndCarriesTheHeaderAndFooter)
{
    Grid(all);
    ScopeAll();
    settings.Margins = {1000, 4500, 1500, 4500};  // thousandths of an inch: 72, 324, 108, 324 points
    settings.LeftHeader = "Page Number";
    settings.CenterHeader = settings.RightFooter = "Custom Text";
    settings.CenterHeaderText = "Riverside-Survey";
    settings.RightFooterText = "Confidential";
    const std::vector<std::string> pages = PrintDirect("margins.pdf");
    if (const char* keep = std::getenv("KORV_KEEP_PDF")) std::filesystem::copy_file(PdfPath(), keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GE(pages.size(), 2u);
    const double left = 72, top = 324, right = 612 - 108, bottom = 792 - 324, slack = 1;

    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<WordBox> words = ReadPdfPageWords(PdfPath(), static_cast<int>(p) + 1);
        const std::optional<WordBox> number = Find(words, std::to_string(p + 1));
        const std::optional<WordBox> header = Find(words, "Riverside-Survey");
        const std::optional<WordBox> footer = Find(words, "Confidential");
        ASSERT_TRUE(number && header && footer);
        EXPECT_LT(number->xMin, left);  // left in the band, which spans the printable area
        EXPECT_LT(header->yMax, top);
        EXPECT_NEAR(number->yMin, header->yMin, slack);
        EXPECT_GT(footer->yMin, bottom);
        EXPECT_GT(footer->xMax, right);

        // Everything else lies inside the margins, and the title block starts at the left one.
        const auto inBands = [&](const WordBox& w) {
            return w.text == "Riverside-Survey" || w.text == "Confidential" ||
                   (w.xMin == number->xMin && w.yMin == number->yMin);
        };
        for (const WordBox& w : words) {
            if (inBands(w)) continue;
            SCOPED_TRACE(w.text);
            EXPECT_GE(w.xMin, left - slack);
            EXPECT_LE(w.xMax, right + slack);
            EXPECT_GE(w.yMin, top - slack);
            EXPECT_LE(w.yMax, bottom + slack);
        }
        const std::optional<WordBox> job = Find(words, "Job:");
        ASSERT_TRUE(job);
        EXPECT_NEAR(job->xMin, left, 2);
    }
}

// Narrow margins make the brief tables' rows wrap, so a block is taller than its rows: the
// page break must measure the block as drawn. On every page, nothing is inked below the body,
// which ends at the bottom margin (the footer band, empty here, lies below it).
TEST_F(PrintRunnerTest, WrappedBriefBlocksEndAboveTheBottomMargin)
{
    settings.Margins = {2400, 2400, 2400, 2400};  // 172.8 points each side
    // Short blocks between the tall ones, so that a tall one comes where a page is part full.
    std::vector<std::string> keys, froms;
    const std::pair<std::string, const char*> shortOnes[] = {{crossed, "A02"}, {coax, "A03"},       {fibreB, "A04"},
                                                             {unknownType, "A06"}, {fibreFI, "A05"}, {lost, "A09"}};
    const auto swept = [](const char* pair, const char* value) {
        return ResultsRow("P", {pair, "NE", value, "100000", "20.0"});
    };
    for (const char* from : {"B01", "B02", "B03", "B04", "B05", "B06"}) {
        const auto& [shortKey, shortFrom] = shortOnes[keys.size() / 2];
        keys.push_back(shortKey);
        froms.insert(froms.end(), {shortFrom, from});
        keys.push_back(AddTest(TestRow(jobKey, from, "AU", "W:L:RL:N:AC:PA:PF:PN:FE:", "P", copperCable),
                               "001002004008010020040080100", "P",
                               {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "50.2", "90"})}},
                                {ids::kSubTestReturnLoss, "P", {swept("12", "18.1")}},
                                {ids::kSubTestNext, "P", {swept("12-36", "38.2")}},
                                {ids::kSubTestAcr, "P", {swept("12", "16.1")}},
                                {ids::kSubTestPsAcr, "P", {swept("12", "14.1")}},
                                {ids::kSubTestPsFext, "P", {swept("12", "25.4")}},
                                {ids::kSubTestPsNext, "P", {swept("12", "33.0")}},
                                {ids::kSubTestElfext, "P", {swept("12-36", "27.5")}}}));
    }
    Grid(keys);
    ScopeAll();
    choice.kind = ReportKind::Brief;
    const std::vector<std::string> pages = PrintDirect("brief-margins.pdf");
    if (const char* keep = std::getenv("KORV_KEEP_PDF")) std::filesystem::copy_file(PdfPath(), keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GE(pages.size(), 3u);
    // Every block is printed, once, in the grid's order.
    std::vector<std::string> printed;
    const std::regex block(R"(End 1: ([AB]0\d))");
    for (const std::string& page : pages)
        for (auto it = std::sregex_iterator(page.begin(), page.end(), block); it != std::sregex_iterator(); ++it)
            printed.push_back((*it)[1]);
    EXPECT_EQ(printed, froms);

    const double bottom = 792 - 172.8;  // points, and pixel rows at 72 dpi
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const PdfPagePixels pixels = RenderPdfPage(PdfPath(), static_cast<int>(p) + 1, 72, dir.Path("margins"));
        ASSERT_FALSE(pixels.rgb.empty());
        int lowest = -1;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const unsigned char* px = pixels.At(x, y);
                if (px[0] < 200 || px[1] < 200 || px[2] < 200) lowest = y;
            }
        EXPECT_LE(lowest + 1, bottom) << "the lowest ink, in points from the page's top";
    }
}

TEST_F(PrintRunnerTest, TheDialogOpensAtSingleLineWithTheSummaryAndTheRangeOfTheGrid)
{
    struct Row {
        std::vector<int> selected;
        ResourceId checkedRange;
    };
    for (const Row& r : {Row{{}, res::kPrintAllTests}, Row{{1, 2}, res::kPrintSelection}}) {
        SCOPED_TRACE(r.selected.size());
        gridState.ClearSelection();
        Grid(all, r.selected);
        std::map<ResourceId, bool> checked, enabled;
        OnNextDialog<CTessaraPrintDialog>([&](CTessaraPrintDialog* dialog) {
            for (ResourceId id : {res::kPrintSingleLine, res::kPrintBrief, res::kPrintDetailed, res::kPrintAllTests,
                                  res::kPrintPages, res::kPrintSelection}) {
                auto* radio = dialog->findChild<QRadioButton*>(QString::number(id));
                checked[id] = radio && radio->isChecked();
                enabled[id] = radio && radio->isEnabled();
            }
            auto* summary = dialog->findChild<QCheckBox*>(QString::number(res::kPrintSummary));
            checked[res::kPrintSummary] = summary && summary->isChecked();
            dialog->reject();
        });
        auto runner = Runner();
        runner->Command().OnPrint();
        EXPECT_TRUE(checked[res::kPrintSingleLine]);
        EXPECT_TRUE(checked[res::kPrintSummary]);
        EXPECT_TRUE(checked[r.checkedRange]);
        EXPECT_TRUE(enabled[res::kPrintBrief]);
        EXPECT_TRUE(enabled[res::kPrintDetailed]);
        EXPECT_EQ(enabled[res::kPrintSelection], !r.selected.empty());
        EXPECT_FALSE(std::filesystem::exists(PdfPath()));  // Cancel prints nothing
    }
}

TEST_F(PrintRunnerTest, AllTestsChosenOverASelectionPrintsEveryTestOfTheJob)
{
    Grid({autotest, crossed, coax}, {1});
    // Margins a printer chosen in the dialog may bring: the page-setup margins alone count.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    OnNextDialog<CTessaraPrintDialog>([](CTessaraPrintDialog* dialog) {
        dialog->findChild<QRadioButton*>(QString::number(res::kPrintAllTests))->click();
        dialog->findChild<QCheckBox*>(QString::number(res::kPrintSummary))->setChecked(false);
        dialog->accept();
    });
    auto runner = Runner();
    runner->Command().OnPrint();
    EXPECT_EQ(printer.pageLayout().margins(), printer.pageLayout().minimumMargins());
    const std::vector<std::string> pages = PdfPages(PdfPath());
    EXPECT_EQ(Froms(pages), (std::vector<std::string>{"A01", "A02", "A03"}));
    EXPECT_EQ(runner->Command().LastChoice().scope, PrintScope::Job);
    EXPECT_FALSE(runner->Command().LastChoice().summary);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].find("Job Summary"), std::string::npos);
}

TEST_F(PrintRunnerTest, PreviewClosesTheDialogAndItsOwnPrintGivesTheDirectPrintsPages)
{
    Grid(all, {0, 1, 3});
    settings.Margins = {1000, 3000, 1000, 3000};
    int previewed = -1;
    OnNextDialog<CTessaraPrintDialog>([&](CTessaraPrintDialog* dialog) {
        OnNextDialog<CPreviewDialog>([&](CPreviewDialog* preview) {
            preview->GoTo(2);  // a report standing on page 2 when the print starts
            EXPECT_FALSE(std::filesystem::exists(PdfPath()));  // nothing printed by Preview
            // The preview's own print, to a PDF file.
            UsePdf("from-preview.pdf");
            RewindClock();
            preview->Print();
            preview->GoTo(0xFFFF);
            previewed = static_cast<int>(preview->PageCount().value_or(0));
            preview->reject();
        });
        dialog->findChild<QPushButton*>(QString::number(res::kPrintPreview))->click();
    });
    RewindClock();
    auto runner = Runner();
    runner->Command().OnPrint();
    const std::vector<std::string> fromPreview = PdfPages(dir.Path("from-preview.pdf"));
    EXPECT_EQ(Froms(fromPreview), (std::vector<std::string>{"A01", "A02", "A04"}));
    EXPECT_EQ(previewed, static_cast<int>(fromPreview.size()));
    choice = runner->Command().LastChoice();
    EXPECT_TRUE(choice.summary);  // the dialog's choice is kept for the next preview
    EXPECT_EQ(PrintDirect("direct.pdf"), fromPreview);
    EXPECT_EQ(previewPages, 1);  // the view mode goes back into "PreviewPages"
}

TEST_F(PrintRunnerTest, CancelInTheProgressLeavesNoFileThatPassesForTheWholeReport)
{
    Grid(all);
    ScopeAll();
    settings.Margins = {1000, 4500, 1000, 4500};
    cancelAt = 3;
    UsePdf("cancelled.pdf");
    Runner()->PrintReport(choice);
    EXPECT_FALSE(std::filesystem::exists(PdfPath()));
}

TEST_F(PrintRunnerTest, ThePanesPreviewBeforeAnyPrintShowsTheGridsScope)
{
    struct Row {
        std::vector<int> selected;
        std::vector<std::string> froms;
    };
    const Row rows[] = {{{}, {"A01", "A02", "A03"}}, {{0, 2}, {"A01", "A03"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.selected.size());
        gridState.ClearSelection();
        Grid({autotest, crossed, coax}, r.selected);
        previewPages = 2;
        int facing = 0;
        OnNextDialog<CPreviewDialog>([&](CPreviewDialog* preview) {
            facing = preview->Facing();
            UsePdf("pane.pdf");
            RewindClock();
            preview->Print();
            preview->SetFacing(1);
            preview->reject();
        });
        Runner()->Command().OnFilePrintPreview();
        EXPECT_EQ(facing, 2);
        EXPECT_EQ(previewPages, 1);
        const std::vector<std::string> pages = PdfPages(PdfPath());
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(pages[0].find(kTitle), std::string::npos);
        EXPECT_EQ(Froms(pages), r.froms);
        EXPECT_EQ(pages[0].find("Job Summary"), std::string::npos);  // the start choice: no summary
    }
}

// A recorded preview page drawn at the resolution it was laid out at.
QImage Drawn(const CPreviewPages& pages, const QPicture& page)
{
    QImage image(pages.PageSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, page);
    return image;
}

// The width and height in pixels of the first line of dark on a page (the report's title):
// rows from the first with ink to the next without.
QSize FirstLineInk(int width, int height, const std::function<int(int, int)>& grey)
{
    int left = width, right = -1, top = -1, y = 0;
    for (; y < height; ++y) {
        bool inked = false;
        for (int x = 0; x < width; ++x)
            if (grey(x, y) < 128) {
                inked = true;
                left = std::min(left, x), right = std::max(right, x);
            }
        if (inked && top < 0) top = y;
        if (!inked && top >= 0) break;
    }
    return top < 0 ? QSize() : QSize(right - left + 1, y - top);
}

TEST_F(PrintRunnerTest, PreviewPagesAreLaidOutWhenAskedForAndMatchAFreshRun)
{
    Grid(all);
    ScopeAll();
    choice.kind = ReportKind::Detailed;
    ReportContext context = Context(units);
    context.printSettings = &settings;
    context.kind = ReportKind::Detailed;
    constexpr int kDpi = 72;

    RewindClock();
    CPreviewPages forward(context, printer, kDpi);
    const QPicture* first = forward.Page(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(forward.PagesLaidOut(), 1u) << "page 1 alone when the window opens";
    const QPicture* second = forward.Page(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(forward.PagesLaidOut(), 2u);
    EXPECT_FALSE(forward.PageCount());
    EXPECT_EQ(forward.Page(1), first) << "a page kept is shown again without laying it out";
    EXPECT_EQ(forward.PagesLaidOut(), 2u);

    // Page 2 again after the run has gone past it and kept only page 4: a fresh report from
    // page 1, drawing the same page.
    RewindClock();
    CPreviewPages back(context, printer, kDpi, 1);
    ASSERT_NE(back.Page(4), nullptr);
    RewindClock();
    const QPicture* again = back.Page(2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(back.PagesLaidOut(), 6u);
    EXPECT_TRUE(Drawn(back, *again) == Drawn(forward, *second)) << "the page as the forward run drew it";

    // Past the end: the last page is found, and the count agrees with the printed pages.
    EXPECT_EQ(forward.Page(0xFFFF), nullptr);
    ASSERT_TRUE(forward.PageCount());
    EXPECT_NE(forward.Page(*forward.PageCount()), nullptr);
    ScopeAll();
    PrintDirect("count.pdf");
    EXPECT_EQ(static_cast<int>(*forward.PageCount()), PdfPageCount(PdfPath()));

    // The recorded page drawn back has the printed page's size of text: its title covers the
    // same box as in poppler's rendering of the PDF at the same resolution. (Where a page
    // breaks may differ: the preview lays out at its own resolution.)
    const QImage drawn = Drawn(forward, *forward.Page(1));
    const QSize previewInk = FirstLineInk(drawn.width(), drawn.height(), [&](int x, int y) { return qGray(drawn.pixel(x, y)); });
    const PdfPagePixels printed = RenderPdfPage(PdfPath(), 1, kDpi, dir.Path("printed"));
    ASSERT_FALSE(printed.rgb.empty());
    const QSize printedInk = FirstLineInk(printed.width, printed.height, [&](int x, int y) {
        const unsigned char* p = printed.At(x, y);
        return qGray(p[0], p[1], p[2]);
    });
    ASSERT_TRUE(printedInk.isValid());
    EXPECT_NEAR(previewInk.width(), printedInk.width(), 4);
    EXPECT_NEAR(previewInk.height(), printedInk.height(), 2);
}

}  // namespace
