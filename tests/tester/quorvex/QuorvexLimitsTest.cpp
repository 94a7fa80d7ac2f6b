// The cable limit arithmetic: the frequency plans, interpolation in a cable's tables, the
// fixed-point primitives against the real functions, formula sets 1, 2, 3 and 5 against a
// floating-point evaluation in Python, sets 3 and 5 also against values worked out by hand,
// and the limits of a test item with their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "sim/QuorvexImageBuilder.h"
#include "support/TestSupport.h"
#include "tester/quorvex/QuorvexLimits.h"

namespace {

using namespace quorvex;
using Table13 = std::array<std::int16_t, 13>;

// A cable record with a table of its own per limit, so that each limit shows where it came from.
std::array<std::uint8_t, 240> Cable(int code, int attenuationModel = 0)
{
    SimFields c;
    c.Set("code", code).Set("attenuation.model", attenuationModel);
    const char* tables[] = {"next.table", "attenuation.table", "acr.table", "returnLoss.table", "elfext.table"};
    for (int t = 0; t < 5; ++t) {
        std::vector<std::int64_t> values;
        for (int i = 0; i < 13; ++i) values.push_back(100 * (t + 1) + 10 * i);
        c.Set(tables[t], values);
    }
    // The record as the program holds it after the conversion: little-endian words.
    const std::string big = CQuorvexImageBuilder::CableRecord(c);
    std::array<std::uint8_t, 240> record{};
    for (std::size_t i = 0; i < 240; i += 2) {
        const bool isByte = i == 68 || i == 98 || i == 164 || i == 204 || i == 234 || i == 238 || (i >= 8 && i < 40) ||
                            (i >= 120 && i < 128);
        record[i] = static_cast<std::uint8_t>(big[isByte ? i : i + 1]);
        record[i + 1] = static_cast<std::uint8_t>(big[isByte ? i + 1 : i]);
    }
    return record;
}

class QuorvexLimitsTest : public testing::Test {
protected:
    FrequencyPlan plan;
    void Plan(const char* model) { plan = BuildFrequencyPlan(model); }
    // The plan's index of a frequency; fails the test when the plan has none.
    int IndexOf(std::int32_t kHz)
    {
        for (int i = 0; i < static_cast<int>(plan.size()); ++i)
            if (plan[static_cast<std::size_t>(i)] == kHz) return i;
        ADD_FAILURE() << kHz << " kHz is in no plan entry";
        return 0;
    }
};

// ---- Frequency plans ----

struct PlanPoint {
    const char* model;
    int index;
    std::optional<std::int32_t> kHz;
};

TEST_F(QuorvexLimitsTest, PlansGiveTheirFrequencies)
{
    const PlanPoint kPoints[] = {
        {"QX2479", 0, 925},    {"QX2479", 1, 1075},   {"QX2479", 2, 1150},   {"QX2479", 3, 1300},
        {"QX2479", 201, 31000}, {"QX2479", 202, 31250}, {"QX2479", 477, 100000}, {"QX2479", 478, 100250},
        {"QX2479", 716, 159750}, {"QX2479", 717, std::nullopt},
        {"QX2426", 0, 925},    {"QX2426", 201, 31000}, {"QX2426", 202, 31250}, {"QX2426", 478, 100250},
        {"QX2426", 716, 159750}, {"QX2426", 717, std::nullopt},
        {"QX2731", 0, 925},    {"QX2731", 201, 31000}, {"QX2731", 202, 31250}, {"QX2731", 477, 100000},
        {"QX2731", 478, 100500}, {"QX2731", 887, 305000}, {"QX2731", 888, std::nullopt},
        {"QX2314", 478, 100250}, {"QX2314", 716, 159750}, {"QX2314", 717, std::nullopt},  // any other model
        {"QX2479", -1, std::nullopt}, {"QX2479", 32767, std::nullopt}, {"QX2479", -32768, std::nullopt},
    };
    for (const PlanPoint& p : kPoints) {
        SCOPED_TRACE(testing::Message() << p.model << " index " << p.index);
        Plan(p.model);
        EXPECT_EQ(FrequencyAt(plan, p.index), p.kHz);
    }
}

TEST_F(QuorvexLimitsTest, NoPlanGivesNoFrequency)
{
    EXPECT_FALSE(FrequencyAt(plan, 0));
    Plan("QX2731");
    EXPECT_EQ(plan.size(), 888u);
    Plan("QX2479");
    EXPECT_EQ(plan.size(), 717u);
}

// ---- Interpolation ----

TEST(QuorvexInterpolate, FollowsTheSegmentOfTheFrequency)
{
    const Table13 v = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1400};
    const struct {
        const char* name;
        std::int32_t kHz;
        int expected;
    } kCases[] = {
        {"FirstPoint", 1000, 100},
        {"ExactlyASecondPointStartsItsSegment", 4000, 200},
        {"MidSegmentRoundsHalfUp", 2500, 150},
        {"TenthsOfATenthRound", 1015, 101},  // d = 15 * 10 * 100 / 3000 = 5, (5 + 5) / 10 = 1
        {"BelowTheFirstExtrapolates", 925, 98},
        {"LastPoint", 300160, 1400},
        {"AboveTheLastTakesTheLastSegment", 305000, 1419},  // d = 55000 * 10 * 200 / 50160 = 2192
        {"NegativeRoundsTowardZero", 1000 - 600, 81},       // d = -200, (-200 + 5) / 10 = -19
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Interpolate13(c.kHz, v), c.expected);
    }
    // A product beyond 32 bits wraps as the tester's does: 54,999 x 10 x 65,535 leaves
    // 1,683,856,282 in 32 bits, / 55,000 = 30,615, (30,615 + 5) / 10 - 32,768 = -29,706.
    Table13 wide{};
    wide[9] = -32768;
    wide[10] = 32767;
    EXPECT_EQ(Interpolate13(154999, wide), -29706);
}

