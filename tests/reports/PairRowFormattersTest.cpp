/*
 * Checks the formatters that turn one Results row into a pair name, a shown value and the line's
 * limit cell, under the "C" locale and under kCommaLocale. The fixture gives the unit words their
 * texts and builds a probe report that carries only the test's type and verdict. Each case runs a
 * formatter on a fresh line and compares the returned verdict, the pair, the value and the limit
 * cell against expected strings. The report's test record must come out unchanged. For a test of
 * the formatter's own code alone, the verdict is the test's and the limit is "N/A".
 */
#include "reports/PairRowFormatters.h"

#include <gtest/gtest.h>

#include "database/ProgramGlobals.h"
#include "support/ReportFolder.h"
#include "support/TestSupport.h"

namespace {

// Parameterised by the locale name that SetUp installs for each test.
class PairRowFormattersTest : public testing::TestWithParam<const char*>, public DocumentFolder {
protected:
    PairRowFormattersTest()
    {
        // Only the unit words and "N/A" get texts, so every expected value spells its unit exactly
        // as here, e.g. "41.01ft" or "85 - 115 Ohm".
        const std::pair<StringId, const char*> texts[] = {
            {ids::kUnitFeet, "ft"}, {ids::kUnitMetres, "m"}, {ids::kUnitDb, "dB"},       {ids::kUnitNs, "ns"},
            {ids::kUnitPf, "pF"},   {ids::kUnitOhm, "Ohm"},  {ids::kNotAvailable, "N/A"},
        };
        for (const auto& [id, text] : texts) strings.texts[id] = text;
    }
    // The locale is set for each test and dropped in TearDown, and both instances check the same
    // expected strings: "12.5" must still show as "12.5m" under the comma locale.
    void SetUp() override { m_locale = std::make_unique<ScopedLocale>(GetParam()); }
    void TearDown() override { m_locale.reset(); }

    // A Results row as the tables give it.
    static CResultRecord Row(const std::string& result, const std::vector<std::string>& columns)
    {
        return ReportFolder::ResultsRow(result, columns);
    }
    // Only the test's type and verdict are set; the formatters read them to choose between the
    // row's own flag and the test's verdict.
    std::unique_ptr<CProbeReport> Report(int units, const std::string& type, const std::string& result)
    {
        ReportContext context(theGlobals);
        context.document = &doc;
        context.units = units;
        auto report = std::make_unique<CProbeReport>(context);
        report->m_Test[rec::TestType] = type;
        report->m_Test[rec::TestResult] = result;
        return report;
    }

    std::unique_ptr<ScopedLocale> m_locale;
};

// One row of the table: the input (formatter, units, test type and verdict, Results row, limit
// cell before the call) and what must come out.
struct Case {
    const char* name;
    PairRowFormatter format;
    int units;
    const char* testType;    // "AU", or the formatter's own code for a test of it alone
    const char* testResult;
    const char* rowResult;
    std::vector<std::string> columns;  // ColData0 onwards
    const char* limitBefore;
    const char* pair;
    const char* value;
    const char* limit;  // the line's limit afterwards
    bool passed;
};

TEST_P(PairRowFormattersTest, EachFormatterInFeetAndMetres)
{
    // Lengths are stored in metres. In feet, 12.5 becomes 41.01ft (12.5 × 3.2808) and the limit 90
    // becomes 295.28ft. A value starting with "<" is shown unconverted. Under an "AU" test the
    // row's flag decides: the delay row's "F" fails although the test passed.
    const Case cases[] = {
        {"length in feet", FormatRowL, UNITS_FEET, "AU", "P", "P", {"12", "12.5", "90"}, "", "12", "41.01ft",
         "< 295.28ft", true},
        {"length in metres", FormatRowL, UNITS_METERS, "AU", "P", "P", {"12", "12.5", "90"}, "", "12", "12.5m",
         "< 90m", true},
        {"length below the range", FormatRowL, UNITS_FEET, "AU", "P", "P", {"12", "<0.5", "90"}, "", "12", "<0.5",
         "< 295.28ft", true},
        {"length test alone takes its verdict", FormatRowL, UNITS_FEET, "L", "F", "P", {"12", "12.5", "90"}, "", "12",
         "41.01ft", "N/A", false},
        {"length test alone, marginal pass", FormatRowL, UNITS_METERS, "L", "p", "F", {"12", "12.5", "90"}, "", "12",
         "12.5m", "N/A", true},
        {"row without a pair sets no limit", FormatRowL, UNITS_METERS, "AU", "P", "P", {"", "12.5", "90"}, "", "",
         "12.5m", "", true},
        {"a limit once set stays", FormatRowL, UNITS_METERS, "AU", "P", "P", {"36", "12.5", "80"}, "< 90m", "36",
         "12.5m", "< 90m", true},
        {"delay", FormatRowD, UNITS_FEET, "AU", "P", "F", {"12", "255", "555"}, "", "12", "255ns", "< 555ns", false},
        {"delay below the range", FormatRowD, UNITS_METERS, "AU", "P", "P", {"12", "<5", "555"}, "", "12", "<5",
         "< 555ns", true},
        {"impedance", FormatRowIM, UNITS_METERS, "AU", "P", "p", {"12", "100", "85", "115"}, "", "12", "100 Ohm",
         "85 - 115 Ohm", true},
        {"impedance below the range", FormatRowIM, UNITS_FEET, "AU", "P", "f", {"12", "<1", "85", "115"}, "", "12",
         "<1", "85 - 115 Ohm", false},
        {"resistance keeps its unit always", FormatRowR, UNITS_METERS, "AU", "P", "", {"12", "<8.2", "25"}, "", "12",
         "<8.2 Ohm", "< 25 Ohm", true},
        // Stored per metre: 52 is 16 per foot, its limit 56.0 is 17.1.
        {"capacitance in feet", FormatRowC, UNITS_FEET, "AU", "P", "P", {"12", "52", "56.0"}, "", "12", "16pF/ft",
         "< 17.1pF/ft", true},
        {"capacitance in metres", FormatRowC, UNITS_METERS, "AU", "P", "P", {"12", "52", "56.0"}, "", "12", "52pF/m",
         "< 56.0pF/m", true},
        {"capacitance below the range", FormatRowC, UNITS_FEET, "AU", "P", "P", {"12", "<5", "56.0"}, "", "12", "<5",
         "< 17.1pF/ft", true},
        {"capacitance test alone: as stored", FormatRowC, UNITS_FEET, "C", "P", "F", {"12", "52", "56.0"}, "", "12",
         "52pF", "N/A", true},
        {"noise", FormatRowV, UNITS_METERS, "AU", "P", "X", {"12", "-40.5"}, "", "12", "-40.5dB", "N/A", true},
        {"H has no pair and no limit", FormatRowH, UNITS_METERS, "AU", "P", "F", {"35.5", "9"}, "", "", "35.5dB", "",
         false},
    };
    // Each case gets a new report and a new line with only the limit cell preset, so no limit is
    // carried from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Report(c.units, c.testType, c.testResult);
        // Copied before the call and compared after it, to show the formatter only reads the test
        // record.
        const CTestRecord before = report->m_Test;
        const CResultRecord results = Row(c.rowResult, c.columns);
        PairLine line;
        line[kLimitCell].value = c.limitBefore;
        std::string pair, value;
        EXPECT_EQ(c.format(*report, results, line, pair, value), c.passed);
        EXPECT_EQ(pair, c.pair);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(line[kLimitCell].value, c.limit);
        EXPECT_EQ(report->m_Test, before);
    }
}

