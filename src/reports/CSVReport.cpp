/*
 * Writes the job's in-scope tests to a CSV file: one header line of column titles, then one line
 * per test with its result cells grouped by measurement. Run drives the export; WriteRows walks
 * the job's test keys, loads each row, writes the header before the first row and flushes after
 * each. When the chosen code page cannot hold a character, the same rows are written again in
 * UTF-8. Cells either carry their comma after them (WriteQuotedCell, WriteBareCell with `comma`)
 * or before them (WriteCell, WriteMissing). That is how a row's leading cells meet the measurement
 * sections without an empty cell between.
 */
#include "reports/CSVReport.h"

#include <memory>

#include "core/ReportSource.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "database/Verdict.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "reports/TesterLabel.h"
#include "seams/IReportWindows.h"
#include "seams/IUserInterface.h"

namespace {

// Put before the close failure's message in the error list's detail line.
constexpr const char* kCsvReportSource = "CSVReport";
// Every line, header and row alike, ends with CR LF.
constexpr const char* kLineEnd = "\r\n";
constexpr StringId kPropagationDelay = 6;  // the delay group's title
constexpr StringId kFiberTitle = 563;      // the wiremap result's fibre title

// The pair columns under the near and far ends, and their variants.
constexpr const char* kPairsP1[] = {"Pr 78/Pr Cx", "Pr 36", "Pr 54", "Pr 12"};
// Differs from kPairsP1 only in its first column.
constexpr const char* kPairsP2[] = {"Pr 78", "Pr 36", "Pr 54", "Pr 12"};
constexpr const char* kCombosK1[] = {"78-36", "78-54", "78-12", "36-54", "36-12", "54-12"};
// The six combinations of kCombosK1, each in both orders.
constexpr const char* kCombosK2[] = {"78-36", "78-54", "78-12", "36-78", "36-54", "36-12",
                                     "54-78", "54-36", "54-12", "12-78", "12-36", "12-54"};

bool NeedsQuotes(std::string_view text)
{
    // A cell holding a comma, a quote or a line break must be quoted to stay one cell.
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string Quoted(std::string_view text)
{
    // Quotes inside are doubled: a"b becomes "a""b".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// `windows` may be null; Run then reports progress to a CNoProgress instead of a window.
CCSVReport::CCSVReport(const ReportContext& context, const std::string& path, CodePage cp, IReportWindows* windows)
    : CReport(context), m_file(path, cp), m_pWindows(windows)
{
}

CCSVReport::~CCSVReport() = default;

std::string CCSVReport::S(StringId id) const
{
    return Context().program.String(id);
}

StringId CCSVReport::GetTitleId() const
{
    return ids::kReportTitleExport;
}

bool CCSVReport::Run()
{
    const IReportSource& source = Source();
    // The export runs only while no job key is held yet, the source supplies one and the file
    // opened.
    if (m_strJobKey.empty() && source.JobKey(m_strJobKey) && m_file.ok()) {
        std::unique_ptr<IProgress> window = m_pWindows ? m_pWindows->MakeProgress(ids::kExportCaption) : nullptr;
        CNoProgress none;
        IProgress& progress = window ? *window : none;
        // -1 asks for every test in scope, with cancel checks between rows.
        const int written = WriteRows(progress, -1);
        // A character the code page lacks: the same rows again, in UTF-8, even after a cancel.
        if (m_file.NeedsUnicode()) {
            m_file.RestartInUnicode();
            // After a cancel the UTF-8 pass rewrites exactly the rows already written: with 3 of 5
            // done, `most` is 3.
            WriteRows(progress, m_bCancelled ? written : -1);
        }
    }
    // The file is closed on every path, even when nothing was written, and its status alone
    // decides the result and the message shown.
    const Status closed = m_file.Close();
    if (!closed.ok()) {
        Context().program.Errors().AddDetail(ids::kExportWriteFailed, std::string(kCsvReportSource) + " " + closed.message());
        Context().program.Errors().Report(
            mb::kIconStop, FormatInserts(S(ids::kExportWriteFailed), {FailureText(Context().program, closed)}));
        return false;
    }
    ShowMessage(Context().program.UserInterface(), S(ids::kExportDone), mb::kIconInformation);
    return true;
}

int CCSVReport::WriteRows(IProgress& progress, int most)
{
    const IReportSource& source = Source();
    // A `most` of 0 or less writes nothing, since the loop stops before reading a row.
    const int count = most >= 0 ? most : source.ScopeCount();
    int remaining = count;
    progress.SetRange(0, count);
    progress.SetStep(1);
    progress.SetPos(0);
    bool written = false;
    // Cleared on each pass, so Run sees only the latest pass's cancel.
    m_bCancelled = false;
    for (const std::string& key : source.JobTestKeys()) {
        if (remaining <= 0) break;
        CTestRecord row{};
        // Keys out of scope, or whose row cannot be read, use none of the count.
        if (source.InScope(key) && source.ReadTestRow(key, row)) {
            --remaining;
            progress.StepIt();
            progress.SetMessage(
                FormatInserts(S(ids::kExportProgress), {FormatInt(count - remaining), row[rec::TestFrom]}));
            LoadTest(row);
            // The header is written only once a row is found, so an empty scope leaves an empty
            // file.
            if (!written) WriteHeader();
            written = true;
            WriteTestRow();
            // Flushed per row, so a failed write shows in Writing() before the next row.
            m_file.Flush();
        }
        if (!m_file.Writing() || remaining <= 0) break;
        // Rows written again after a cancel are not asked about a second time.
        if (most < 0 && progress.CheckCancel()) {
            m_bCancelled = true;
            break;
        }
    }
    // The number of rows written, which Run hands to the second pass after a cancel.
    return count - remaining;
}

// --- cells -------------------------------------------------------------------------------------------

void CCSVReport::WriteTitle(const std::string& title)
{
    // The commas stand between the titles, so the header has as many cells as a full row.
    if (m_bTitleWritten) m_file.Write(",");
    // Reset by WriteHeader; every title but the first gets a comma before it.
    m_bTitleWritten = true;
    m_file.Write(NeedsQuotes(title) ? Quoted(title) : title);
}

void CCSVReport::WriteQuotedCell(const std::string& text)
{
    // Empty text leaves an empty cell; other text is always quoted.
    if (!text.empty()) m_file.Write(Quoted(text));
    m_file.Write(",");
}

void CCSVReport::WriteBareCell(const std::string& text, bool comma)
{
    // Quoted only when NeedsQuotes finds a separator in the text.
    m_file.Write(NeedsQuotes(text) ? Quoted(text) : text);
    if (comma) m_file.Write(",");
}

void CCSVReport::WriteCell(const std::string& text)
{
    // The comma comes first: these cells follow a cell written without its own comma.
    m_file.Write(",");
    WriteBareCell(text, false);
}

void CCSVReport::WriteMissing(int cells)
{
    // One N/A cell per count; zero or less writes nothing.
    for (int i = 0; i < cells; ++i) WriteCell(Label(ids::kNotAvailable));
}

// --- the header ------------------------------------------------------------------------------------

void CCSVReport::WriteHeader()
{
    // So the header's first title has no comma before it.
    m_bTitleWritten = false;
    const std::string result = " " + S(ids::kColFiberResult);
    const std::string nearEnd = S(ids::kNearEnd), farEnd = S(ids::kFarEnd);
    for (StringId id : {ids::kColFiberResult, ids::kCsvFrom, ids::kGridHeaderTo, ids::kGridHeaderDate, ids::kGridHeaderTime})
        WriteTitle(S(id));
    // The printed label stands before the operator's name ("Operator: "); a title has no colon.
    std::string operatorTitle = S(ids::kReportOperator);
    while (!operatorTitle.empty() && (operatorTitle.back() == ' ' || operatorTitle.back() == ':')) operatorTitle.pop_back();
    // Trailing blanks and colons are stripped: "Operator: " becomes "Operator".
    WriteTitle(operatorTitle);
    WriteTitle(S(ids::kCsvCompany));
    for (StringId id : {ids::kReportContractor, ids::kReportCable, ids::kReportStandard, ids::kCsvFrequencyRange})
        WriteTitle(S(id));

    const std::string wiremap = S(ids::kSubTestWiremap);
    WriteTitle(wiremap + "/" + S(kFiberTitle) + result);
    WriteTitle(wiremap + " " + nearEnd + "/" + S(ids::kColFiberName));
    WriteTitle(wiremap + " " + farEnd + "/" + S(ids::kColFiberResult));

    // The NVP and length columns stand over the fibre cells too, so carry their titles.
    const std::string fibreTitles[4] = {S(ids::kColFiberLoss), S(ids::kColFiberLimit), S(ids::kColFiberMargin),
                                        S(ids::kColFiberType)};
    // Each NVP title also names the fibre column that uses the same cell, pairing kPairsP1 with
    // fibreTitles by index.
    for (int p = 0; p < 4; ++p) WriteTitle(S(ids::kReportNvp) + " " + kPairsP1[p] + "/" + fibreTitles[p]);
    WriteTitle(S(ids::kSubTestLength) + result + "/" + S(ids::kColFiberName));
    WriteTitle(S(ids::kCsvLimit) + "/" + S(ids::kColFiberResult));
    for (int p = 0; p < 4; ++p) WriteTitle(std::string(kPairsP1[p]) + "/" + fibreTitles[p]);

    WriteMeasurementTitles(S(kPropagationDelay));
    WriteTitle(S(ids::kSubTestDelay) + result);
    for (StringId id : {ids::kCsvLimit, ids::kCsvSkewHigh, ids::kCsvSkewLow, ids::kCsvValue}) WriteTitle(S(id));
    WriteMeasurementTitles(S(ids::kSubTestImpedance));
    WriteMeasurementTitles(S(ids::kSubTestResistance));
    WriteMeasurementTitles(S(ids::kSubTestCapacitance));
    WriteTitle(S(ids::kSubTestH) + result);
    WriteTitle(S(ids::kCsvValue));

    // One result title, then value, limit and margin for each end and each pair: return loss gives
    // 1 + 2 × 4 × 3 = 25 titles.
    auto pairGroups = [this](StringId name, std::span<const char* const> pairs, std::vector<std::string> ends) {
        WriteTitle(S(name) + " " + S(ids::kColFiberResult));
        for (const std::string& end : ends)
            for (const char* pair : pairs) WritePairGroupTitles(pair, end);
    };
    pairGroups(ids::kSubTestReturnLoss, kPairsP1, {nearEnd, farEnd});
    pairGroups(ids::kSubTestAttenuation, kPairsP1, {""});
    pairGroups(ids::kSubTestAcr, kPairsP2, {nearEnd, farEnd});
    pairGroups(ids::kSubTestPsAcr, kPairsP2, {nearEnd, farEnd});
    pairGroups(ids::kSubTestNext, kCombosK1, {nearEnd, farEnd});
    pairGroups(ids::kSubTestPsNext, kPairsP2, {nearEnd, farEnd});
    // An empty end drops the end from the title, giving "78-36 Value"; this group has 1 + 12 × 3 =
    // 37 titles.
    pairGroups(ids::kSubTestElfext, kCombosK2, {""});
    pairGroups(ids::kSubTestPsFext, kPairsP2, {""});
    // One line end closes the header, after the last title and with no comma.
    m_file.Write(kLineEnd);
}

void CCSVReport::WriteMeasurementTitles(const std::string& name)
{
    WriteTitle(name + " " + S(ids::kColFiberResult));
    WriteTitle(S(ids::kCsvLimit));
    // Six titles per measurement: its result, its limit and one per pair of kPairsP1.
    for (const char* pair : kPairsP1) WriteTitle(pair);
}

void CCSVReport::WritePairGroupTitles(const std::string& pair, const std::string& end)
{
    // "Pr 36" at a near end whose label reads "Near" gives titles like "Pr 36 Near Value".
    const std::string front = end.empty() ? pair + " " : pair + " " + end + " ";
    for (StringId id : {ids::kCsvValue, ids::kCsvLimit, ids::kColFiberMargin}) WriteTitle(front + S(id));
}

// --- a test's row -----------------------------------------------------------------------------------

void CCSVReport::WriteTestRow()
{
    // LoadTest has read the row and its cable; a cable not found left the record empty.
    const CTestRecord& t = m_Test;
    WriteQuotedCell(VerdictLetterOf(t[rec::TestResult]));
    WriteQuotedCell(t[rec::TestFrom]);
    WriteQuotedCell(t[rec::TestTo]);
    // Date and time are written bare and quoted only when they hold a separator.
    WriteBareCell(t[rec::TestDate], true);
    WriteBareCell(t[rec::TestTime], true);
    WriteQuotedCell(t[rec::TestOperator]);
    WriteQuotedCell(t[rec::TestCompany]);
    WriteQuotedCell(TesterLabel(t, S(ids::kNotAvailable)));
    WriteQuotedCell(m_strCableName);
    WriteQuotedCell(m_strCableType);
    // No trailing comma: the cells that follow carry their comma in front.
    WriteBareCell(m_strFrequencyRange, false);

    // Cleared for each test, so the pairs of the previous test's cable never carry over.
    m_bPairPresent = {};
    const std::string& subType = m_Cable[rec::CabSubType];
    // Subtype C marks only the first slot; other subtypes mark the slot of each cable pair A to D,
    // skipping any pair GetPairIndex answers with a negative slot.
    if (subType == "C") {
        m_bPairPresent[0] = true;
    } else {
        for (std::size_t p = rec::CabPairA; p <= rec::CabPairD; ++p)
            if (int slot = GetPairIndex(m_Cable[p], ""); slot >= 0) m_bPairPresent[static_cast<std::size_t>(slot)] = true;
    }

    // T and C share these sections; only T adds the pair and crosstalk sections below.
    if (subType == "T" || subType == "C") {
        WriteWiremap();
        WriteNvp();
        WriteScalarSection("L");
        WriteDelaySection();
        WriteScalarSection("IM");
        WriteScalarSection("R");
        WriteScalarSection("C");
        WriteValueSection();
        WritePairSection("RL");
        WritePairSection("T");
    }
    if (subType == "T") {
        WritePairSection("AC");
        WritePairSection("PA");
        WritePairComboSection("N");
        WritePairSection("PN");
        WritePairComboSection("FE");
        WritePairSection("PF");
    }
    // Any subtype other than T, C or F gets just the leading cells before its line end.
    if (subType == "F") WriteFiberSection();
    m_file.Write(kLineEnd);
}
