/*
 * Writes the text export in one of three layouts. Run sets up progress and calls WriteReport,
 * which resets the per-pass counters and picks the single-line, brief or detailed body. When the
 * code page lacked a character, Run restarts the file in UTF-8 and writes the report again. Each
 * body writes the centred title, the job header and the optional summary, then handles each
 * in-scope test through WalkTests. WriteLine and the block writers add to m_nLines, which the
 * bodies compare with TEXT_PAGE_LINES before a form feed. Tables are columns of encoded cells that
 * LayOut pads into rows.
 */
#include "reports/TextReport.h"

#include <algorithm>
#include <memory>

#include "core/ReportSource.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "platform/TextTrim.h"
#include "reports/ShownCableType.h"
#include "seams/IReportWindows.h"
#include "seams/IUserInterface.h"

namespace {

// Put in front of the file's failure message in the error detail that Run records.
constexpr const char* kTextReportSource = "TextReport";

// The labels the text writer uses beyond the base's.
constexpr StringId kTextLabelIds[] = {ids::kReportJob,
                                      ids::kReportPrinted,
                                      ids::kReportCompany,
                                      ids::kReportTitleSingleLine,
                                      ids::kReportTitleBrief,
                                      ids::kReportTitleDetailed,
                                      ids::kReportResult,
                                      ids::kCsvFrequencyRange,
                                      ids::kTableHeadingEnd,
                                      ids::kBriefHeadingPair,
                                      ids::kBriefHeadingResult,
                                      ids::kBriefHeadingValue,
                                      ids::kBriefHeadingLimit,
                                      ids::kReportHeadingMargin,
                                      ids::kPairDataHeadingTest,
                                      ids::kPairDataSpreadTo,
                                      ids::kPairDataTitle,
                                      ids::kWiremapPairText};

// The frequency tables in the order they are written: title, SubTests name, and how the
// limit and margin read. Attenuation must stay below its limit; ACR and PSACR name no
// frequency.
struct FrequencyTable {
    StringId title;
    StringId name;
    FrequencyRule rule;
};
// WriteDetailedTest writes these tables in this order, each only when the test has that SubTests
// row. The rule picks the limit sign, whether the value names its frequency, and which way the
// margin is taken.
constexpr FrequencyTable kFrequencyTables[] = {
    {ids::kTitleNext, ids::kSubTestNext, {"> ", true, false}},
    {ids::kTitleReturnLoss, ids::kSubTestReturnLoss, {"> ", true, false}},
    {ids::kTitleAttenuation, ids::kSubTestAttenuation, {"< ", true, true}},
    {ids::kTitleAcr, ids::kSubTestAcr, {">= ", false, false}},
    {ids::kTitleElfext, ids::kSubTestElfext, {"> ", true, false}},
    {ids::kSectionH, ids::kSubTestH, {"> ", true, false}},
    {ids::kTitlePsAcr, ids::kSubTestPsAcr, {">= ", false, false}},
    {ids::kTitlePsFext, ids::kSubTestPsFext, {">= ", true, false}},
    {ids::kTitlePsNext, ids::kSubTestPsNext, {"> ", true, false}},
};

// The single-line body's column headings, From first.
constexpr StringId kSingleLineHeadings[] = {ids::kReportEnd,   ids::kReportResult,   ids::kReportDate,
                                            ids::kReportCable, ids::kReportStandard, ids::kCsvFrequencyRange};
// Six: the number of cells AddSingleLineRow fills per test, and the number of columns in
// m_columns.
constexpr std::size_t kSingleLineColumns = std::size(kSingleLineHeadings);

// The job summary's column headings, by group.
constexpr StringId kSummaryHeadings[kGroupCount] = {ids::kSummaryAllTests, ids::kSummaryTwistedPair, ids::kSummaryCoax,
                                                    ids::kSummaryFiber, ids::kUnknownCableType};

// Drops only trailing blanks, so leading spaces of a From name stay.
std::string RightTrimmed(const std::string& text)
{
    return std::string(Trim(text, TrimEnd::Right));
}

}  // namespace

// Run checks m_file.ok() before writing anything, so a path that could not be created skips
// straight to Close.
CTextReport::CTextReport(const ReportContext& context, const std::string& path, CodePage cp,
                         const TextReportChoice& choice, IReportWindows* windows)
    : CReport(context), m_file(path, cp), m_pWindows(windows), m_choice(choice)
{
    // Loads the extra labels that the writers later read through Label and Text.
    LoadLabels(kTextLabelIds);
    // Only pair rows flagged for text export become pair-data lines, kept in kPairRows order. The
    // row whose code is D is the delay row that gets the spread note.
    for (const PairRowEntry& row : kPairRows)
        if (row.textExport)
            m_PairDataRows.push_back({Label(row.subTestName), Label(row.lineLabel), row.formatter, row.code == "D"});
    // Titles and names are turned into label text once here, so WriteFrequencySection works with
    // plain strings.
    for (const FrequencyTable& table : kFrequencyTables)
        m_FrequencySections.push_back({Label(table.title), Label(table.name), table.rule});
}

