// The text export: the tests of the export scope of the current job, in KeyNo order, as a
// plain-text report for a line printer: a centred title, the job header, the job summary when
// asked for, then the report's body. Lines end with CR LF; pages of 50 counted lines are
// broken by a form feed written alone, and only where a body says so, never inside a block.
// Draws nothing.
//
// Every text is converted to the export's code page before it is measured, so that widths,
// centring and padding count the file's bytes. A character the code page cannot hold is
// written as "?" and counted in one warning at the end.
#pragma once
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "reports/ExportFile.h"
#include "reports/Report.h"

class IReportWindows;

// Report types; any other value writes the single-line report.
enum TextReportType : int { kTextSingleLine = 0, kTextBrief = 1, kTextDetailed = 2 };

class CTextReport : public CReport {
public:
    static constexpr int TEXT_LINE_WIDTH = 74;
    static constexpr int TEXT_PAGE_LINES = 50;

    // Creates the file at `path`, replacing one that exists; `windows` lends the progress
    // window (none when null).
    CTextReport(const ReportContext& context, const std::string& path, CodePage cp, int type, bool summary,
                IReportWindows* windows);
    ~CTextReport() override;

    void DrawFirstPage(IReportCanvas& dc) override { DrawBody(dc); }
    void DrawBody(IReportCanvas&) override { Run(); }
    StringId GetTitleId() const override;

    // Writes the whole file, then tells the user how it ended: the closing notice and a
    // warning counting the characters written as "?", or the failure. True when the file was
    // written whole (a cancelled export included).
    bool Run();
    // Whether Run can write this type's body yet.
    static bool IsTypeBuilt(int type);

    // The text, already in the file's code page, as it is; the bytes taken, 0 once the file
    // has failed.
    std::size_t WriteText(const std::string& bytes);
    void NewPage();
    void WriteTitle(StringId id);
    void WriteJobHeader();
    void WriteJobSummary();
    int GetSeparatorWidth() const;

    // Pads every cell with blanks to the length of the column's longest, in bytes.
    static void PadColumnBytes(std::vector<std::string>& column);

    int m_nLines = 0;
    std::string m_strSeparator = "    ";
    std::string m_strFormFeed = "\f";

private:
    // One cell in each of the six columns from the Tests table's current row.
    void AddSingleLineRow();
    void WriteSingleLineRow(std::size_t row);
    void WriteSingleLineReport();
    // The tests of the scope in KeyNo order under a progress window; `test` is called with
    // the Tests table on each. Stops at a cancel or a failed write.
    template <typename TestFn>
    void WalkTests(TestFn test);

    // A label in the file's code page.
    std::string Text(StringId id) { return m_file.Encode(Label(id)); }
    void WriteLine(const std::string& bytes);

    CExportFile m_file;
    IReportWindows* m_pWindows;
    int m_nType;
    bool m_bSummary;
    std::string m_strJobKey;
    std::string m_strLineBreak = "\r\n";
    std::vector<std::vector<std::string>> m_columns;  // the single-line body's cells, in bytes
};
