// The text export's detailed body: after the test block, the wire map as a grid of pins, the
// pair data, the fibre results and the nine frequency tables, with a page break between
// sections once the page is full.
#include <cmath>
#include <optional>

#include "core/ReportSource.h"
#include "database/CablePairs.h"
#include "database/StringHelpers.h"
#include "database/WiremapData.h"
#include "platform/Numbers.h"
#include "reports/PairDataRules.h"
#include "reports/TextReport.h"

namespace {

// A pin map's digit that is missing or not hexadecimal reaches no pin.
constexpr unsigned kTextNonHexDigit = 0;
// Bits from pin 0 through the shield bit. A group whose mask has any of them gets the | connector.
constexpr unsigned kShownPins = (1u << (kWiremapShieldBit + 1)) - 1;

// The two pairs a split-pair count 1 to 6 names, as indexes of pairs A to D.
constexpr int kSplitPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// The label of near-end pin w (0 to 8) or of far-end bit w.
std::string PinLabel(unsigned w)
{
    // Pins are shown one-based: w 0 reads 1, w 7 reads 8, and the shield bit reads S.
    return w == kWiremapShieldBit ? "S" : FormatInt(w + 1);
}

std::string OrBlank(std::string text)
{
    // Keeps a cell from being empty, so a column with no text still takes at least one column in
    // LayOut.
    return text.empty() ? " " : text;
}

// A column name the tester's writer stores as text stays as it is; one that is a decimal
// number names a string of the language file.
std::optional<long long> DecimalNumber(const std::string& text)
{
    // Only a non-empty all-digit string counts: 12 does, while -3, 1.5 and an empty name do not.
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return ParseInt(text);
}

}  // namespace

// Pages can break only at these points, once the page is full: after the first three sections
// together, and after each frequency table.
void CTextReport::WriteDetailedTest()
{
    WriteTestBlock();
    WriteWiremapSection();
    WritePairDataSection();
    WriteFiberTestSection();
    if (m_nLines >= TEXT_PAGE_LINES) NewPage();
    for (const FrequencySectionSpec& section : m_FrequencySections) {
        WriteFrequencySection(section);
        if (m_nLines >= TEXT_PAGE_LINES) NewPage();
    }
}

// --- the wire map --------------------------------------------------------------------------------

void CTextReport::WriteWiremapSection()
{
    const CWiremapRecord& wire = m_Whole.m_Wiremap;
    // A test without a wire map writes only the uncounted line break below.
    if (m_Whole.HasWiremap()) {
        WriteText(m_strLineBreak);
        WriteText(Text(ids::kWiremapTitle) + ": " + Encoded(UpperText(ResultText(wire[rec::WireResult]))));
        WriteText(m_strLineBreak);
        WriteText(m_strLineBreak);
        m_nLines += 3;

        const std::string& data = wire[rec::WireData];
        const std::size_t colon = data.find(':');
        const std::string map = data.substr(0, colon);
        // The data is the pin map, optionally followed by a colon and the split-pair count. With
        // no colon the whole text is the map, and the count 0 gives no note.
        const std::string count = colon == std::string::npos ? "0" : data.substr(colon + 1);

        // The grid is built sideways: each column is one pin group, and its three cells (near pin,
        // connector, far pins) become the three laid-out rows.
        Columns grid = {{Text(ids::kNearEnd), " ", Text(ids::kFarEnd)}};
        for (int w = 0; w < kWiremapGroups; ++w) {
            // The mask of far-end bits that group w reaches; unreadable digits reach none.
            const unsigned mask = DecodeWiremapGroup(map, w, kTextNonHexDigit);
            const bool shield = static_cast<unsigned>(w) == kWiremapShieldBit;
            std::string reached;
            for (unsigned bit = 0; bit <= kWiremapShieldBit; ++bit)
                if (mask & (1u << bit)) reached += PinLabel(bit);
            // The shield column shows no label when nothing is connected to it.
            grid.push_back({shield && mask == 0 ? " " : PinLabel(static_cast<unsigned>(w)),
                            mask & kShownPins ? "|" : " ", OrBlank(reached)});
        }
        for (const std::string& row : LayOut(grid, false)) WriteLine(row);

        const long long n = ParseIntLoose(count);
        std::string note;
        // Counts 1 to 6 name a pair couple from kSplitPairs; for example, 3 picks pairs 0 and 3.
        // Any other count leaves the note empty, yet the centred block below still writes its
        // three counted lines.
        if (n >= 1 && n <= 6) {
            const int* pairs = kSplitPairs[n - 1];
            note = Label(ids::kWiremapPairText) + " " + GetPairName(pairs[0]) + "-" + GetPairName(pairs[1]);
        }
        WriteCentredBlock(Encoded(note));
    }
    WriteText(m_strLineBreak);  // not counted
}

