// The CSV export: the tests of the export scope of the current job, in KeyNo order, as one
// comma-separated file in the export's code page, or in UTF-8 where that lacks a character. A header row holds every column's title; each
// test gives one row of eleven identity cells followed by the measurement sections its cable's
// kind calls for, each section a fixed number of cells with "N/A" wherever a value is missing,
// so that every value stays under its title. Draws nothing; the sections are in
// CSVSections.cpp.
//
// Cells are valid CSV: a cell holding a comma, a double quote or a line break is quoted with
// its quotes doubled, and the text cells of the identity are always quoted.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "reports/ExportFile.h"
#include "reports/Report.h"

class IProgress;
class IReportWindows;
class UResults;

class CCSVReport : public CReport {
public:
    // Creates the file at `path`, replacing one that exists; `windows` lends the progress
    // window (none when null).
    CCSVReport(const ReportContext& context, const std::string& path, CodePage cp, IReportWindows* windows);
    ~CCSVReport() override;

    void DrawFirstPage(IReportCanvas& dc) override { DrawBody(dc); }
    void DrawBody(IReportCanvas&) override { Run(); }
    StringId GetTitleId() const override;

    // Writes the whole file under a progress window, then tells the user how it ended: the
    // closing notice or the failure. True when the file was written whole (a cancelled export
    // included).
    bool Run();

    // The pair slot of a pair text ("7,8" 0, "3,6" 1, "5,4" or "4,5" 2, "1,2" 3; 4 more at the
    // far end "FE"); -1 for any other text.
    static int GetPairIndex(std::string_view pair, std::string_view end);
    // The NEXT combinations "7,8-3,6" .. "5,4-1,2" as 0 to 5, 6 more at the far end.
    static int GetPairComboIndex(std::string_view combo, std::string_view end);
    // The twelve ordered combinations of ELFEXT, "7,8-3,6" 0 .. "1,2-5,4" 11.
    static int GetOrderedPairComboIndex(std::string_view combo);
    // "7,8" gives "78"; an empty pair or one starting with "X" or "x" gives "".
    static std::string FormatPairDigits(std::string_view pair);

private:
    // One usable Results row of a section: Result and ColData0 to ColData4, right-trimmed.
    struct ResultsRow {
        std::string result;
        std::array<std::string, 5> data;
    };
    // A collected group: the result and limit cells and the cells of each pair slot (one or
    // three cells a slot).
    struct PairGroup {
        std::string result;
        std::string limit;
        bool hasLimit = false;
        std::array<std::vector<std::string>, 12> slotCells;
    };

    // A text of the program in the user's language.
    std::string S(StringId id) const;

    // The header and a row for each test of the scope, or only for the first `most` of them
    // (-1: all, asking about a cancel after each); the rows written.
    int WriteRows(IProgress& progress, int most);
    void WriteHeader();
    void WriteTitle(const std::string& title);
    void WriteMeasurementTitles(const std::string& name);
    void WritePairGroupTitles(const std::string& pair, const std::string& end);
    void WriteTestRow();

    // Identity cells: always quoted when not empty, "," after each.
    void WriteQuotedCell(const std::string& text);
    // A bare identity cell followed by "," (`comma`), quoted only when it must be.
    void WriteBareCell(const std::string& text, bool comma);
    // A measurement cell: "," and the text, quoted only when it must be.
    void WriteCell(const std::string& text);
    void WriteMissing(int cells);

    // The sections, chosen by the cable's kind.
    void WriteWiremap();
    void WriteNvp();
    void WriteScalarSection(const std::string& code);
    void WriteDelaySection();
    void WriteValueSection();
    void WritePairSection(const std::string& code);
    void WritePairComboSection(const std::string& code);
    void WriteFiberSection();
    void FlushPairCells(PairGroup& group, int blanks, int count);
    // A pair's three cells: the value at its frequency, the limit after its prefix, the margin.
    std::vector<std::string> PairSlotCells(const ResultsRow& r, std::string_view limitPrefix, double margin) const;

    // Calls `row` for each Results row of the current test's sub-tests named for `code`,
    // after `subTest` at the start of each such sub-test; rows whose Result is exactly "X"
    // are passed over when `skipX`. False when the section is missing (no sub-test of the test,
    // or the code not in its list).
    template <typename SubTestFn, typename RowFn>
    bool ForEachRow(const std::string& code, bool skipX, SubTestFn subTest, RowFn row);

    CExportFile m_file;
    bool m_bCancelled = false;  // the last WriteRows stopped at a cancel
    bool m_bTitleWritten = false;  // the header's next title follows one
    IReportWindows* m_pWindows;
    std::array<bool, 4> m_bPairPresent{};
};