CTextReport::~CTextReport() = default;

StringId CTextReport::GetTitleId() const
{
    return ids::kReportTitleExport;
}

bool CTextReport::Run()
{
    if (m_file.ok()) {
        std::unique_ptr<IProgress> window = m_pWindows ? m_pWindows->MakeProgress(ids::kExportCaption) : nullptr;
        CNoProgress none;
        // m_pProgress may point at a local here, which is why it is cleared before the block ends.
        // WalkTests reads it for each test.
        m_pProgress = window ? window.get() : &none;
        // The first pass writes every test in scope (-1) and may be cancelled. Its count of
        // written tests can bound the second pass.
        const int written = WriteReport(-1);
        // A character the code page lacks: the same report again, in UTF-8, even after a cancel.
        if (m_file.NeedsUnicode()) {
            m_file.RestartInUnicode();
            // After a cancel, the UTF-8 pass stops at the same count. For example, cancelled after
            // 12 of 40 tests, it writes 12 and asks about no cancel because its limit is not -1.
            // Otherwise it writes all tests again.
            WriteReport(m_bCancelled ? written : -1);
        }
        m_pProgress = nullptr;
    }
    // Close runs even when the file never opened. Its status alone decides between the failure
    // report and the done notice, so a cancelled export that closes cleanly still gets the done
    // notice.
    const Status failure = m_file.Close();
    IProgramServices& program = Context().program;
    if (!failure.ok()) {
        // The detail keeps the raw message tagged with kTextReportSource; the box the user sees
        // wraps FailureText into the export-failed string.
        program.Errors().AddDetail(ids::kExportWriteFailed, std::string(kTextReportSource) + " " + failure.message());
        program.Errors().Report(mb::kIconStop,
                                FormatInserts(program.String(ids::kExportWriteFailed), {FailureText(program, failure)}));
        return false;
    }
    ShowMessage(program.UserInterface(), program.String(ids::kExportDone), mb::kIconInformation);
    return true;
}

int CTextReport::WriteReport(int most)
{
    // Every counter goes back to its start, so the UTF-8 rewrite inherits no page position, limit
    // or cancel from the first pass.
    m_nLines = 0;
    m_nMostTests = most;
    m_nTestsWritten = 0;
    m_bCancelled = false;
    switch (m_choice.kind) {
    case ReportKind::Brief:
        WriteBriefReport();
        break;
    case ReportKind::Detailed:
        WriteDetailedReport();
        break;
    case ReportKind::SingleLine:
        WriteSingleLineReport();
        break;
    }
    // Run uses this as the limit for the rewrite after a cancel.
    return m_nTestsWritten;
}

// --- the file and its pages ---------------------------------------------------------------------------

std::size_t CTextReport::WriteText(const std::string& bytes)
{
    // Once the file has failed, nothing more is encoded or written. The callers shown ignore the
    // returned 0 and carry on.
    if (!m_file.ok()) return 0;
    m_file.WriteEncoded(bytes);
    return m_file.ok() ? bytes.size() : 0;
}

// The one writer that counts its own line. Raw WriteText calls elsewhere count nothing unless the
// caller adds to m_nLines.
void CTextReport::WriteLine(const std::string& bytes)
{
    WriteText(bytes);
    WriteText(m_strLineBreak);
    ++m_nLines;
}

// The form feed goes out with no line break and restarts the count at zero. Every call shown comes
// once m_nLines has reached TEXT_PAGE_LINES.
void CTextReport::NewPage()
{
    WriteText(m_strFormFeed);
    m_nLines = 0;
}

int CTextReport::GetSeparatorWidth() const
{
    // A one-character separator is taken as a tab eight columns wide; a longer one counts its
    // bytes, so the default four blanks give 4.
    return m_strSeparator.size() == 1 ? 8 : static_cast<int>(m_strSeparator.size());
}

void CTextReport::PadColumnToWidest(std::vector<std::string>& column) const
{
    int widest = 0;
    for (const std::string& cell : column) widest = std::max(widest, m_file.Columns(cell));
    // widest is the largest width, so the padding is never negative: cells of 3 and 7 columns both
    // end 7 wide.
    for (std::string& cell : column) cell.append(static_cast<std::size_t>(widest - m_file.Columns(cell)), ' ');
}

int CTextReport::Width(const std::string& encoded) const
{
    return m_file.Columns(encoded);
}

