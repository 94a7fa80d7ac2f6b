// CReport's summaries of stored measurements: the rows a test's brief block needs, the worst
// row of one measurement, and the job summary's counts and drawing.
#include "reports/Report.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/ReportSource.h"
#include "database/CableTypeCatalog.h"
#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "database/WiremapData.h"
#include "reports/PairDataRules.h"
#include "platform/Numbers.h"

namespace {

// The codes a brief block gives a row, each looked for with its colon anywhere in the list.
constexpr const char* kBriefCodes[] = {"W", "T", "L", "N", "R", "I", "RL", "AC", "C",
                                       "F", "H", "PA", "PF", "PN", "V", "B", "G", "D"};


// A non-hexadecimal digit of a stored pin map reaches no pin in the summary.
constexpr unsigned kSummaryNonHexDigit = 0;

// One Results row of a measurement: its Result and ColData0 to ColData4.
struct ResultsRow {
    std::string result;
    std::array<std::string, 5> data;
};

// What a row gives the summary: its texts, its margin, and the number the choice of the
// worst row compares.
struct RowSummary {
    std::string value, frequency, limit;
    double margin = 0.0;
    double length = 0.0;  // the shown value, for the length's rule
};

// Which row of a measurement stands for it.
enum class Pick {
    SmallestMargin,  // a later row replaces only with a strictly smaller margin
    GreatestLength,  // a later row of equal length replaces
    FirstRow,
};

struct RowContext {
    const CReport& report;
    int units;
};

using RowReader = std::function<RowSummary(const ResultsRow&, const RowContext&)>;

// A number text divided by `divisor`, shown with `decimals` places.
std::string ScaledText(const std::string& text, int decimals, double divisor)
{
    return FormatFixed(ParseDoubleLoose(text) / divisor, decimals);
}

// The swept measurements: value ColData2 at frequency ColData3 (kHz, shown in MHz) against
// the limit ColData4; `above` says whether the value must stay above the limit.
RowReader Swept(const char* prefix, bool above)
{
    return [prefix, above](const ResultsRow& row, const RowContext&) {
        RowSummary s;
        s.value = row.data[2];
        s.frequency = ScaledText(row.data[3], 1, 1000.0);
        s.limit = std::string(prefix) + " " + row.data[4];
        const double v = ParseDoubleLoose(s.value), limit = ParseDoubleLoose(row.data[4]);
        s.margin = above ? v - limit : limit - v;
        return s;
    };
}

// A value ColData1 under the limit ColData2.
RowSummary UnderLimit(const ResultsRow& row, const RowContext&)
{
    RowSummary s;
    s.value = row.data[1];
    s.limit = "< " + std::string(" ") + row.data[2];
    s.margin = ParseDoubleLoose(row.data[2]) - ParseDoubleLoose(s.value);
    return s;
}

RowSummary Fibre(const ResultsRow& row, const RowContext&)
{
    RowSummary s;
    s.value = ScaledText(row.data[2], 1, 10.0);  // stored in tenths
    s.limit = "< " + std::string(" ") + row.data[3];
    s.margin = ParseDoubleLoose(row.data[3]) - ParseDoubleLoose(s.value);
    return s;
}

RowSummary Length(const ResultsRow& row, const RowContext& c)
{
    RowSummary s;
    std::string limit;
    FormatLength(row.data[1], s.value, c.units);
    FormatLength(row.data[2], limit, c.units);
    s.limit = "< " + std::string(" ") + limit;
    s.length = ParseDoubleLoose(s.value);
    s.margin = ParseDoubleLoose(limit) - s.length;
    return s;
}

RowSummary Capacitance(const ResultsRow& row, const RowContext& c)
{
    // Stored per metre; per foot is per metre times 0.3048.
    const double factor = c.units == UNITS_FEET ? kMetresPerFoot : 1.0;
    RowSummary s;
    s.value = FormatFixed(ParseDoubleLoose(row.data[1]) * factor, 2);
    const std::string limit = FormatFixed(ParseDoubleLoose(row.data[2]) * factor, 2);
    s.limit = "< " + std::string(" ") + limit;
    s.margin = ParseDoubleLoose(limit) - ParseDoubleLoose(s.value);
    return s;
}

RowSummary SingleValue(const ResultsRow& row, const RowContext& c)
{
    RowSummary s;
    s.value = row.data[0];
    s.limit = c.report.Label(ids::kNotAvailable);
    return s;
}

RowSummary Impedance(const ResultsRow& row, const RowContext&)
{
    RowSummary s;
    s.value = row.data[1];
    s.limit = row.data[2] + " " + "- " + row.data[3];
    const double v = ParseDoubleLoose(s.value);
    s.margin = std::min(v - ParseDoubleLoose(row.data[2]), ParseDoubleLoose(row.data[3]) - v);
    return s;
}

RowSummary Delay(const ResultsRow& row, const RowContext&)
{
    RowSummary s;
    s.value = row.data[1];
    s.limit = row.data[2];
    s.margin = ParseDoubleLoose(row.data[2]) - ParseDoubleLoose(s.value);
    return s;
}

struct SummaryRule {
    const char* code;
    bool skew;  // the rule of the delay's skew row
    RowReader read;
    Pick pick = Pick::SmallestMargin;
};

// Every measurement but the wire map; a code not listed reads as a value under a limit.
const SummaryRule kRules[] = {
    {"N", false, Swept("> ", true)},
    {"RL", false, Swept("> ", true)},
    {"PA", false, Swept("> ", true)},
    {"PF", false, Swept("> ", true)},
    {"PN", false, Swept("> ", true)},
    {"FE", false, Swept("> ", true)},
    {"AC", false, Swept(">= ", true)},
    {"T", false, Swept("< ", false)},
    {"B", false, Fibre},
    {"G", false, Fibre},
    {"L", false, Length, Pick::GreatestLength},
    {"C", false, Capacitance},
    {"H", false, SingleValue, Pick::FirstRow},
    {"IM", false, Impedance},
    {"D", false, Delay},
};
const SummaryRule kOtherRule = {"", false, UnderLimit};

const SummaryRule& RuleFor(const std::string& code, bool skew)
{
    for (const SummaryRule& rule : kRules)
        if (code == rule.code && (code != "D" || rule.skew == skew)) return rule;
    return kOtherRule;
}

std::string SignedFixed(double value, int decimals)
{
    std::string text = FormatFixed(value, decimals);
    return text[0] == '-' ? text : "+" + text;
}

// Far-end pins that a near-end pin's word reaches, pin 9 written "S".
std::string PinList(unsigned word)
{
    std::string out;
    for (unsigned bit = 0; bit <= kWiremapShieldBit; ++bit)
        if (word & (1u << bit)) out += bit == kWiremapShieldBit ? "S" : FormatInt(bit + 1);
    return out;
}

}  // namespace