// ---- Fixed-point primitives ----

TEST(QuorvexFixedPoint, PrimitivesAtTheirDefiningPoints)
{
    EXPECT_EQ(FixedLog(2097152, 0), 197283);
    EXPECT_EQ(FixedLog(0, 0), -64880640);
    EXPECT_EQ(FixedLog(-5, 3), -64880640);
    std::int32_t exponent = -1;
    EXPECT_EQ(FixedExp(0, exponent), 1048576);
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(Pow10(0), 1048576);
    const std::pair<std::int32_t, std::int32_t> kTenths[] = {
        {22020096, 210}, {27262976, 260}, {33554432, 320}, {19922944, 190}};
    for (auto [x, tenths] : kTenths) EXPECT_EQ(ToTenths(x), tenths) << x;
    EXPECT_EQ(ToTenthsB(60 * 16384), 600);
}

TEST(QuorvexFixedPoint, FixedLogWithinAThousandthOfADecibel)
{
    double worst = 0;
    for (int k : {-20, 0, 7, 20}) {
        for (double x = 1; x < 2147483647.0; x *= 1.0137) {
            const auto xi = static_cast<std::int32_t>(x);
            const double exact = 10 * std::log10(xi * std::pow(2.0, k - 20));
            const double error = std::abs(FixedLog(xi, k) / 65536.0 - exact);
            worst = std::max(worst, error);
            ASSERT_LE(error, 0.001) << "x " << xi << " k " << k;
        }
    }
    RecordProperty("worst_dB", std::to_string(worst));
}

TEST(QuorvexFixedPoint, Pow10WithinATenthOfAPercent)
{
    // From -30 dB (about a thousand units) to the largest power that fits 32 bits.
    double worst = 0;
    for (std::int32_t a = -30 * 65536; a <= 33 * 65536; a += 97) {
        const double exact = 1048576.0 * std::pow(10.0, a / 655360.0);
        const double error = std::abs(Pow10(a) - exact) / exact;
        worst = std::max(worst, error);
        ASSERT_LE(error, 0.001) << "a " << a;
    }
    RecordProperty("worst_relative", std::to_string(worst));
}