std::vector<std::string> CTextReport::LayOut(Columns& columns, bool trailing) const
{
    std::vector<std::string> rows;
    for (std::vector<std::string>& column : columns) {
        PadColumnToWidest(column);
        // The row count is that of the longest column. Past a shorter column's last cell, that
        // column adds only the separator before it.
        rows.resize(std::max(rows.size(), column.size()));
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (c > 0) rows[r] += m_strSeparator;
            if (r < columns[c].size()) rows[r] += columns[c][r];
        }
    // One more separator after the last column, for the callers that pass true.
    if (trailing)
        for (std::string& row : rows) row += m_strSeparator;
    return rows;
}

void CTextReport::WriteCentredBlock(const std::string& bytes)
{
    // Integer halving of the spare width: a 20-column text gets 27 blanks, and one wider than 74
    // gets none.
    const int pad = (TEXT_LINE_WIDTH - Width(bytes)) / 2;
    WriteText(m_strLineBreak);
    WriteText(std::string(static_cast<std::size_t>(std::max(pad, 0)), ' ') + bytes);
    WriteText(m_strLineBreak);
    WriteText(m_strLineBreak);
    // Three line breaks make three counted lines; the text sits on the middle one.
    m_nLines += 3;
}

std::vector<CResultRecord> CTextReport::SubTestResults()
{
    return SubTestRows();
}

// --- the blocks every report type shares -------------------------------------------------------------

void CTextReport::WriteTitle(StringId id)
{
    WriteCentredBlock(Text(id));
}

void CTextReport::WriteJobHeader()
{
    std::string job, company;
    LoadCompanyName(job, company);
    // Labels come encoded from Text, and the job name and date are encoded separately, so Width
    // counts the columns the file shows.
    const std::string left = Text(ids::kReportJob) + " " + m_file.Encode(job);
    const std::string right = Text(ids::kReportPrinted) + " " + m_file.Encode(GetDateText());
    WriteText(left);
    // Separator-wide pieces first: a tab stands for eight columns.
    int gap = TEXT_LINE_WIDTH - Width(left) - Width(right);
    // With the four-blank separator and a gap of 24, five separators leave 4 and four blanks close
    // it; a tab separator writes two tabs and eight blanks. A negative gap writes nothing, so
    // right follows left directly.
    for (; gap > GetSeparatorWidth(); gap -= GetSeparatorWidth()) WriteText(m_strSeparator);
    if (gap > 0) WriteText(std::string(static_cast<std::size_t>(gap), ' '));
    WriteLine(right);
    WriteLine(Text(ids::kReportCompany) + " " + m_file.Encode(company));
}

void CTextReport::WriteJobSummary()
{
    WriteText(m_strLineBreak);
    WriteText(Text(ids::kSummaryTitle) + ":");
    WriteText(m_strLineBreak);
    WriteText(m_strLineBreak);
    // The title and its blank lines go out as raw breaks, so their three lines are counted here.
    m_nLines += 3;

    JobTestCounts counts;
    CountJobTests(counts);
    std::string unit;
    LoadLengthUnit(unit, Units());
    // The groups whose lengths are summed; fibre lengths never are.
    const double* lengths[kGroupCount] = {nullptr, &counts.lengthT, &counts.lengthC, nullptr, &counts.lengthU};
    // One column per group, with five cells each: heading, total, passes, fails and length.
    Columns columns(kGroupCount);
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        // Groups without a summed length get a single blank in place of the length line; the
        // others show the length rounded to one decimal, then formatted for the chosen units.
        std::string length = " ";
        if (lengths[g]) {
            FormatLength(FormatFixed(*lengths[g], 1), length, Units());
            length = Label(ids::kSummaryLength) + ": " + length + unit;
        }
        // The total is the group's passes plus its fails.
        columns[g] = {Text(kSummaryHeadings[g]), m_file.Encode(FormatInt(counts.passed[g] + counts.failed[g])),
                      m_file.Encode(Label(ids::kTestPass) + " : " + FormatInt(counts.passed[g])),
                      m_file.Encode(Label(ids::kTestFail) + " : " + FormatInt(counts.failed[g])),
                      m_file.Encode(length)};
    }
    for (const std::string& row : LayOut(columns, true)) WriteLine(row);
    if (counts.negativeLength) WriteLine(Text(ids::kSummaryNoLength));
    WriteLine("");
}

// --- the walk over the tests -------------------------------------------------------------------------