void CReport::CountSubTests(int* rows, int* rowsWithSkew) const
{
    const std::string& list = m_Test[rec::TestTests];
    int n = 0;
    for (const char* code : kBriefCodes) n += HasCodeText(code, list) ? 1 : 0;
    if (rows) *rows = n;
    if (rowsWithSkew) *rowsWithSkew = n + (HasCodeText("D", list) ? 1 : 0);
}

bool CReport::GetSubTestSummary(const std::string& code, SubTestSummary& out, bool skew)
{
    out.result.clear();
    out.value.clear();
    out.frequency.clear();
    out.pair.clear();
    out.limit.clear();
    out.margin.clear();
    if (!ContainsText(m_Test[rec::TestTests], code)) return false;
    out.name = TestTypeNameOf(code);
    const std::string& notAvailable = Label(ids::kNotAvailable);

    if (code == "W") {
        if (m_strTestKey.empty() || !m_Whole.HasWiremap()) return false;
        const CWiremapRecord& wire = m_Whole.m_Wiremap;
        out.result = UpperText(ResultText(wire[rec::WireResult], &out.failed));
        out.pair = notAvailable;
        out.margin = notAvailable;
        std::string nearEnd, farEnd;
        for (int pin = 0; pin < kWiremapGroups; ++pin) {
            const unsigned word = DecodeWiremapGroup(wire[rec::WireData], pin, kSummaryNonHexDigit);
            if (pin < kWiremapGroups - 1) nearEnd += FormatInt(pin + 1);
            else if (word != 0) nearEnd += "S";
            farEnd += PinList(word);
        }
        out.limit = nearEnd;
        out.value = farEnd;
        return true;
    }

    // The first sub-test of that name that has Results rows; each of that name met on the
    // way gives its verdict.
    const std::string subTestName = SubTestNameOf(code);
    const WholeSubTest* found = nullptr;
    for (const WholeSubTest& sub : m_Whole.m_SubTests) {
        if (sub.m_SubTest[rec::SubName] != subTestName) continue;
        out.result = UpperText(ResultText(sub.m_SubTest[rec::SubResult], &out.failed));
        if (!sub.m_Results.empty()) {
            found = &sub;
            break;
        }
    }
    if (!found) return false;
    if (code == "D" && skew) {
        SkewSummary(found->m_Results, out);
        return true;
    }

    const SummaryRule& rule = RuleFor(code, skew);
    if (code == "D" && !skew) out.name = Label(ids::kReportDelay);
    const RowContext context{*this, m_context.units};
    bool first = true;
    double best = 0.0;
    for (const CResultRecord& stored : found->m_Results) {
        ResultsRow row;
        row.result = stored[rec::ResResult];
        for (std::size_t c = 0; c < row.data.size(); ++c) row.data[c] = stored[rec::ResColData0 + 2 * c];
        const RowSummary s = rule.read(row, context);
        bool replaces = first;
        if (!first && rule.pick == Pick::SmallestMargin) replaces = s.margin < best;
        if (!first && rule.pick == Pick::GreatestLength) replaces = s.length >= best;
        if (replaces) {
            best = rule.pick == Pick::GreatestLength ? s.length : s.margin;
            out.pair = row.data[0];
            out.value = s.value;
            out.frequency = s.frequency;
            out.limit = s.limit;
            out.margin = SignedFixed(s.margin, 1);
        }
        first = false;
    }
    return true;
}

