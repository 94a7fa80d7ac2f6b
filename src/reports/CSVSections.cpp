// The CSV export's measurement sections: each writes a fixed number of cells for its
// measurement from the current test's sub-tests, Results and Wiremap rows, "N/A" in every
// place without a value.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "database/WiremapData.h"
#include "platform/Numbers.h"
#include "reports/CSVReport.h"
#include "reports/PairDataRules.h"

namespace {

// A stored pin-map digit that is not hexadecimal reaches no pin.
constexpr unsigned kCsvNonHexDigit = 0;

// A label's index is its near-end slot, so "5,4" is slot 2; GetPairIndex puts far-end rows at the
// same index plus 4.
constexpr std::string_view kCsvPairLabels[] = {"7,8", "3,6", "5,4", "1,2"};
// The six unordered combinations: a combination's index is its near-end slot, and a far-end row
// takes the index plus 6, filling twelve slots.
constexpr std::string_view kCombos[] = {"7,8-3,6", "7,8-5,4", "7,8-1,2", "3,6-5,4", "3,6-1,2", "5,4-1,2"};
// Every pair against each of the other three, in order (4 × 3 = 12); here the index is the slot,
// with no far-end offset.
constexpr std::string_view kOrderedCombos[] = {"7,8-3,6", "7,8-5,4", "7,8-1,2", "3,6-7,8", "3,6-5,4", "3,6-1,2",
                                               "5,4-7,8", "5,4-3,6", "5,4-1,2", "1,2-7,8", "1,2-3,6", "1,2-5,4"};
// Only this exact end text marks a far-end row; any other end text, the empty one included, counts
// as near end.
constexpr std::string_view kFarEnd = "FE";

// The position of the first exact match, or -1; for example, IndexOf(kCombos, "3,6-5,4") gives 3.
template <std::size_t N>
int IndexOf(const std::string_view (&texts)[N], std::string_view text)
{
    const auto it = std::find(std::begin(texts), std::end(texts), text);
    return it == std::end(texts) ? -1 : static_cast<int>(it - std::begin(texts));
}

// A value the tester stored as "below what it can measure" ("<1.0") is not a number to convert.
bool IsBelowRange(const std::string& value)
{
    // Only the first character is looked at; an empty value is not below the range.
    return !value.empty() && value.front() == '<';
}

}  // namespace

int CCSVReport::GetPairIndex(std::string_view pair, std::string_view end)
{
    int slot = IndexOf(kCsvPairLabels, pair);
    // "4,5" is not in the label table, and this override after the lookup gives it the slot of
    // "5,4": ("4,5", "FE") gives 2 + 4 = 6.
    if (pair == "4,5") slot = 2;
    if (slot < 0) return -1;
    return end == kFarEnd ? slot + 4 : slot;
}

// For example, ("3,6-1,2", "FE") gives 4 + 6 = 10, and any unlisted combination gives -1 whatever
// its end.
int CCSVReport::GetPairComboIndex(std::string_view combo, std::string_view end)
{
    const int slot = IndexOf(kCombos, combo);
    if (slot < 0) return -1;
    return end == kFarEnd ? slot + 6 : slot;
}

int CCSVReport::GetOrderedPairComboIndex(std::string_view combo)
{
    return IndexOf(kOrderedCombos, combo);
}

std::string CCSVReport::FormatPairDigits(std::string_view pair)
{
    if (pair.empty() || pair.front() == 'X' || pair.front() == 'x') return {};
    std::string out(1, pair[0]);
    // Takes characters 0 and 2 without checking the separator; a one-character text gives itself.
    if (pair.size() > 2) out += pair[2];
    return out;
}

template <typename SubTestFn, typename RowFn>
bool CCSVReport::ForEachRow(const std::string& code, bool skipX, SubTestFn subTest, RowFn row)
{
    // Returning false before calling either function lets the caller write its "N/A" cells; a
    // listed code with no matching sub-test still gives true.
    if (m_Whole.m_SubTests.empty() || !HasCodeToken(code, m_Test[rec::TestTests])) return false;

    // Every sub-test of that name is visited in stored order, so a later one overwrites the slots
    // an earlier one filled.
    const std::string name = SubTestNameOf(code);
    for (const WholeSubTest& sub : m_Whole.m_SubTests) {
        if (sub.m_SubTest[rec::SubName] != name) continue;
        // Called even for a sub-test without rows; callers reset their `first` flag here, so each
        // sub-test's first row sets the result.
        subTest();
        for (const CResultRecord& stored : sub.m_Results) {
            ResultsRow r;
            // The "X" test for `skipX` is made on the verdict letter, after conversion, not on the
            // stored text.
            r.result = VerdictLetterOf(stored[rec::ResResult]);
            if (skipX && r.result == "X") continue;
            // The ColData fields are two apart in the record, so data[0] to data[4] come from
            // fields +0, +2, +4, +6 and +8.
            for (std::size_t c = 0; c < 5; ++c) r.data[c] = stored[rec::ResColData0 + 2 * c];
            // A false return ends only this sub-test's rows; the next sub-test of the same name is
            // still read.
            if (!row(r)) break;
        }
    }
    return true;
}

