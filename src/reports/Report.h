// The base of every report: the labels in the user's language, the six report fonts, the
// page's body rectangle, the current test and its cable, and what every printed page shares
// (the title line, the job block, the test block, result lines). The printed reports draw
// through a canvas handed to each call; the export writers use the half that draws nothing
// and never need one. The summaries of the stored measurements are in ReportSummary.cpp, the
// header and footer bands with the logo in ReportHeaderFooter.cpp, the page loop over the
// scope's tests in ReportScopePage.cpp.
//
// Coordinates are the canvas's logical units with y up: moving the body's top down by h
// subtracts h from it.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/Records.h"
#include "database/WholeTest.h"
#include "reports/HeaderFooterFields.h"
#include "reports/PrintInfo.h"
#include "reports/ReportCanvas.h"
#include "reports/ReportContext.h"
#include "reports/ReportPaging.h"
#include "seams/Geometry.h"
#include "seams/StringIds.h"

class IReportSource;

// Measurements shown with the frequency of their worst row.
inline constexpr std::string_view kSweptCodes[] = {"N", "RL", "AC", "PA", "PF", "PN", "FE", "T"};

// The job summary's five groups: every test, then by the class of its cable type.
enum JobSummaryGroup : int { kGroupAll, kGroupTwistedPair, kGroupCoax, kGroupFiber, kGroupUnknown, kGroupCount };

// What CountJobTests finds among the tests of the print scope; lengths in metres.
struct JobTestCounts {
    std::array<int, kGroupCount> passed{};
    std::array<int, kGroupCount> failed{};
    double lengthT = 0.0;  // twisted pair
    double lengthC = 0.0;  // coax
    double lengthU = 0.0;  // cable types the catalogue does not know
    bool negativeLength = false;  // a test without a length was counted as 0
};

// One measurement's worst row, ready to print (GetSubTestSummary).
struct SubTestSummary {
    std::string name, result, value, frequency, pair, limit, margin;
    int failed = 0;
};

// One header or footer part: a text printed as it stands, or the logo. A flag, not a marker
// text, says which, so that no custom text or company name can turn into the logo.
struct HeaderFooterPart {
    std::string text;
    bool logo = false;
    bool operator==(const HeaderFooterPart&) const = default;
};

class CReport {
public:
    // The certification text before every title; built in, in English.
    static constexpr const char* kCertification = "Tarnwell, Inc. Certified ";

    explicit CReport(const ReportContext& context);
    virtual ~CReport();
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    // --- the virtual operations, in their order -----------------------------------------------
    // Loads the labels only a printout shows, keeps the print information and settings, takes
    // the printable area as the body, makes the fonts and reads the logo through the canvas.
    virtual bool BeginPrinting(IReportCanvas& dc, PrintInfo* info);
    // The label, ": " and the verdict of the sub-test HasSubTest found, in capitals.
    virtual void DrawResultLine(IReportCanvas& dc, const std::string& label);
    // The certification title centred at the body's top, then the job block.
    virtual void DrawPageTop(IReportCanvas& dc);
    virtual void DrawFirstPage(IReportCanvas& dc) = 0;
    virtual void DrawBody(IReportCanvas& dc) = 0;
    // True making the current test's first sub-test named `name` the found one (SubTest());
    // false leaving the one found before.
    virtual bool HasSubTest(const std::string& name);
    virtual void CreateFonts(IReportText& dc);
    virtual StringId GetTitleId() const = 0;
    // Each selects its font and answers the one selected before.
    virtual FontRole SelectNormalFont(IReportText& dc);
    virtual FontRole SelectBoldFont(IReportText& dc);
    virtual FontRole SelectUnderlineFont(IReportText& dc);
    virtual FontRole SelectTitleFont(IReportText& dc);
    virtual FontRole SelectBoldUnderlineFont(IReportText& dc);
    virtual FontRole SelectBoldItalicFont(IReportText& dc);

    // --- drawing ------------------------------------------------------------------------------
    // The screen's counterpart of BeginPrinting; the caller sets the body.
    bool BeginDisplay(IReportCanvas& dc);
    // `test` becomes the current test, read whole, with its cable, the cable type's text and
    // the frequency range.
    void LoadTest(const CTestRecord& test);
    // The test's verdict, then three columns: labels and date, cable, NVP and tester, cable
    // type, frequency range and operator.
    void DrawTestBlock(IReportCanvas& dc);
    // The job and its company on the left, the report's date on the right, five bold lines;
    // the body is then indented by a twentieth of its width on both sides.
    void DrawJobBlock(IReportCanvas& dc);
    // The current job's name and its customer's name, right-trimmed; empty when missing.
    void LoadCompanyName(std::string& job, std::string& company);