// Capacitance is the one formatter that converts: its numbers are read as decimals only.
TEST_P(PairRowFormattersTest, CapacitanceReadsDecimalNumbersOnly)
{
    // Per foot, "12.5dB" reads its leading 12.5, and 12.5 / 3.2808 = 3.81 shows as "4"; "-3" gives
    // -0.91, shown as "-1". Every text that is not a plain decimal, hex and "inf" included, shows
    // as 0.
    const std::pair<const char*, const char*> rows[] = {
        {"12.5dB", "4pF/ft"}, {"-3", "-1pF/ft"}, {"", "0pF/ft"},    {"abc", "0pF/ft"},
        {"inf", "0pF/ft"},    {"nan", "0pF/ft"}, {"0x10", "0pF/ft"},
    };
    auto report = Report(UNITS_FEET, "AU", "P");
    for (const auto& [stored, shown] : rows) {
        SCOPED_TRACE(stored);
        PairLine line;
        std::string pair, value;
        FormatRowC(*report, Row("P", {"12", stored, "56.0"}), line, pair, value);
        EXPECT_EQ(value, shown);
    }
}

// Only the first row that carries a pair sets the line's limit.
TEST_P(PairRowFormattersTest, FirstRowWithAPairSetsTheLimit)
{
    auto report = Report(UNITS_METERS, "AU", "P");
    PairLine line;
    // The first row has no pair and leaves the cell empty. The second sets "< 20ns" from its third
    // column, and the third must not overwrite it.
    const std::vector<std::string> rows[] = {{"", "1", "10"}, {"36", "2", "20"}, {"45", "3", "30"}};
    for (const auto& columns : rows) {
        std::string pair, value;
        FormatRowD(*report, Row("P", columns), line, pair, value);
    }
    EXPECT_EQ(line[kLimitCell].value, "< 20ns");
}

// The writers' table: each entry's formatter is the one of its code (a test of that code
// alone turns the limit into "N/A"), in the order both writers draw them.
TEST_P(PairRowFormattersTest, TableNamesEachCodesOwnFormatter)
{
    std::string codes;
    for (const PairRowEntry& entry : kPairRows) {
        SCOPED_TRACE(entry.code);
        // A "-" marks an entry whose textExport flag is off. The expected string fixes both the
        // table's order and that only H carries the mark.
        codes += std::string(entry.code) + (entry.textExport ? "" : "-") + " ";
        auto own = Report(UNITS_METERS, std::string(entry.code), "F");
        PairLine line;
        std::string pair, value;
        // A test of the entry's own code with verdict "F" must fail even though the row says "P".
        // The same row under an "AU" test must pass, because there the row's flag decides.
        const bool passed = entry.formatter(*own, Row("P", {"12", "1", "2", "3"}), line, pair, value);
        EXPECT_FALSE(passed) << "a test of the code alone takes the test's verdict";
        auto other = Report(UNITS_METERS, "AU", "F");
        EXPECT_TRUE(entry.formatter(*other, Row("P", {"12", "1", "2", "3"}), line, pair, value));
    }
    EXPECT_EQ(codes, "L D IM R C V H- ");
}

// Fixed instance names keep the test names the same whatever kCommaLocale spells.
INSTANTIATE_TEST_SUITE_P(Locales, PairRowFormattersTest, testing::Values("C", kCommaLocale),
                         [](const auto& info) { return info.index == 0 ? std::string("C") : std::string("Comma"); });

}  // namespace
