// The text export: the tests of the export scope of the current job, in KeyNo order, as a
// plain-text report for a line printer: a centred title, the job header, the job summary when
// asked for, then the report's body. Lines end with CR LF; pages of 50 counted lines are
// broken by a form feed written alone, and only where a body says so, never inside a block.
// Draws nothing.
//
// Every text is converted to the export's encoding before it is measured, so that widths,
// centring and padding count the columns the file's text takes: its bytes in the code page,
// or, where the code page lacks a character and the report is written again in UTF-8, the
// width of each character (two for a wide one).
#pragma once
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "reports/ExportFile.h"
#include "reports/PairRowFormatters.h"
#include "reports/Report.h"
#include "seams/ReportKind.h"

class IProgress;
class IReportWindows;

// A line of the detailed report's pair-data table: the SubTests name whose Results rows it
// shows, its label and the formatter of each row; the delay line also gets its spread note.
struct PairDataRowSpec {
    std::string name;
    std::string label;
    PairRowFormatter formatter;
    bool delay;
};

// How a frequency table writes its limit and margin: the limit's sign, whether a value names
// the frequency it was measured at, and whether the value must stay below the limit.
struct FrequencyRule {
    const char* limitPrefix;
    bool atFrequency;
    bool belowLimit;
};

// A frequency table of the detailed report: its title, the SubTests name whose rows it lists
// and how it writes them.
struct FrequencySectionSpec {
    std::string title;
    std::string name;
    FrequencyRule rule;
};

class CTextReport : public CReport {
public:
    static constexpr int TEXT_LINE_WIDTH = 74;
    static constexpr int TEXT_PAGE_LINES = 50;
    // Cells by column, each column top to bottom, as LayOut lines them up.
    using Columns = std::vector<std::vector<std::string>>;

    // Creates the file at `path`, replacing one that exists; `windows` lends the progress
    // window (none when null).
    CTextReport(const ReportContext& context, const std::string& path, CodePage cp, const TextReportChoice& choice,
                IReportWindows* windows);
    ~CTextReport() override;

    void DrawFirstPage(IReportCanvas& dc) override { DrawBody(dc); }
    void DrawBody(IReportCanvas&) override { Run(); }
    StringId GetTitleId() const override;

    // Writes the whole file, then tells the user how it ended: the closing notice or the
    // failure. True when the file was written whole (a cancelled export included).
    bool Run();

    // The text, already in the file's code page, as it is; the bytes taken, 0 once the file
    // has failed.
    std::size_t WriteText(const std::string& bytes);
    void NewPage();
    void WriteTitle(StringId id);
    void WriteJobHeader();
    void WriteJobSummary();
    int GetSeparatorWidth() const;

    // Pads every cell with blanks to the width of the column's widest, in the file's columns.
    void PadColumnToWidest(std::vector<std::string>& column) const;
    // The columns an encoded text takes in the file.
    int Width(const std::string& encoded) const;

    // --- the brief body (TextReportBrief.cpp) ------------------------------------------------------
    // The current test's block: the test block, its summary table, and the rule below it.
    void WriteBriefTest();
    // The verdict centred, then from, date, cable, NVP, cable type and frequency range.
    void WriteTestBlock();
    // The label and the verdict of the SubTests row the table stands on.
    void WriteSectionTitle(const std::string& label);
    // One summary row for a measurement code; nothing when the test has none of it.
    void AddBriefRow(const char* code, const std::string& unit, Columns& columns);
    // The fibre event table of the SubTests row the table stands on, its events last first.
    void WriteFiberSummarySection();

    // --- the detailed body (TextReportDetailed.cpp) --------------------------------------------------
    void WriteDetailedTest();
    void WriteWiremapSection();
    void WritePairDataSection();
    void WriteFiberTestSection();
    void WriteFrequencySection(const FrequencySectionSpec& section);
    // One pair-data line in `row` (label, pairs A to D, limit, verdict) and the spread of its
    // pair values; false when the test has no such sub-test with Results rows.
    bool AddPairDataRow(const PairDataRowSpec& spec, std::string& spread, std::vector<std::string>& row);

    int m_nLines = 0;
    std::string m_strSeparator = "    ";
    std::string m_strFormFeed = "\f";
    std::vector<PairDataRowSpec> m_PairDataRows;
    std::vector<FrequencySectionSpec> m_FrequencySections;

private:
    // The title, the job header, the summary when asked for and the body, for every test of
    // the scope or only the first `most` (-1: all, asking about a cancel after each); the
    // tests written.
    int WriteReport(int most);
    // One cell in each of the six columns from the test's row.
    void AddSingleLineRow(const CTestRecord& test);
    void WriteSingleLineReport();
    void WriteBriefReport();
    void WriteDetailedReport();
    // The title, the job header and the summary when asked for, then each test's block.
    template <typename BlockFn>
    void WriteTestBlocks(StringId title, BlockFn block);
    // The tests of the scope in KeyNo order under a progress window; `test` is called with
    // each one's row. Stops at a cancel or a failed write.
    template <typename TestFn>
    void WalkTests(TestFn test);

    // A label in the file's code page.
    std::string Text(StringId id) { return m_file.Encode(Label(id)); }
    // Any other text of the program in the file's code page.
    std::string Encoded(const std::string& utf8) { return m_file.Encode(utf8); }
    void WriteLine(const std::string& bytes);
    // Line break, the text centred in the line, line break, line break: three counted lines.
    void WriteCentredBlock(const std::string& bytes);
    // Columns of cells in the file's bytes, each padded to its longest cell, as rows: the
    // cells joined by the separator, and one more after the last cell when `trailing`.
    std::vector<std::string> LayOut(Columns& columns, bool trailing) const;
    // The Results rows of the SubTests row the table stands on, read whole.
    std::vector<CResultRecord> SubTestResults();

    CExportFile m_file;
    IReportWindows* m_pWindows;
    IProgress* m_pProgress = nullptr;  // while Run writes
    int m_nMostTests = -1;             // the tests WriteReport writes at most; -1 all
    int m_nTestsWritten = 0;
    bool m_bCancelled = false;         // the last WriteReport stopped at a cancel
    TextReportChoice m_choice;
    std::string m_strLineBreak = "\r\n";
    Columns m_columns;  // the single-line body's cells, in bytes
};