// Writes the result, the limit only when `hasLimit`, and then `count` slots, each as its own cells
// or as `blanks` "N/A" cells. A scalar section always gives 1 + 1 + 4 = 6 cells, and an eight-slot
// swept section gives 1 + 8 × 3 = 25. Slots past `count` are never written.
void CCSVReport::FlushPairCells(PairGroup& group, int blanks, int count)
{
    const std::string& missing = Label(ids::kNotAvailable);
    WriteCell(group.result.empty() ? missing : group.result);
    if (group.hasLimit) WriteCell(group.limit.empty() ? missing : group.limit);
    for (int slot = 0; slot < count; ++slot) {
        const std::vector<std::string>& cells = group.slotCells[static_cast<std::size_t>(slot)];
        if (cells.empty())
            WriteMissing(blanks);
        else
            for (const std::string& cell : cells) WriteCell(cell);
    }
    group = {};
}

// --- wiremap and NVP -----------------------------------------------------------------------------

void CCSVReport::WriteWiremap()
{
    // A test of a wiremap alone has no sub-test rows; its wiremap is still exported.
    const CWiremapRecord& wire = m_Whole.m_Wiremap;
    // Both the "W" code and a stored wiremap are needed; otherwise the section's three cells are
    // "N/A".
    if (!HasCodeToken("W", m_Test[rec::TestTests]) || !m_Whole.HasWiremap()) {
        WriteMissing(3);
        return;
    }
    std::string pins;
    // Each group decodes to a bit word: a low bit b adds pin b + 1, and the shield bit adds "S",
    // so bits 0 and 1 give "12".
    for (int group = 0; group < kWiremapGroups; ++group) {
        const unsigned word = DecodeWiremapGroup(wire[rec::WireData], group, kCsvNonHexDigit);
        for (unsigned bit = 0; bit <= kWiremapShieldBit; ++bit)
            if (word & (1u << bit)) pins += bit == kWiremapShieldBit ? "S" : FormatInt(bit + 1);
    }
    WriteCell(VerdictLetterOf(wire[rec::WireResult]));
    // The same pin text fills both pin cells.
    WriteCell(pins);
    WriteCell(pins);
}

void CCSVReport::WriteNvp()
{
    // Always four cells, one for each pair slot; a slot not marked present in m_bPairPresent is
    // "N/A" even when its NVP field holds text.
    const std::size_t nvp[4] = {rec::TestNVP0, rec::TestNVP1, rec::TestNVP2, rec::TestNVP3};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (m_bPairPresent[slot])
            WriteCell(m_Test[nvp[slot]]);
        else
            WriteMissing(1);
    }
}

// --- length, impedance, resistance, capacitance ----------------------------------------------------

void CCSVReport::WriteScalarSection(const std::string& code)
{
    const bool feet = Units() == UNITS_FEET;
    std::string unit;
    // How a stored value reads in the unit shown; a value below the range stays as stored.
    auto shown = [](const std::string& stored, auto convert) {
        return IsBelowRange(stored) ? stored : convert(stored);
    };
    auto asIs = [](const std::string& v) { return v; };
    auto length = [feet](const std::string& v) {
        std::string out;
        FormatLength(v, out, feet ? UNITS_FEET : UNITS_METERS);
        return out;
    };
    // In feet the parsed value is multiplied by kMetresPerFoot and shown with two decimals; in
    // metres it is only reformatted.
    auto capacitance = [feet](const std::string& v) {
        return FormatFixed(ParseDoubleLoose(v) * (feet ? kMetresPerFoot : 1.0), 2);
    };
    // "L" shows lengths in feet or metres and "C" shows pF per the same unit; any other code keeps
    // the stored text with ohms.
    std::function<std::string(const std::string&)> convert = asIs;
    if (code == "L") {
        unit = Label(feet ? ids::kUnitFeet : ids::kUnitMetres);
        convert = length;
    } else if (code == "C") {
        unit = Label(ids::kUnitPf) + "/" + Label(feet ? ids::kUnitFeet : ids::kUnitMetres);
        convert = capacitance;
    } else {
        unit = Label(ids::kUnitOhm);
    }

    PairGroup group;
    group.hasLimit = true;
    bool first = true;
    ForEachRow(
        code, true, [&] { first = true; },
        [&](const ResultsRow& r) {
            const std::string value = shown(r.data[1], convert);
            // The result and the limit come from each sub-test's first row, so a later sub-test of
            // the same name replaces them.
            if (first) {
                group.result = r.result;
                // "IM" gets a range from ColData2 and ColData3, unconverted (85 and 115 give
                // "85-115 " plus the unit); the others get "< " and the converted ColData2.
                group.limit = code == "IM" ? r.data[2] + "-" + r.data[3] + " " + unit
                                           : "< " + shown(r.data[2], convert) + " " + unit;
                first = false;
            }
            // A value below the range carries no unit: in feet it is still the stored metres.
            if (const int slot = GetPairIndex(r.data[0], ""); slot >= 0)
                group.slotCells[static_cast<std::size_t>(slot)] = {IsBelowRange(value) ? value : value + " " + unit};
            return true;
        });
    FlushPairCells(group, 1, 4);
}

