// The text export's brief body, and the blocks the detailed body shares with it: the test
// block, a section's title line and the fibre event table.
#include <iterator>
#include <string_view>

#include "core/ReportSource.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "reports/Report.h"
#include "reports/TextReport.h"

namespace {

// The summary table's rows in the order they are written, each with its unit; the length's
// unit follows the user's choice of feet or metres.
struct BriefRowSpec {
    // The measurement code asked of GetSubTestSummary; it is also checked against kSweptCodes and
    // against H.
    const char* code;
    StringId unit;  // 0: none
    bool lengthUnit;
};
// A code the test lacks yields no row, so each test lists only the rows it has, in this order.
constexpr BriefRowSpec kBriefRows[] = {
    {"W", 0, false},           {"T", ids::kUnitDb, false},  {"L", 0, true},
    {"N", ids::kUnitDb, false}, {"R", ids::kUnitOhm, false}, {"IM", ids::kUnitOhm, false},
    {"RL", ids::kUnitDb, false}, {"D", ids::kUnitNs, false}, {"AC", ids::kUnitDb, false},
    {"B", ids::kUnitDb, false}, {"G", ids::kUnitDb, false},  {"C", ids::kUnitPf, false},
    {"V", ids::kUnitDb, false}, {"FE", ids::kUnitDb, false}, {"H", ids::kUnitDb, false},
    {"PA", ids::kUnitDb, false}, {"PF", ids::kUnitDb, false}, {"PN", ids::kUnitDb, false},
};


// The headings follow the order of AddBriefRow's cells. The leading 0 marks the name column, which
// gets a single blank as its heading.
constexpr StringId kBriefHeadings[] = {0, ids::kBriefHeadingResult, ids::kBriefHeadingValue, ids::kBriefHeadingPair,
                                       ids::kBriefHeadingLimit, ids::kReportHeadingMargin};

// The rule under each brief test is as wide as a text line.
constexpr int kRuleWidth = 74;

// True for the codes listed in kSweptCodes, whose value gets an "at" frequency note.
bool IsSwept(std::string_view code)
{
    for (std::string_view swept : kSweptCodes)
        if (swept == code) return true;
    return false;
}

}  // namespace

void CTextReport::WriteTestBlock()
{
    // The verdict is upper-cased and centred, taking three counted lines.
    WriteCentredBlock(Encoded(UpperText(ResultText(m_Test[rec::TestResult]))));

    std::string date = m_Test[rec::TestDate];
    FormatShortDate(date);
    const std::string& nvp = m_Test[rec::TestNVP0];
    // NVP gets a trailing c unless it equals the not-available label; for example, 69 becomes 69c.
    const std::string nvpText = nvp + (nvp == Label(ids::kNotAvailable) ? "" : "c");
    // Three columns of two cells each give two rows. With the verdict and the blank line below,
    // the block takes six counted lines.
    Columns columns = {
        {Text(ids::kReportEnd) + ": " + Encoded(m_Test[rec::TestFrom]),
         Text(ids::kReportDate) + ": " + Encoded(date)},
        {Text(ids::kReportCable) + ": " + Encoded(m_strCableName), Text(ids::kReportNvp) + " " + Encoded(nvpText)},
        {Text(ids::kReportStandard) + ": " + Encoded(m_strCableType),
         Text(ids::kReportFrequencyRange) + ": " + Encoded(m_strFrequencyRange)},
    };
    for (const std::string& row : LayOut(columns, true)) WriteLine(row);
    WriteLine("");
}

void CTextReport::WriteSectionTitle(const std::string& label)
{
    // SubTestResult gives the verdict of the SubTests row the table stands on.
    const std::string result = SubTestResult();
    WriteText(m_strLineBreak);
    WriteText(Encoded(label) + ": " + Encoded(UpperText(ResultText(result))));
    WriteText(m_strLineBreak);
    WriteText(m_strLineBreak);
    m_nLines += 3;
}

void CTextReport::WriteBriefTest()
{
    WriteTestBlock();
    // A test whose Tests field contains FI gets the event table instead of the summary table, and
    // only when its fibre sub-test exists.
    if (ContainsText(m_Test[rec::TestTests], "FI")) {
        if (HasSubTest(Label(ids::kSubTestFiber))) WriteFiberSummarySection();
    } else {
        Columns columns(std::size(kBriefHeadings));
        for (std::size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(kBriefHeadings[c] ? Text(kBriefHeadings[c]) : std::string(" "));
        std::string lengthUnit;
        LoadLengthUnit(lengthUnit, Units());
        for (const BriefRowSpec& row : kBriefRows)
            AddBriefRow(row.code, row.lengthUnit ? lengthUnit : row.unit ? Label(row.unit) : std::string(), columns);
        for (const std::string& row : LayOut(columns, false)) WriteLine(row);
    }
    // This blank line goes out raw, so the extra count after the rule makes the blank line and the
    // rule two counted lines.
    WriteText(m_strLineBreak);
    WriteLine(std::string(kRuleWidth, '-'));
    ++m_nLines;
}

void CTextReport::AddBriefRow(const char* code, const std::string& unit, Columns& columns)
{
    SubTestSummary summary;
    if (!GetSubTestSummary(code, summary, false)) return;
    std::string value = summary.value + unit;
    // A swept value reads value and unit, then the at label, the stored frequency and the MHz
    // label.
    if (IsSwept(code))
        value += " " + Label(ids::kReportAt) + " " + summary.frequency + Label(ids::kUnitMhz);
    // H is a single value: it has no limit and no margin.
    const bool single = std::string_view(code) == "H";
    const std::string cells[] = {summary.name,
                                 summary.result,
                                 value,
                                 summary.pair,
                                 single ? Label(ids::kNotAvailable) : summary.limit + unit,
                                 single ? Label(ids::kNotAvailable) : summary.margin + unit};
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(Encoded(cells[c]));
}

void CTextReport::WriteFiberSummarySection()
{
    WriteSectionTitle(Label(ids::kSummaryFiber));
    ++m_nLines;  // the title counts four lines here
    const std::vector<CResultRecord> rows = SubTestResults();
    // Without rows only the title is written, with no blank line after it.
    if (rows.empty()) return;

    const std::string& db = Label(ids::kUnitDb);
    Columns columns(6);
    // The headings are the first row's column names, taken from every second field starting at
    // ResColName0.
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(Encoded(rows.front()[rec::ResColName0 + 2 * c]));
    // The tester stores the events first to last; the table lists them last first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const CResultRecord& r = *row;
        const std::string& loss = r[rec::ResColData2];
        const std::string& limit = r[rec::ResColData3];
        // A result of X shows as not available. The margin is limit minus loss to two decimals, so
        // limit 0.75 and loss 0.30 give 0.45, and it turns negative when the loss exceeds the
        // limit.
        const std::string cells[] = {
            r[rec::ResColData0],
            r[rec::ResResult] == "X" ? Label(ids::kNotAvailable) : ResultText(r[rec::ResResult]),
            loss + db,
            limit + db,
            FormatFixed(ParseDoubleLoose(limit) - ParseDoubleLoose(loss), 2) + db,
            r[rec::ResColData4]};
        for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(Encoded(cells[c]));
    }
    for (const std::string& row : LayOut(columns, true)) WriteLine(row);
    WriteLine("");
}