    // --- header and footer (ReportHeaderFooter.cpp) -----------------------------------------------
    // Each page, before anything else: the two bands at the top and the bottom of the
    // printable area (not of the body), one line of the normal font high, and the six parts
    // expanded for this page.
    void PrepareHeaderFooter(IReportText& dc);
    // The six parts from the settings' choices and custom texts.
    void ExpandHeaderFooter();
    // What one part shows: the company, its custom text, the page number, the date, the date
    // and time, or the logo, by the choice's display text; any other choice (none, or a text
    // of another language) leaves the part as it was.
    void ExpandField(HeaderFooterPart& part, const std::string& option, const std::string& custom);
    // Draw parts 0 to 2 (3 to 5) into their band in the normal font; the body's top moves
    // down (its bottom up) by the height used, which is answered.
    int DrawHeader(IReportCanvas& dc, PrintInfo* info);
    int DrawFooter(IReportCanvas& dc, PrintInfo* info);
    // One part in a band at position 0 left, 1 centre, 2 right; answers the height it used.
    // A logo is at most a third of the page wide and at least the band high, in the middle of
    // its third, hanging from a header band's top or standing on a footer band's bottom.
    int DrawHeaderFooterPart(IReportCanvas& dc, PrintInfo* info, const IntRect& band, const HeaderFooterPart& part,
                             int position);

    // --- summaries (ReportSummary.cpp) ---------------------------------------------------------
    // Rows a test's brief block needs: the measurement codes its list holds, and one more
    // when it holds a delay.
    void CountSubTests(int* rows, int* rowsWithSkew) const;
    // The worst row of one measurement of the current test; false when it has none. `skew`
    // asks for the delay's skew row instead of its delay row.
    bool GetSubTestSummary(const std::string& code, SubTestSummary& out, bool skew);
    // The skew row of a delay sub-test's Results rows.
    void SkewSummary(const std::vector<CResultRecord>& delays, SubTestSummary& out) const;
    // Passed and failed tests of the current job's print scope by cable class, with lengths.
    void CountJobTests(JobTestCounts& counts);
    // The job summary at the body's top: five columns of counts and lengths.
    void DrawJobSummary(IReportCanvas& dc);

    // The title of the current test's fibre loss measurement, its sub-test found: the
    // autotest's, else the diagnostic test's; 0 when it has neither.
    StringId FindFiberLossSubTest();

    // --- utilities -------------------------------------------------------------------------------
    // The text of a result code: "P", "p", "F", "f" (exactly); any other gives "". `failed`
    // is set to 1 for "F" and "f", else 0.
    std::string ResultText(std::string_view code, int* failed = nullptr) const;
    void ShrinkRect(int left, int top, int right, int bottom);
    // Six columns of the body's height side by side, each `percent` of its width, each edge
    // taken from the one before.
    std::array<IntRect, 6> BodyColumns(const std::array<int, 6>& percent) const;
    // True while the body still holds `height` above its bottom; a body already run past
    // its bottom holds nothing.
    bool FitsOnPage(int height) const;
    // A point size as a logical font height: printed, 100 units an inch (254 with metres);
    // on a screen, scaled by its dots per inch, plus 4.
    int FontHeight(const IReportText& dc, int points) const;
    // The report's date and time, taken from the clock at the first call of either.
    std::string GetDateText();
    std::string GetTimeText();
    PenSpec SelectBlackPen(IReportShapes& dc) const;
    PenSpec SelectRedPen(IReportShapes& dc) const;
    Rgb GetBlackBrush() const { return m_brushBlack; }
    void SetRedText(IReportText& dc) const { dc.SetTextColor(kRed); }
    void SetBlackText(IReportText& dc) const { dc.SetTextColor(kBlack); }
    // A failed verdict or value is red in the bold italic font; anything else black in the
    // normal font.
    void SelectVerdictLook(IReportText& dc, bool failed);