void CReport::SkewSummary(const std::vector<CResultRecord>& delays, SubTestSummary& out) const
{
    // The spread of the pair delays against the cable's skew limit, as the detailed report
    // and the export judge it.
    std::vector<std::string> values;
    for (const CResultRecord& row : delays) values.push_back(row[rec::ResColData1]);
    const std::optional<PairSpread> found = FindSpread(values);
    const std::string& na = Label(ids::kNotAvailable);
    const std::string& limit = m_Cable[rec::CabSkewLimit];
    const std::string spread = found ? FormatFixed(found->spread, 1) : std::string();
    const bool passed = found && SkewPasses(limit, spread, na);
    out.result = UpperText(ResultText(passed ? "P" : "F", &out.failed));
    out.value = found ? spread : na;
    out.pair = found ? delays[static_cast<std::size_t>(found->largest)][rec::ResColData0] : na;
    out.limit = limit == na ? na : "<  " + limit;
    out.margin = limit == na || !found ? na : SignedFixed(ParseDoubleLoose(limit) - found->spread, 1);
}

void CReport::CountJobTests(JobTestCounts& counts)
{
    counts = {};
    const IReportSource& source = Source();
    const CCableTypeCatalog empty;
    const CCableTypeCatalog& catalog = m_context.cableTypes ? *m_context.cableTypes : empty;
    for (const std::string& key : source.JobTestKeys()) {
        CTestRecord test{};
        if (!source.InScope(key) || !source.ReadTestRow(key, test)) continue;
        const std::string& result = test[rec::TestResult];
        const std::string& cableKey = test[rec::TestCableKey];
        const bool passed = IsPass(ReadVerdict(result));
        auto count = [&](int group) { ++(passed ? counts.passed : counts.failed)[static_cast<std::size_t>(group)]; };
        count(kGroupAll);

        double length = source.TestLength(key);
        if (length < 0) {
            counts.negativeLength = true;
            length = 0.0;
        }
        CCableRecord cable{};
        if (!source.ReadCable(cableKey, cable)) continue;
        CCableType type;
        catalog.LookupByName(cable[rec::CabType], type, 0);
        switch (type.m_cClass) {
        case 'T': count(kGroupTwistedPair); counts.lengthT += length; break;
        case 'C': count(kGroupCoax); counts.lengthC += length; break;
        case 'F': count(kGroupFiber); break;
        case 'U': count(kGroupUnknown); counts.lengthU += length; break;
        default: break;
        }
    }
}