// The tester's shifts by the count modulo 32 would bring a term back; ours keep it out.
TEST(QuorvexFixedPoint, ShiftsOfThirtyTwoBitsOrMoreLeaveNothing)
{
    const std::int32_t g1 = 0;  // the second term is 1, exponent 0
    // A first term whose exponent is -64: aligning it shifts by 64, which taken modulo 32
    // would not shift at all and double the sum.
    std::int32_t exponent = 0;
    std::int32_t g2 = -19 * 1048576;
    while ((FixedExp(g2, exponent), exponent) > -64) g2 -= 1024;
    ASSERT_EQ(exponent, -64);
    const LimitVariants far = PairSum(g1, g2, 0, 0, 60);
    g2 = -7 * 1048576;  // shifted by 24, and so out entirely too
    EXPECT_EQ(PairSum(g1, g2, 0, 0, 60), far);
    EXPECT_EQ(far, (LimitVariants{0, -60}));
    EXPECT_EQ(Pow10(100 * 65536), 0) << "a power of two of 33 or more leaves nothing in 32 bits";
}

// ---- Formula sets against a floating-point evaluation ----

struct FloatValue {
    std::int32_t kHz;
    int set;
    std::string quantity;
    int variant;
    bool operator<(const FloatValue& o) const
    {
        return std::tie(kHz, set, quantity, variant) < std::tie(o.kHz, o.set, o.quantity, o.variant);
    }
};

// Every frequency of both plans. The integer results are the floating-point ones rounded to
// the nearest tenth, give or take the fixed-point functions' own error (a thousandth of a dB,
// a hundredth of a tenth): no frequency differs by more.
TEST_F(QuorvexLimitsTest, FormulaSetsAgreeWithTheirFloatingPointFormulas)
{
    std::set<std::int32_t> frequencies;
    for (const char* model : {"QX2479", "QX2731"}) {
        Plan(model);
        frequencies.insert(plan.begin(), plan.end());
    }
    std::string input;
    for (std::int32_t kHz : frequencies) input += std::to_string(kHz) + "\n";
    TempFolder dir;
    WriteFileText(dir.Path("khz.txt"), input);
    std::string out;
    ASSERT_EQ(RunCommand("python3 " + SourceDir() + "/tests/tester/quorvex/quorvex_limits_float.py < " + dir.Path("khz.txt"), &out),
              0)
        << "python3 is needed (scripts/setup)";
    std::map<FloatValue, double> expected;
    std::istringstream lines(out);
    FloatValue key;
    double value = 0;
    while (lines >> key.kHz >> key.set >> key.quantity >> key.variant >> value) expected[key] = value;
    ASSERT_EQ(expected.size(), frequencies.size() * 4 * 4 * 2);

    constexpr double kRounding = 0.5 + 0.01;
    std::map<std::string, double> worst;
    for (std::int32_t kHz : frequencies) {
        for (int set : {1, 2, 3, 5}) {
            const std::map<int, FormulaLimits (*)(std::int32_t)> kSets = {
                {1, &LimitsSet1}, {2, &LimitsSet2}, {3, &LimitsSet3}, {5, &LimitsSet5}};
            const FormulaLimits r = kSets.at(set)(kHz);
            const std::pair<const char*, const LimitVariants*> kQuantities[] = {
                {"attenuation", &r.attenuation}, {"next", &r.next}, {"elfext", &r.elfext}, {"returnLoss", &r.returnLoss}};
            for (auto [quantity, variants] : kQuantities) {
                for (int v : {0, 1}) {
                    const double error = std::abs((*variants)[static_cast<std::size_t>(v)] - expected[{kHz, set, quantity, v}]);
                    const std::string name = "set" + std::to_string(set) + "." + quantity + "." + std::to_string(v);
                    worst[name] = std::max(worst[name], error);
                    EXPECT_LE(error, kRounding) << name << " at " << kHz << " kHz";
                }
            }
        }
    }
    for (auto [name, error] : worst) RecordProperty(name, std::to_string(error));
}