// --- delay and skew --------------------------------------------------------------------------------

void CCSVReport::WriteDelaySection()
{
    const std::string unit = Label(ids::kUnitNs);
    PairGroup group;
    group.hasLimit = true;
    bool first = true;
    std::string longest, shortest, longestPair, shortestPair;
    const bool present = ForEachRow(
        "D", true, [&] { first = true; },
        [&](const ResultsRow& r) {
            const std::string& pair = r.data[0];
            const std::string& value = r.data[1];
            // The first row of each sub-test restarts longest and shortest, so with a repeated
            // delay sub-test the skew covers only the last one.
            if (first) {
                group.result = r.result;
                group.limit = r.data[2] + " " + unit;
                longest = shortest = value;
                longestPair = shortestPair = pair;
                first = false;
            } else if (ParseDoubleLoose(value) > ParseDoubleLoose(longest)) {
                longest = value;
                longestPair = pair;
            } else if (ParseDoubleLoose(value) < ParseDoubleLoose(shortest)) {
                shortest = value;
                shortestPair = pair;
            }
            if (const int slot = GetPairIndex(pair, ""); slot >= 0)
                group.slotCells[static_cast<std::size_t>(slot)] = {value + " " + unit};
            return true;
        });
    // Flushed before the presence check, so the delay's six cells are written either way.
    FlushPairCells(group, 1, 4);
    // A missing section still writes the five skew cells as "N/A", keeping later sections under
    // their titles.
    if (!present) {
        WriteMissing(5);
        return;
    }
    const double skew = ParseDoubleLoose(longest) - ParseDoubleLoose(shortest);
    const std::string& limit = m_Cable[rec::CabSkewLimit];
    const std::string& na = Label(ids::kNotAvailable);
    // The verdict is judged on the skew as written, at one decimal.
    WriteCell(SkewPasses(limit, FormatFixed(skew, 1), na) ? "P" : "F");
    // A skew limit stored as the "N/A" text stays "N/A" rather than becoming "< N/A ns".
    WriteCell(limit == na ? na : "< " + limit + " " + unit);
    WriteCell(FormatPairDigits(longestPair));
    WriteCell(FormatPairDigits(shortestPair));
    WriteCell(FormatFixed(skew, 1) + " " + unit);
}

// --- H -----------------------------------------------------------------------------------------------

void CCSVReport::WriteValueSection()
{
    std::vector<std::string> cells;
    bool first = true;
    ForEachRow(
        "H", false, [&] { first = true; },
        [&](const ResultsRow& r) {
            // Only a sub-test's first row counts; a later sub-test of the name replaces it.
            if (first) cells = {r.result, r.data[0] + Label(ids::kUnitDb)};
            // Returning false stops after the first row. Since `skipX` is false here, that row is
            // taken even when its verdict is "X".
            first = false;
            return false;
        });
    // No matching row, or a missing section, gives the two cells as "N/A".
    if (cells.empty()) {
        WriteMissing(2);
        return;
    }
    for (const std::string& cell : cells) WriteCell(cell);
}

// --- swept pair measurements ------------------------------------------------------------------------

namespace {

// How a swept measurement's limit reads, and whether its margin is limit - value.
struct SweptRule {
    std::string_view code;
    const char* limitPrefix;
    // When true, the margin is limit - value; otherwise it is value - limit. For "T", a value of
    // 30 against a limit of 35 gives 5.0.
    bool marginBelowLimit;
    // Slots written: 8 for near and far end, or 4 for near end only.
    int slots;
};
constexpr SweptRule kSweptRules[] = {
    {"RL", "> ", false, 8}, {"T", "< ", true, 4},   {"AC", ">= ", false, 8},
    {"PA", ">= ", false, 8}, {"PN", "> ", false, 8}, {"PF", ">= ", false, 4},
};

}  // namespace

