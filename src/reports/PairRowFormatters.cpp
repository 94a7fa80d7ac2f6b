/*
 * Turns Results rows into pair-data line texts through one shared routine, FormatRow. Each
 * measurement supplies only a RowRule: its code, whether rows carry a pair, whether it sets the
 * line's limit, and a function making the value and limit texts. The routine reads the row,
 * chooses where the verdict comes from, fills the limit cell once, and returns pass or fail. The
 * kPairRows table lists the entries in order for both writers.
 */
#include "reports/PairRowFormatters.h"

#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "platform/Numbers.h"
#include "reports/Report.h"

namespace {


// The parts of a Results row the formatters read, right-trimmed.
struct Row {
    std::string result, data0, data1, data2, data3;
};

// Copies the five fields once, so each texts function reads plain strings instead of the record.
Row ReadRow(const CResultRecord& r)
{
    return {r[rec::ResResult], r[rec::ResColData0], r[rec::ResColData1], r[rec::ResColData2], r[rec::ResColData3]};
}

// A value beginning with '<' is shown as stored, without formatting or unit.
bool BeginsWithLess(const std::string& text)
{
    return !text.empty() && text[0] == '<';
}

std::string LengthUnit(const CReport& report)
{
    std::string unit;
    LoadLengthUnit(unit, report.Units());
    return unit;
}

std::string ShownLength(const CReport& report, const std::string& metres)
{
    std::string shown;
    FormatLength(metres, shown, report.Units());
    return shown;
}

// What one formatter adds to the rule every formatter follows.
struct RowTexts {
    std::string value;
    std::string limit;  // the limit when the test is not one of this measurement alone
};
using TextsOf = RowTexts (*)(const CReport&, const Row&);

// What sets one formatter apart: its code, whether its rows name a pair and set the line's
// limit, and its texts.
struct RowRule {
    std::string_view code;
    bool readsPair;
    bool setsLimit;
    TextsOf texts;
};

// The rule of every formatter: pair, verdict, the line's limit once, the value text.
bool FormatRow(const RowRule& rule, const CReport& report, const CResultRecord& record, PairLine& line,
               std::string& pair, std::string& value)
{
    const Row row = ReadRow(record);
    if (rule.readsPair) pair = row.data0;
    // When the test itself is this measurement, the test's own verdict counts instead of the
    // row's, and the limit cell gets the "not available" label instead of the made limit.
    const bool ownType = report.m_Test[rec::TestType] == rule.code;
    const std::string& verdict = ownType ? report.m_Test[rec::TestResult] : row.result;
    const RowTexts made = rule.texts(report, row);
    std::string& limit = line[kLimitCell].value;
    // The limit is written only while the cell is empty and this row named a pair, so the first
    // paired row of a line decides it and later rows leave it.
    if (rule.setsLimit && limit.empty() && !pair.empty())
        limit = ownType ? report.Label(ids::kNotAvailable) : made.limit;
    value = made.value;
    // Every verdict but a failing one, including no verdict, counts as passed.
    return !IsFail(ReadVerdict(verdict));
}

RowTexts TextsL(const CReport& report, const Row& row)
{
    const std::string unit = LengthUnit(report);
    // The length goes through the report's unit setting for both value and limit; the limit is
    // always written as "< " plus the formatted length.
    return {BeginsWithLess(row.data1) ? row.data1 : ShownLength(report, row.data1) + unit,
            "< " + ShownLength(report, row.data2) + unit};
}

RowTexts TextsD(const CReport& report, const Row& row)
{
    const std::string& ns = report.Label(ids::kUnitNs);
    return {BeginsWithLess(row.data1) ? row.data1 : row.data1 + ns, "< " + row.data2 + ns};
}

RowTexts TextsIM(const CReport& report, const Row& row)
{
    const std::string ohm = " " + report.Label(ids::kUnitOhm);
    // The impedance limit is a range, written as "data2 - data3 Ω".
    return {BeginsWithLess(row.data1) ? row.data1 : row.data1 + ohm, row.data2 + " - " + row.data3 + ohm};
}

RowTexts TextsR(const CReport& report, const Row& row)
{
    const std::string ohm = " " + report.Label(ids::kUnitOhm);
    return {row.data1 + ohm, "< " + row.data2 + ohm};
}

RowTexts TextsV(const CReport& report, const Row& row)
{
    // V never has a limit of its own; it always shows the "not available" label.
    return {row.data1 + report.Label(ids::kUnitDb), report.Label(ids::kNotAvailable)};
}

RowTexts TextsH(const CReport& report, const Row& row)
{
    // H reads its value from data0, since its rows carry no pair.
    return {row.data0 + report.Label(ids::kUnitDb), {}};
}

// Capacitance is stored per metre; per foot is per metre times 0.3048. A test of this
// measurement alone shows its value as stored, without a per-length unit.
RowTexts TextsC(const CReport& report, const Row& row)
{
    const std::string& pf = report.Label(ids::kUnitPf);
    // A test of type C shows the raw value in pF and no limit; FormatRow then puts "not available"
    // in the limit cell anyway.
    if (report.m_Test[rec::TestType] == "C") return {row.data1 + pf, {}};
    const bool feet = report.Units() == UNITS_FEET;
    const std::string unit = report.Label(feet ? ids::kUnitFeet : ids::kUnitMetres);
    std::string v = row.data1, limit = row.data2;
    if (feet) {
        // Example in feet: 50 pF per metre becomes 15.24, shown as "15"; a limit of 56 becomes
        // 17.0688, shown as "17.1". A '<' value stays as stored.
        if (!BeginsWithLess(v)) v = FormatFixed(ParseDoubleLoose(v) * kMetresPerFoot, 0);
        limit = FormatFixed(ParseDoubleLoose(limit) * kMetresPerFoot, 1);
    }
    return {BeginsWithLess(v) ? v : v + pf + "/" + unit, "< " + limit + pf + "/" + unit};
}

}  // namespace

bool FormatRowL(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"L", true, true, TextsL}, r, row, line, pair, value);
}

bool FormatRowD(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"D", true, true, TextsD}, r, row, line, pair, value);
}

bool FormatRowIM(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"IM", true, true, TextsIM}, r, row, line, pair, value);
}

bool FormatRowR(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"R", true, true, TextsR}, r, row, line, pair, value);
}

bool FormatRowC(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"C", true, true, TextsC}, r, row, line, pair, value);
}

bool FormatRowV(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    return FormatRow({"V", true, true, TextsV}, r, row, line, pair, value);
}

bool FormatRowH(const CReport& r, const CResultRecord& row, PairLine& line, std::string& pair, std::string& value)
{
    // H reads no pair and sets no limit, so `pair` stays as passed in and the limit cell is left
    // alone.
    return FormatRow({"H", false, false, TextsH}, r, row, line, pair, value);
}

// H is the only entry left out of the text export; every entry is shown in the detailed report.
const std::array<PairRowEntry, 7> kPairRows = {{
    {"L", ids::kSubTestLength, ids::kTypeLength, FormatRowL, true, true},
    {"D", ids::kSubTestDelay, ids::kReportDelay, FormatRowD, true, true},
    {"IM", ids::kSubTestImpedance, ids::kTypeImpedance, FormatRowIM, true, true},
    {"R", ids::kSubTestResistance, ids::kTypeResistance, FormatRowR, true, true},
    {"C", ids::kSubTestCapacitance, ids::kTypeCapacitance, FormatRowC, true, true},
    {"V", ids::kSubTestNoise, ids::kTypeNoise, FormatRowV, true, true},
    {"H", ids::kSubTestH, ids::kTypeH, FormatRowH, true, false},
}};
