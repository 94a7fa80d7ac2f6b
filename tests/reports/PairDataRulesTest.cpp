// The pair-data table's arithmetic: the verdicts in truncated tenths, the spread with its tie
// rule, and the column edges.
#include "reports/PairDataRules.h"

#include <gtest/gtest.h>

namespace {

TEST(PairDataRules, ADelayKeepsTheTestersVerdictAndIsJudgedInWholeTenthsOnlyWithoutOne)
{
    struct Case {
        const char* flag;
        const char* limit;
        const char* value;
        bool passes;
    };
    const Case cases[] = {
        // The tester's flag holds below, at and above the limit.
        {"P", "555.0", "555.0", true}, {"p", "555", "555", true},     {"F", "555", "554", false},
        {"f", "555", "600", false},    {"PASS", "555", "555", true},  {"fail", "555", "1", false},
        // No flag: only a limit above the value, in truncated tenths, passes.
        {"X", "555", "554.9ns", true}, {"", "555", "555ns", false},   {"X", "555", "555.09", false},
        {"X", "555.1", "555.09", true}, {"X", "", "1", false},        {"X", "", "0", false},
        {"X", "555", "<1", true},      {"X", "N/A", "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelayPasses(c.flag, c.limit, c.value), c.passes) << c.flag << " " << c.limit << " " << c.value;
}

TEST(PairDataRules, TheSkewPassesBelowItsLimitOrWithoutOne)
{
    EXPECT_TRUE(SkewPasses("50", "49.9", "N/A"));
    EXPECT_FALSE(SkewPasses("50", "50.0", "N/A"));
    EXPECT_FALSE(SkewPasses("50", "50.04", "N/A"));  // the same whole tenth
    EXPECT_TRUE(SkewPasses("N/A", "999", "N/A"));
    EXPECT_FALSE(SkewPasses("", "0.0", "N/A"));
}

PairLine Line(std::array<const char*, 4> values)
{
    PairLine line;
    for (std::size_t k = 0; k < values.size(); ++k) line[k].value = values[k];
    line[kLimitCell].value = "999";  // the limit never takes part
    return line;
}

TEST(PairDataRules, TheSpreadNamesTheLaterCellOfATieEitherWay)
{
    struct Case {
        const char* name;
        std::array<const char*, 4> values;
        double spread;
        int largest, smallest;
    };
    const Case cases[] = {
        {"LaterLargestWins", {"500ns", "510ns", "505ns", "510ns"}, 10.0, 3, 0},
        {"LaterSmallestWins", {"500", "510", "500", "505"}, 10.0, 1, 2},
        {"AllEqual", {"505", "505", "505", "505"}, 0.0, 3, 3},
        {"EmptyCellsLeftOut", {"", "7.5", "", "2.5"}, 5.0, 1, 3},
        {"OneValue", {"", "", "3", ""}, 0.0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PairSpread> got = FindPairSpread(Line(c.values));
        ASSERT_TRUE(got);
        EXPECT_DOUBLE_EQ(got->spread, c.spread);
        EXPECT_EQ(got->largest, c.largest);
        EXPECT_EQ(got->smallest, c.smallest);
    }
    EXPECT_FALSE(FindPairSpread(Line({"", "", "", ""})));
}

TEST(PairDataRules, TheSpreadTextNamesThePairsOnlyAboveZero)
{
    const SpreadWords words{"ns", "Pairs", "to"};
    EXPECT_EQ(SpreadText({10.0, 3, 0}, words, "78", "12"), "10.0ns (Pairs 78 to 12)");
    EXPECT_EQ(SpreadText({0.0, 3, 3}, words, "78", "78"), "0.0ns");
}

TEST(PairDataRules, ColumnEdgesAreTruncatedOneAfterAnother)
{
    EXPECT_EQ(PairDataColumnEdges(10, 1000), (std::array<int, 8>{10, 160, 290, 420, 550, 680, 880, 1010}));
    // 0.15 * 99 = 14.85 and each later share is truncated from the edge before it.
    EXPECT_EQ(PairDataColumnEdges(0, 99), (std::array<int, 8>{0, 14, 26, 38, 50, 62, 81, 93}));
}

}  // namespace