template <typename TestFn>
void CTextReport::WalkTests(TestFn test)
{
    const IReportSource& source = Source();
    // The job key is looked up once and kept for the second pass. Without a job nothing is written
    // and m_nTestsWritten stays 0.
    if (m_strJobKey.empty() && !source.JobKey(m_strJobKey)) return;
    const std::vector<std::string> keys = source.JobTestKeys();

    CNoProgress none;
    IProgress& progress = m_pProgress ? *m_pProgress : none;
    // This is both the progress range and the stop count: the scope's count on the first pass, or
    // the first pass's written count on a rewrite.
    const int total = m_nMostTests >= 0 ? m_nMostTests : source.ScopeCount();
    progress.SetRange(0, total);
    progress.SetStep(1);
    progress.SetPos(0);
    int counted = 0;
    // Keys outside the scope, or whose row cannot be read, are skipped without counting, so
    // counted is the number of tests handed to test.
    for (std::size_t i = 0; i < keys.size() && counted < total;) {
        CTestRecord row{};
        if (source.InScope(keys[i]) && source.ReadTestRow(keys[i], row)) {
            ++counted;
            progress.StepIt();
            progress.SetMessage(FormatInserts(Context().program.String(ids::kExportProgress),
                                              {FormatInt(counted), RightTrimmed(row[rec::TestFrom])}));
            test(row);
            // Set after each test, so a cancel or a failed write leaves the count of tests
            // actually written.
            m_nTestsWritten = counted;
        }
        ++i;
        // Cancel is asked only while there is more to write, and not again of tests written a
        // second time.
        if (i >= keys.size() || counted >= total || !m_file.Writing()) break;
        if (m_nMostTests < 0 && progress.CheckCancel()) {
            m_bCancelled = true;
            break;
        }
    }
}

// --- the single-line body ----------------------------------------------------------------------------

void CTextReport::WriteSingleLineReport()
{
    WriteTitle(ids::kReportTitleSingleLine);
    WriteJobHeader();
    if (m_choice.summary) WriteJobSummary();

    // The first cell of each column is its heading; AddSingleLineRow then appends one cell per
    // test.
    m_columns.assign(kSingleLineColumns, {});
    for (std::size_t c = 0; c < kSingleLineColumns; ++c) m_columns[c].push_back(Text(kSingleLineHeadings[c]));
    WalkTests([this](const CTestRecord& test) { AddSingleLineRow(test); });

    // The rows are laid out only after the walk, so each column is as wide as its widest cell over
    // all tests. The page check follows each row, so a break can fall between any two rows and the
    // heading appears once.
    for (const std::string& row : LayOut(m_columns, false)) {
        WriteLine(row);
        if (m_nLines >= TEXT_PAGE_LINES) NewPage();
    }
}

template <typename BlockFn>
void CTextReport::WriteTestBlocks(StringId title, BlockFn block)
{
    WriteTitle(title);
    WriteJobHeader();
    if (m_choice.summary) WriteJobSummary();
    WalkTests([this, &block](const CTestRecord& test) {
        // LoadTest fills the current-test state the block writers read, such as m_Test, before the
        // block runs.
        LoadTest(test);
        block();
    });
}

void CTextReport::WriteBriefReport()
{
    WriteTestBlocks(ids::kReportTitleBrief, [this] {
        WriteBriefTest();
        // The blank line between two tests is not counted: a page may run past 50 lines.
        if (m_nLines >= TEXT_PAGE_LINES)
            NewPage();
        else
            WriteText(m_strLineBreak);
    });
}

void CTextReport::WriteDetailedReport()
{
    WriteTestBlocks(ids::kReportTitleDetailed, [this] {
        WriteDetailedTest();
        if (m_nLines >= TEXT_PAGE_LINES) NewPage();
    });
}

void CTextReport::AddSingleLineRow(const CTestRecord& test)
{
    std::vector<std::string> cells(kSingleLineColumns);
    cells[0] = RightTrimmed(test[rec::TestFrom]);
    cells[1] = ResultText(test[rec::TestResult]);

    // An empty status, or one starting with E, leaves the date, cable, standard and
    // frequency-range cells empty; only From and the result are shown.
    std::string status(Trim(test[rec::TestStatus]));
    if (!status.empty() && status.front() != 'E') {
        cells[2] = test[rec::TestDate];
        FormatShortDate(cells[2]);
        CCableRecord cable{};
        // An empty key names no cable: it never stands for the table's first row.
        const std::string cableKey = RightTrimmed(test[rec::TestCableKey]);
        if (!cableKey.empty() && Source().ReadCable(cableKey, cable)) {
            // As the printed reports find it: by name, else by the number the text holds.
            const CCableType type = ShownCableType(Context().cableTypes, cable[rec::CabType], true, Context().program);
            cells[3] = type.m_strName;
            cells[4] = type.m_strText3;
            cells[5] = type.m_strText4;
        }
    }
    // Cells are encoded here because LayOut measures bytes in the file's code page.
    for (std::size_t c = 0; c < kSingleLineColumns; ++c) m_columns[c].push_back(m_file.Encode(cells[c]));
}