// --- the pair data -------------------------------------------------------------------------------

void CTextReport::WritePairDataSection()
{
    const std::string& type = m_Test[rec::TestType];
    // Types B and G and fibre tests get no pair-data table.
    if (type == "B" || type == "G" || ContainsText(m_Test[rec::TestTests], "FI")) return;

    const std::string title = Text(ids::kPairDataTitle);
    const int pad = (TEXT_LINE_WIDTH - Width(title)) / 2;
    // The title is centred on one counted line, without the blank lines WriteCentredBlock adds.
    WriteLine(std::string(static_cast<std::size_t>(std::max(pad, 0)), ' ') + title);

    // Seven columns: the row label, the four pairs, the limit and the result. Each column starts
    // with two heading cells, and each pair column has its name with its NVP caption on top.
    Columns columns(7);
    columns[0] = {" ", Text(ids::kPairDataHeadingTest)};
    for (std::size_t k = 0; k < kCablePairCount; ++k) {
        const std::string name = GetPairName(static_cast<int>(k));
        // The caption is the NVP field for that pair (TestNVP0 plus its index), or the
        // not-available label when empty.
        std::string caption = m_Test[rec::TestNVP0 + k];
        if (caption.empty()) caption = Label(ids::kNotAvailable);
        columns[1 + k] = {name.empty() ? " " : Encoded(name + "(" + caption + ")"), " "};
    }
    columns[5] = {" ", Text(ids::kBriefHeadingLimit)};
    columns[6] = {" ", Text(ids::kBriefHeadingResult)};

    // The delay line is followed by its spread note, which lies outside the columns.
    std::optional<std::size_t> delayRow;
    std::string note;
    for (const PairDataRowSpec& spec : m_PairDataRows) {
        std::string spread;
        std::vector<std::string> row;
        if (!AddPairDataRow(spec, spread, row)) continue;
        if (spec.delay) {
            // The row about to be added sits at the current cell count, which includes the two
            // heading rows, so its laid-out row has the same index.
            delayRow = columns[0].size();
            note = Text(ids::kSkewRowLabel) + m_strSeparator + Encoded(spread);
        }
        for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(Encoded(row[c]));
    }
    const std::vector<std::string> rows = LayOut(columns, true);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        WriteLine(rows[r]);
        // The note is written outside the layout, so its text does not widen the columns.
        if (delayRow == r) WriteLine(note);
    }
    WriteLine("");
}

bool CTextReport::AddPairDataRow(const PairDataRowSpec& spec, std::string& spread, std::vector<std::string>& row)
{
    // A sub-test with no Results rows gives no line.
    const std::vector<CResultRecord>* rows = ResultsOf(spec.name);
    if (!rows) return false;

    PairLine cells{};
    bool allPass = true;
    for (const CResultRecord& record : *rows) {
        std::string pair, value;
        // The formatter fills the per-pair cells and names this record's pair and value. Records
        // without a pair still count towards the overall verdict.
        bool pass = spec.formatter(*this, record, cells, pair, value);
        if (!pair.empty()) {
            // For the delay row, pass is decided again from the cable's delay limit.
            if (spec.delay) pass = DelayPasses(record[rec::ResResult], m_Cable[rec::CabDlyLmt], value);
            for (std::size_t k = 0; k < kCablePairCount; ++k)
                if (pair == GetPairName(static_cast<int>(k))) {
                    cells[k].passed = pass ? 1 : 0;
                    cells[k].value = value;
                    break;
                }
        }
        if (!pass) allPass = false;
    }

    row = {spec.label};
    for (std::size_t k = 0; k < kCablePairCount; ++k) row.push_back(OrBlank(cells[k].value));
    const std::string& limit = cells[kLimitCell].value;
    // The limit comes from the kLimitCell slot the formatter filled; without one the cell reads
    // not available.
    row.push_back(limit.empty() ? Label(ids::kNotAvailable) : limit);
    // The verdict is P only when every record passed.
    row.push_back(ResultText(allPass ? "P" : "F"));

    spread.clear();
    // spread stays empty when FindPairSpread finds nothing.
    if (const std::optional<PairSpread> found = FindPairSpread(cells))
        spread = SpreadText(*found, {Label(ids::kUnitNs), Label(ids::kBriefHeadingPair), Label(ids::kPairDataSpreadTo)},
                            GetPairName(found->largest), GetPairName(found->smallest));
    return true;
}

// --- fibre ---------------------------------------------------------------------------------------