void CReport::DrawJobSummary(IReportCanvas& dc)
{
    SelectBoldFont(dc);
    const int bold = dc.LineHeight();
    const int titleLines = DrawCell(dc, m_rcBody, Label(ids::kSummaryTitle) + ":", TextAlign::Left);
    ShrinkRect(0, (titleLines + 1) * bold, 0, 0);

    const int width = (m_rcBody.right - m_rcBody.left) / kGroupCount;
    std::array<IntRect, kGroupCount> columns;
    for (int i = 0; i < kGroupCount; ++i) {
        columns[i] = m_rcBody;
        columns[i].left = m_rcBody.left + i * width;
        columns[i].right = columns[i].left + width;
    }
    const StringId headings[kGroupCount] = {ids::kSummaryAllTests, ids::kSummaryTwistedPair, ids::kSummaryCoax,
                                            ids::kSummaryFiber, ids::kUnknownCableType};
    JobTestCounts counts;
    CountJobTests(counts);
    std::string unit;
    LoadLengthUnit(unit, m_context.units);
    // The groups whose lengths are summed; fibre lengths are not.
    const double* lengths[kGroupCount] = {nullptr, &counts.lengthT, &counts.lengthC, nullptr, &counts.lengthU};
    std::array<std::vector<std::string>, kGroupCount> texts;
    for (std::size_t i = 0; i < kGroupCount; ++i) {
        texts[i] = {Label(headings[i]), Label(ids::kSummaryTests) + ": " + FormatInt(counts.passed[i] + counts.failed[i]),
                    Label(ids::kTestPass) + ": " + FormatInt(counts.passed[i]),
                    Label(ids::kTestFail) + ": " + FormatInt(counts.failed[i])};
        if (lengths[i]) {
            std::string shown;
            FormatLength(FormatFixed(*lengths[i], 2), shown, m_context.units);
            texts[i].push_back(Label(ids::kSummaryLength) + ": " + shown + unit);
        }
    }
    // A body too narrow for the five groups side by side gets them in bands; a count's label
    // never breaks inside its word.
    const std::vector<TableBand> bands = BandColumns(dc, columns, texts, 0, Whole::EveryText);

    SelectNormalFont(dc);
    const int line = dc.LineHeight();
    // The note stands under the twisted pairs' and coax's counts, whose lengths it explains.
    IntRect note = m_rcBody;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (b > 0) ShrinkRect(0, line, 0, 0);
        TableBand band = bands[b];
        for (IntRect& rect : band.rects) rect.top = m_rcBody.top;
        SelectUnderlineFont(dc);
        // A face whose underline lies below its descent (the Japanese ones) would strike the
        // first count line: the headings keep a little room under them.
        const int underline = dc.LineHeight() / 5;
        int headingLines = 1;
        for (std::size_t k = 0; k < band.columns.size(); ++k)
            headingLines = std::max(headingLines, DrawCell(dc, band.rects[k], texts[band.columns[k]][0], TextAlign::Left));
        const int headingHeight = headingLines * dc.LineHeight() + underline;
        for (IntRect& rect : band.rects) rect.top -= headingHeight;
        ShrinkRect(0, headingHeight, 0, 0);

        SelectNormalFont(dc);
        int tallest = 0;
        for (std::size_t k = 0; k < band.columns.size(); ++k) {
            const std::size_t i = band.columns[k];
            if (i == kGroupTwistedPair) note.left = band.rects[k].left;
            // Coax beside the twisted pairs closes the note's span; in a band of its own it does not.
            if (i == kGroupCoax) note.right = k > 0 && band.columns[k - 1] == kGroupTwistedPair ? band.rects[k].right : m_rcBody.right;
            int drawn = 0;
            for (std::size_t t = 1; t < texts[i].size(); ++t) {
                const int n = DrawCell(dc, band.rects[k], texts[i][t], TextAlign::Left);
                band.rects[k].top -= n * line;
                drawn += n;
            }
            tallest = std::max(tallest, drawn);
        }
        ShrinkRect(0, tallest * line, 0, 0);
    }

    if (counts.negativeLength) {
        note.top = m_rcBody.top;
        ShrinkRect(0, DrawCell(dc, note, Label(ids::kSummaryNoLength), TextAlign::Left) * line, 0, 0);
    }
    ShrinkRect(0, line, 0, 0);
}