std::vector<std::string> CCSVReport::PairSlotCells(const ResultsRow& r, std::string_view limitPrefix,
                                                   double margin) const
{
    const std::string db = Label(ids::kUnitDb);
    // ColData3 divided by 1000 at two decimals: 250000 reads "250.00" before the MHz label.
    const std::string frequency = FormatFixed(ParseDoubleLoose(r.data[3]) / 1000.0, 2);
    return {r.data[2] + db + " " + Label(ids::kReportAt) + " " + frequency + " " + Label(ids::kUnitMhz),
            std::string(limitPrefix) + r.data[4] + db, FormatFixed(margin, 1) + db};
}

void CCSVReport::WritePairSection(const std::string& code)
{
    // The rule is picked by the exact code, and the code must be one of kSweptRules' codes.
    const SweptRule& rule =
        *std::find_if(std::begin(kSweptRules), std::end(kSweptRules), [&](const SweptRule& r) { return r.code == code; });
    PairGroup group;
    bool first = true;
    ForEachRow(
        code, true, [&] { first = true; },
        [&](const ResultsRow& r) {
            const std::string& value = r.data[2];
            const std::string& limit = r.data[4];
            const double margin = rule.marginBelowLimit ? ParseDoubleLoose(limit) - ParseDoubleLoose(value) : ParseDoubleLoose(value) - ParseDoubleLoose(limit);
            if (first) group.result = r.result;
            first = false;
            // Far-end rows fill slots 4 to 7, which a four-slot measurement does not write.
            if (const int slot = GetPairIndex(r.data[0], r.data[1]); slot >= 0)
                group.slotCells[static_cast<std::size_t>(slot)] = PairSlotCells(r, rule.limitPrefix, margin);
            return true;
        });
    // No limit cell here, so 1 + 3 × slots cells are written: 25 for eight slots and 13 for four.
    FlushPairCells(group, 3, rule.slots);
}

void CCSVReport::WritePairComboSection(const std::string& code)
{
    PairGroup group;
    bool first = true;
    ForEachRow(
        code, true, [&] { first = true; },
        [&](const ResultsRow& r) {
            const std::string& value = r.data[2];
            const std::string& limit = r.data[4];
            // An absolute difference, so a value of 40 or 30 against a limit of 35 both give 5.0,
            // whatever side the limit is on.
            const double margin = std::abs(ParseDoubleLoose(value) - ParseDoubleLoose(limit));
            if (first) group.result = r.result;
            first = false;
            // "N" uses the unordered combinations with the row's end (slots 0 to 11); any other
            // code uses the ordered ones and ignores the end.
            const int slot =
                code == "N" ? GetPairComboIndex(r.data[0], r.data[1]) : GetOrderedPairComboIndex(r.data[0]);
            if (slot >= 0)
                group.slotCells[static_cast<std::size_t>(slot)] = PairSlotCells(r, "> ", margin);
            return true;
        });
    // 1 result cell plus 12 × 3 slot cells, 37 in all.
    FlushPairCells(group, 3, 12);
}

// --- fibre ---------------------------------------------------------------------------------------------

void CCSVReport::WriteFiberSection()
{
    const std::string db = Label(ids::kUnitDb);
    // Counts the cells written, so the section can be padded to at least seven.
    int written = 0;
    bool first = true;
    ForEachRow(
        "FI", true, [&] { first = true; },
        [&](const ResultsRow& r) {
            // ColData3 - ColData2 at two decimals; 2.5 and 1.0 give "1.50".
            std::string margin = FormatFixed(ParseDoubleLoose(r.data[3]) - ParseDoubleLoose(r.data[2]), 2);
            if (margin.front() != '-') margin.insert(0, " ");  // printf's "% 3.2f"
            // Each sub-test writes its own result cell before its rows, because `first` is reset
            // per sub-test.
            if (first) {
                WriteCell(r.result);
                ++written;
            }
            first = false;
            // Six cells a row. The margin cell gets one more leading blank, so 1.50 is written as
            // "  1.50" followed by the dB label.
            for (const std::string& cell :
                 {r.data[0], r.result, r.data[2] + db, r.data[3] + db, " " + margin + " " + db, r.data[4]})
                WriteCell(cell);
            written += 6;
            return true;
        });
    // No rows pads to seven "N/A" cells; one row fills exactly 1 + 6, and each further row or
    // sub-test adds more cells beyond that.
    if (written < 7) WriteMissing(7 - written);
}