void CTextReport::WriteFiberTestSection()
{
    const StringId title = FindFiberLossSubTest();
    // 0 means the test has no fibre loss sub-test.
    if (title == 0) {
        // A fibre event test writes its event table instead.
        if (HasSubTest(Label(ids::kSubTestFiber))) WriteFiberSummarySection();
        return;
    }

    WriteSectionTitle(Label(title));
    const std::vector<CResultRecord> rows = SubTestResults();
    if (rows.empty()) return;
    const CResultRecord& r = rows.front();

    std::string heading;
    for (std::size_t c = 0; c < 4; ++c) {
        const std::string& name = r[rec::ResColName0 + 2 * c];
        // Each of the first four column names, every second field from ResColName0, is kept as
        // text unless it is all digits. An all-digit name is looked up as a language-file string.
        heading += Encoded(DecimalNumber(name) ? LoadNumberedString(name) : name) + m_strSeparator;
    }
    WriteLine(heading + Text(ids::kBriefHeadingResult));

    const std::string& na = Label(ids::kNotAvailable);
    const std::string& db = Label(ids::kUnitDb);
    const std::string& wavelength = r[rec::ResColData0];
    const std::string& mode = r[rec::ResColData1];
    const std::string& limit = r[rec::ResColData3];
    // The stored loss is divided by ten and shown to two decimals, so 123 shows as 12.30. It gets
    // dBm in power mode and dB otherwise.
    const std::string cells[] = {
        wavelength + (wavelength == na ? "" : Label(ids::kUnitNm)),
        mode,
        FormatFixed(ParseDoubleLoose(r[rec::ResColData2]) / 10.0, 2) +
            (mode == Label(ids::kFiberModePower) ? Label(ids::kUnitDbm) : db),
        limit + (limit == na ? "" : db),
        r[rec::ResResult] == "X" ? na : ResultText(r[rec::ResResult]),
    };
    std::string line;
    // The cells are joined by the separator rather than laid out, so they need not line up under
    // the heading.
    for (const std::string& cell : cells) line += (line.empty() ? "" : m_strSeparator) + Encoded(cell);
    WriteLine(line);
}

// --- the frequency tables ------------------------------------------------------------------------

void CTextReport::WriteFrequencySection(const FrequencySectionSpec& section)
{
    // A table the test does not have is skipped whole, title included.
    if (!HasSubTest(section.name)) return;
    WriteSectionTitle(section.title);

    const FrequencyRule& rule = section.rule;
    const std::string endHeading = Text(ids::kTableHeadingEnd);
    // Attenuation is measured from one end: its end column stays without a heading.
    Columns columns = {{Text(ids::kBriefHeadingPair)},
                       {rule.belowLimit ? std::string(static_cast<std::size_t>(Width(endHeading)), ' ') : endHeading},
                       {Text(ids::kBriefHeadingResult)},
                       {Text(ids::kBriefHeadingValue)},
                       {Text(ids::kBriefHeadingLimit)},
                       {Text(ids::kReportHeadingMargin)}};
    const std::string& db = Label(ids::kUnitDb);
    for (const CResultRecord& r : SubTestResults()) {
        const double value = ParseDoubleLoose(r[rec::ResColData2]);
        const double limit = ParseDoubleLoose(r[rec::ResColData4]);
        // ResColData3 is divided by 1000 and shown with MHz: 250000 reads 250.00.
        const double frequency = ParseDoubleLoose(r[rec::ResColData3]) / 1000.0;
        std::string shown = FormatFixed(value, 1) + db;
        if (rule.atFrequency)
            shown += " " + Label(ids::kReportAt) + " " + FormatFixed(frequency, 2) + Label(ids::kUnitMhz);
        // The margin is measured on the passing side. For attenuation, limit 24.0 and value 20.0
        // give 4.0; for NEXT, value 40.0 and limit 35.2 give 4.8.
        const double margin = rule.belowLimit ? limit - value : value - limit;
        const std::string cells[] = {r[rec::ResColData0],
                                     r[rec::ResColData1],
                                     ResultText(r[rec::ResResult]),
                                     shown,
                                     rule.limitPrefix + FormatFixed(limit, 1) + db,
                                     FormatFixed(margin, 1) + db};
        for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(Encoded(OrBlank(cells[c])));
    }
    const std::vector<std::string> rows = LayOut(columns, true);
    // The first laid-out row is the heading, and the reverse loop stops before it, so with no
    // result rows only the heading is written.
    WriteLine(rows.front());
    // The tester stores the rows first to last; the table lists them last first.
    for (auto row = rows.rbegin(); row + 1 != rows.rend(); ++row) WriteLine(*row);
    WriteLine("");
}