    // --- table cells -----------------------------------------------------------------------------
    // A cell's text never runs into the next column: this much of a column is kept free after
    // it (an average character of the selected font).
    int CellGap(const IReportText& dc) const;
    // Side by side columns made as wide as their widest text where others have room to spare
    // (FitColumnWidths); `texts` holds each column's texts, measured in the bold font, the
    // widest a table draws in. What still does not fit wraps in DrawCell.
    void FitColumns(IReportText& dc, std::span<IntRect> columns, std::span<const std::vector<std::string>> texts);
    // A table's columns in bands one below the other (ColumnBands) where they cannot all stand
    // side by side without breaking a word of the texts that must stay whole: a heading (each
    // column's first text) and a row's name (any text of the first `repeated` columns, which
    // open every band), or every text; measured as FitColumns measures them. One band where they
    // can, fitted as FitColumns fits it, keeping those words whole where others must break.
    // Each band: the indices of its columns and their rectangles, whose tops are those of
    // `columns`.
    enum class Whole { HeadingsAndNames, EveryText };
    struct TableBand {
        std::vector<std::size_t> columns;
        std::vector<IntRect> rects;
    };
    std::vector<TableBand> BandColumns(IReportText& dc, std::span<const IntRect> columns,
                                       std::span<const std::vector<std::string>> texts, std::size_t repeated,
                                       Whole whole = Whole::HeadingsAndNames);
    // The text in the selected font from the rectangle's top, wrapped onto as many lines (a
    // line height apart) as its width less the gap needs; the lines drawn.
    int DrawCell(IReportText& dc, const IntRect& rect, std::string_view text, TextAlign align) const;
    // Fills every element with blanks to the length of the longest, in characters.
    static void PadColumn(std::vector<std::string>& column);
    // The text of the string id written in decimal in `text`; empty below 1.
    std::string LoadNumberedString(const std::string& text) const;

    // A label loaded with the report; empty for an id it did not load.
    const std::string& Label(StringId id) const;
    const ReportContext& Context() const { return m_context; }
    // The sub-test HasSubTest found last; null before.
    const WholeSubTest* SubTest() const { return m_pSubTest; }
    // Its verdict and its Results rows; empty before.
    std::string SubTestResult() const;
    const std::vector<CResultRecord>& SubTestRows() const;
    // The Results rows of the current test's first sub-test named `name` that has any;
    // null when none has.
    const std::vector<CResultRecord>* ResultsOf(const std::string& name) const;
    // The name of a measurement code, for the current test.
    std::string TestTypeNameOf(const std::string& code) const;
    std::string SubTestNameOf(const std::string& code) const;
    int Units() const { return m_context.units; }

    // --- state that the print view and the subclasses share -------------------------------------
    std::string m_strCableName;
    std::string m_strCompany;
    IntRect m_rcHeader, m_rcFooter;
    std::array<HeaderFooterPart, kHeaderFooterPartCount> m_strParts;  // in the order of kHeaderFooterFields
    std::optional<CanvasImage> m_LogoImage;  // read when printing began; its pixels are logical units
    bool m_bPrinting = true;  // false on a screen: the font rule and pagination differ
    PrintInfo* m_pInfo = nullptr;
    const PrintSettings* m_pSettings = nullptr;
    FontSpec m_fontNormal, m_fontBold, m_fontUnderline, m_fontBoldUnderline, m_fontBoldItalic, m_fontTitle;
    PenSpec m_penRed{kRed, 1};
    Rgb m_brushBlack = kBlack;
    std::string m_strDate, m_strTime;
    bool m_bDateTimeCached = false;
    IntRect m_rcBody;  // what is left of the page; y up
    std::string m_strTestKey;
    PageCursor m_page;      // where the pages of the scope's tests start and stop
    std::string m_strJobKey;  // the job whose tests print; taken by the first page
    CTestRecord m_Test{};
    WholeTest m_Whole;  // the current test with all its rows
    CCableRecord m_Cable{};
    std::string m_strCableType;
    std::string m_strFrequencyRange;
    int m_nJobIndent = 0;

    // How far a print has come, for its progress bar: the grid row the last page stopped at,
    // of how many rows.
    int RowsPassed() const { return m_page.stop; }
    int RowCount() const;
    // The name of the cable's pair k (0 to 3); empty otherwise.
    std::string GetPairName(int k) const;

protected:
    // Whether LoadTest reads the test whole; a report of the Tests rows alone needs no more.
    bool m_bReadWhole = true;
    void LoadLabels(std::span<const StringId> ids);
    // What the report reads.
    const IReportSource& Source() const { return *m_pSource; }
    // The Tests row of grid row `index` when it is printable: in the print scope and in the
    // job whose tests print.
    bool ReadScopeTest(int index, CTestRecord& test) const;
    // One page of tests of the scope in the grid's row order, from where the page starts
    // (ReportScopePage.cpp): each printable test becomes the current test and goes to
    // `drawTest` with the number drawn on the page so far; it answers false, drawing
    // nothing, when the test does not fit, and the page ends before it. Keeps the page's
    // place, and ends the print after the scope's last test.
    void DrawScopePage(const std::function<bool(int drawn)>& drawTest);

private:
    void TakeDateTime();
    // The settings' logo file read through the canvas; none when unnamed or unreadable.
    void LoadLogo(IReportPictures& dc);

    ReportContext m_context;
    std::unique_ptr<IReportSource> m_pOwnSource;  // over the document, when none was handed in
    const IReportSource* m_pSource = nullptr;
    const WholeSubTest* m_pSubTest = nullptr;
    std::map<StringId, std::string> m_labels;
};