// ---- Formula sets 3 and 5 against values worked out by hand ----

// Each row by hand from the formulas read in decibels, f in MHz (the frequency terms make
// 10^(G1 / 2^20) = f / 100 and the fixed-point powers are plain powers of ten):
//   set 3: a = 1.9109 sqrt f + 0.0222 f + 0.2 / sqrt f, b = 0.04 sqrt f;
//          NEXT -20 log(10^-(35.3 - 15 log(f/100))/20 + n 10^-(43 - 20 log(f/100))/20), n = 1, 2, at most 60;
//          ELFEXT -20 log(10^-(23.8 - 20 log(f/100))/20 + n 10^-(35.1 - 20 log(f/100))/20), n = 3, 4, at most 60;
//          return loss 32 - 10 log f, at most 19.
//   set 5: a = 1.82 sqrt f + 0.0169 f + 0.25 / sqrt f, b = 0.02 sqrt f; NEXT from 44.3 and 54,
//          ELFEXT from 27.8 and 43.1, both at most 65; return loss 26 - 5 log f below 40 MHz,
//          34 - 10 log f from there, at most 21.
//   Attenuation 0.9 a + 3 b and 1.05 a + 4 b, at least 4.0; every value rounded to the tenth.
// Frequencies were chosen where no value lies within a hundredth of a dB of a rounding edge.
struct HandRow {
    std::int32_t kHz;
    LimitVariants attenuation, next, elfext, returnLoss;
};

TEST_F(QuorvexLimitsTest, SetsThreeAndFiveGiveTheirHandWorkedValues)
{
    const struct {
        int set;
        std::vector<int> codes;
        std::vector<HandRow> rows;
    } kSets[] = {
        {3,
         {319, 320, 321, 322, 332, 333, 704, 706, 720, 721},
         {
             {1150, {40, 40}, {600, 600}, {574, 562}, {190, 170}},  // the floor and the caps
             {16000, {77, 91}, {452, 436}, {345, 333}, {190, 170}},
             {21400, {90, 106}, {432, 415}, {320, 308}, {187, 167}},  // past the return loss bend
             {100000, {204, 240}, {323, 301}, {186, 174}, {120, 100}},
             {303000, {381, 448}, {243, 217}, {90, 78}, {72, 52}},
         }},
        {5,
         {323, 324, 334, 335, 708, 709, 714, 715, 716, 717, 722, 723},
         {
             {1150, {40, 40}, {650, 650}, {630, 620}, {210, 190}},
             {16000, {71, 83}, {546, 532}, {401, 392}, {200, 180}},
             {50000, {128, 150}, {467, 450}, {302, 293}, {170, 150}},  // the steeper return loss
             {97500, {183, 214}, {420, 401}, {244, 235}, {141, 121}},
             {250000, {307, 359}, {353, 331}, {162, 153}, {100, 80}},
         }},
    };
    Plan("QX2731");
    for (const auto& set : kSets) {
        for (const HandRow& row : set.rows) {
            for (int code : set.codes) {
                for (int model : {6, 0}) {
                    SCOPED_TRACE(testing::Message() << "set " << set.set << " code " << code << " at " << row.kHz
                                                    << " kHz, attenuation model " << model);
                    const std::size_t v = model == 6 ? 0 : 1;
                    CableLimits limits;
                    ASSERT_TRUE(LimitAt(plan, IndexOf(row.kHz), limits, Cable(code, model)));
                    EXPECT_EQ(limits, (CableLimits{.next = static_cast<std::int16_t>(row.next[v]),
                                                   .attenuation = static_cast<std::int16_t>(row.attenuation[v]),
                                                   .acr = static_cast<std::int16_t>(row.next[v] - row.attenuation[v]),
                                                   .returnLoss = static_cast<std::int16_t>(row.returnLoss[v]),
                                                   .elfext = static_cast<std::int16_t>(row.elfext[v])}));
                }
            }
        }
    }
}

// ---- Limits of a test item ----

TEST_F(QuorvexLimitsTest, CodeWithoutFormulaInterpolatesEachOwnTable)
{
    Plan("QX2479");
    CableLimits limits;
    ASSERT_TRUE(LimitAt(plan, IndexOf(4000), limits, Cable(400)));
    EXPECT_EQ(limits, (CableLimits{.next = 110, .attenuation = 210, .acr = 310, .returnLoss = 410, .elfext = 510}));
    ASSERT_TRUE(LimitAt(plan, IndexOf(6100), limits, Cable(400)));
    // 2100 kHz into the 4000-8000 segment: d = 2100 x 10 x 10 / 4000 = 52, (52 + 5) / 10 = 5.
    EXPECT_EQ(limits, (CableLimits{.next = 115, .attenuation = 215, .acr = 315, .returnLoss = 415, .elfext = 515}));
}

TEST_F(QuorvexLimitsTest, FormulaSetFourGivesEqualNextAndElfextAndFlatReturnLoss)
{
    Plan("QX2731");
    for (int index : {0, 21, 300, 887}) {
        SCOPED_TRACE(index);
        CableLimits limits;
        ASSERT_TRUE(LimitAt(plan, index, limits, Cable(336)));
        EXPECT_EQ(limits.next, limits.elfext);
        EXPECT_EQ(limits.returnLoss, 150);
        EXPECT_EQ(limits.acr, limits.next - limits.attenuation);
        EXPECT_GE(limits.attenuation, 40);
    }
}

TEST_F(QuorvexLimitsTest, SetOneReturnLossBendsAtTwentyMegahertz)
{
    const std::pair<std::int32_t, LimitVariants> kCases[] = {
        {19999, {190, 170}},   // the constant
        {20000, {190, 170}},   // 32.01 dB - 10 log10(20): the curve meets the constant
        {100000, {120, 100}},  // 32.01 dB - 20 dB
    };
    for (auto [kHz, returnLoss] : kCases) {
        EXPECT_EQ(LimitsSet1(kHz).returnLoss, returnLoss) << kHz;
    }
}

TEST_F(QuorvexLimitsTest, AttenuationModelSixTakesVariantZero)
{
    Plan("QX2479");
    const int index = IndexOf(100000);
    const FormulaLimits r = LimitsSet2(100000);
    ASSERT_NE(r.next[0], r.next[1]);
    for (int model : {6, 0, 5, 7, 255}) {
        SCOPED_TRACE(model);
        const std::size_t v = model == 6 ? 0 : 1;
        CableLimits limits;
        ASSERT_TRUE(LimitAt(plan, index, limits, Cable(702, model)));
        EXPECT_EQ(limits, (CableLimits{.next = static_cast<std::int16_t>(r.next[v]),
                                       .attenuation = static_cast<std::int16_t>(r.attenuation[v]),
                                       .acr = static_cast<std::int16_t>(r.next[v] - r.attenuation[v]),
                                       .returnLoss = static_cast<std::int16_t>(r.returnLoss[v]),
                                       .elfext = static_cast<std::int16_t>(r.elfext[v])}));
    }
}

TEST_F(QuorvexLimitsTest, IndexOutsideThePlanGivesNoLimits)
{
    Plan("QX2479");
    for (int index : {717, 888, -1, 32767}) {
        for (int code : {303, 400}) {
            SCOPED_TRACE(testing::Message() << "index " << index << " code " << code);
            CableLimits limits{1, 2, 3, 4, 5};
            EXPECT_FALSE(LimitAt(plan, index, limits, Cable(code)));
            EXPECT_EQ(limits, CableLimits{});
        }
    }
}

TEST_F(QuorvexLimitsTest, ExemptFrequenciesOfTheExemptCodes)
{
    const struct {
        int code;
        int index;
        bool exempt;
    } kCases[] = {{317, 40, true}, {317, 41, false}, {518, 0, true}, {417, 40, true}, {303, 10, false}, {416, 1, true}};
    for (const auto& c : kCases) {
        EXPECT_EQ(IsExemptFrequency(Cable(c.code), c.index), c.exempt) << c.code << " " << c.index;
    }
}

}  // namespace
