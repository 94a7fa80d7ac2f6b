// The cable limits at a test item's frequency: the model's frequency plan, interpolation in a
// cable record's 13-point tables, and the five formula sets in the tester's fixed-point
// arithmetic. Everything is signed 32-bit with truncating division and arithmetic shifts, as
// the tester computes it; a product that can leave 32 bits is formed wider and wrapped to
// 32 bits as the tester's would be, and no shift reaches 32 bits.
#include "tester/quorvex/QuorvexLimits.h"

#include <algorithm>
#include <cassert>

namespace quorvex {

using namespace qlimits;

namespace {

std::int32_t Wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int16_t Low16(std::int32_t value)
{
    return static_cast<std::int16_t>(value);
}

// Shifts of 32 bits or more give what every bit shifted out would: 0, or -1 for a negative
// value shifted right.
std::int32_t Shl(std::int32_t value, std::int32_t bits)
{
    assert(bits >= 0);
    return bits >= 32 ? 0 : Wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(value) << bits));
}

std::int32_t Sar(std::int32_t value, std::int32_t bits)
{
    assert(bits >= 0);
    return bits >= 31 ? (value < 0 ? -1 : 0) : value >> bits;
}

constexpr std::int32_t kLogOfNothing = -64880640;  // -990 dB in 1/65536 dB
constexpr std::int32_t kMantissaHigh = 2965820;    // the mantissa is brought to [low, high)
constexpr std::int32_t kMantissaLow = 1482910;
constexpr std::int32_t kTwo = 2097152;             // 2 in units of 2^20
constexpr std::int32_t kLog2 = 197283;             // 10·log10(2) in 1/65536 dB
constexpr std::int32_t kOne = 1048576;             // 1 in units of 2^20
constexpr std::int32_t kPerTenthDecade = 5242;     // the sums' p and q scaled to log units

// The logarithm of a frequency, and the terms each formula set starts from.
std::int32_t LogFrequency(std::int32_t kHz)
{
    std::int32_t y = Wrap(std::int64_t{kHz} * 1048);
    y = Wrap(std::int64_t{y} + (y >> 11) + (y >> 14));
    return FixedLog(y, 0);
}

// G1 and G2 are the terms the sums read.
struct FrequencyTerms {
    std::int32_t c, d, e, g1, g2;
};

FrequencyTerms Terms(std::int32_t kHz)
{
    const std::int32_t c = LogFrequency(kHz);
    const std::int32_t d = (c * 8) / 5;
    const std::int32_t g1 = d - kTwo;
    return {c, d, c >> 1, g1, (g1 * 3) >> 2};
}

LimitVariants Sums(std::int32_t m1, std::int32_t x1, std::int32_t m2, std::int32_t x2, std::int32_t weight2,
                   std::int32_t cap)
{
    if (x2 < x1) {
        m2 = Sar(m2, x1 - x2);
    } else if (x1 < x2) {
        m1 = Sar(m1, x2 - x1);
        x1 = x2;
    }
    const std::int32_t s = Wrap(std::int64_t{weight2} * m2 + m1);
    const std::int32_t k = Shl(cap, 16) >> 2;
    auto value = [&](std::int32_t sum) {
        return ToTenthsB(std::min(Sar(Wrap(1 - std::int64_t{FixedLog(sum, x1)}), 1), k));
    };
    return {value(s), value(Wrap(std::int64_t{s} + m2))};
}

using FormulaSet = FormulaLimits (*)(std::int32_t);
constexpr FormulaSet kFormulaSets[] = {&LimitsSet1, &LimitsSet2, &LimitsSet3, &LimitsSet4, &LimitsSet5};

std::array<std::int16_t, 13> Table(qimage::CableRecord cable, std::size_t firstWord)
{
    std::array<std::int16_t, 13> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = qimage::Word(cable, 2 * (firstWord + i));
    return values;
}

}  // namespace

FrequencyPlan BuildFrequencyPlan(std::string_view model)
{
    // Models other than the QX2731 (the image road serves only QUORVEX models) take the
    // shorter plan.
    const bool longPlan = model == kLongPlanModel;
    const std::span<const PlanStep> steps = longPlan ? std::span<const PlanStep>(kStepsLong) : std::span<const PlanStep>(kStepsShort);
    const std::size_t entries = longPlan ? kPlanEntriesLong : kPlanEntriesShort;
    FrequencyPlan plan(kPlanStart.begin(), kPlanStart.end());
    while (plan.size() < entries) {
        const std::int32_t previous = plan.back();
        const auto step = std::find_if(steps.begin(), steps.end(), [previous](const PlanStep& s) { return previous <= s.upTo; });
        plan.push_back(previous + step->step);
    }
    return plan;
}

std::optional<std::int32_t> FrequencyAt(const FrequencyPlan& plan, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= plan.size()) return std::nullopt;
    return plan[static_cast<std::size_t>(index)];
}

// At or above the last table frequency the last segment is extended, as below the first.
int Interpolate13(std::int32_t kHz, const std::array<std::int16_t, 13>& values)
{
    std::size_t i = 0;
    while (i + 2 < kTableFrequencies.size() && kHz >= kTableFrequencies[i + 1]) ++i;
    const std::int64_t product = (std::int64_t{kHz} - kTableFrequencies[i]) * 10 * (values[i + 1] - values[i]);
    const std::int16_t d = Low16(Wrap(product) / (kTableFrequencies[i + 1] - kTableFrequencies[i]));
    return (d + 5) / 10 + values[i];
}

// 10·log10(x · 2^(k - 20)) in 1/65536 dB.
std::int32_t FixedLog(std::int32_t x, std::int32_t k)
{
    if (x <= 0) return kLogOfNothing;
    std::int32_t n = 1;
    while (x >= kMantissaHigh) {
        x >>= 1;
        ++n;
    }
    while (x < kMantissaLow) {
        x <<= 1;
        --n;
    }
    const std::int32_t d = Shl(x - kTwo, 10) / ((x + kTwo) >> 7);
    const std::int16_t s = Low16(d);
    const std::int16_t t = Low16((s * s) >> 16);
    const std::int16_t u = Low16((t * 24163) >> 16);
    const std::int16_t w = Low16(u + 22469);
    const std::int16_t z = Low16((w * s) >> 16);
    return Wrap(z + std::int64_t{4} * d + (std::int64_t{n} + k) * kLog2);
}

// 10^(a / 2^20) as a mantissa in [2^20, 2^21) and a power of two: mantissa · 2^(exponent - 20).
std::int32_t FixedExp(std::int32_t a, std::int32_t& exponent)
{
    const std::int32_t b = Wrap(std::int64_t{3} * a);
    const std::int32_t u =
        Wrap(std::int64_t{b} + (b >> 3) - (b >> 6) - (b >> 9) - (b >> 13) + (b >> 17) + (b >> 21));
    const std::size_t i = static_cast<std::size_t>((u >> 14) & 63);
    exponent = u >> 20;
    const std::int64_t fraction = (std::int64_t{u & 0x3FFF} * (kExp2Table[i + 1] - kExp2Table[i])) >> 14;
    return Wrap(fraction + kOne + kExp2Table[i]);
}

// 2^20 · 10^(a / 655,360), a in 1/65536 dB.
std::int32_t Pow10(std::int32_t a)
{
    std::int32_t x = 0;
    const std::int32_t m = FixedExp(Shl(a, 3) / 5, x);
    if (x > 0) return Shl(m, x);
    if (x < 0) return Sar(m, -x);
    return m;
}

std::int32_t ToTenths(std::int32_t x)
{
    return Wrap(std::int64_t{5} * x + 262144) >> 19;
}

std::int32_t ToTenthsB(std::int32_t x)
{
    return Wrap(std::int64_t{40} * x + 32768) >> 16;
}

LimitVariants PairSum(std::int32_t g1, std::int32_t g2, std::int32_t p, std::int32_t q, std::int32_t cap)
{
    std::int32_t x1 = 0;
    std::int32_t x2 = 0;
    const std::int32_t m1 = FixedExp(Wrap(std::int64_t{g2} - std::int64_t{p} * kPerTenthDecade), x1);
    const std::int32_t m2 = FixedExp(Wrap(std::int64_t{g1} - std::int64_t{q} * kPerTenthDecade), x2);
    return Sums(m1, x1, m2, x2, 1, cap);
}

LimitVariants TripleSum(std::int32_t g1, std::int32_t p, std::int32_t q, std::int32_t cap)
{
    std::int32_t x1 = 0;
    std::int32_t x2 = 0;
    const std::int32_t m1 = FixedExp(Wrap(std::int64_t{g1} - std::int64_t{p} * kPerTenthDecade), x1);
    const std::int32_t m2 = FixedExp(Wrap(std::int64_t{g1} - std::int64_t{q} * kPerTenthDecade), x2);
    return Sums(m1, x1, m2, x2, 3, cap);
}

LimitVariants ScaledAttenuation(std::int32_t a, std::int32_t b)
{
    const std::int32_t v0 = ToTenths(Wrap(std::int64_t{a} - a / 10 + std::int64_t{3} * b));
    const std::int32_t v1 = ToTenths(Wrap(std::int64_t{a} + a / 20 + std::int64_t{4} * b));
    return {std::max(v0, 40), std::max(v1, 40)};
}

// The formula sets take a frequency of the plans (925 to 305,000 kHz), over which every
// term below stays well inside 32 bits.
FormulaLimits LimitsSet1(std::int32_t kHz)
{
    FormulaLimits out;
    const auto [c, d, e, g1, g2] = Terms(kHz);
    const std::int32_t t1 = Pow10(e - 916154);
    const std::int32_t s = Pow10(e + 192548) + Pow10(c - 1073658) + Pow10(-852643 - e);
    const std::int32_t l = (s - s / 10) + 3 * t1;
    out.attenuation = {ToTenths(l), ToTenths(l + t1 + (3 * s) / 25)};
    out.next = PairSum(g1, g2, 353, 430, 60);
    out.elfext = TripleSum(g1, 238, 351, 60);
    const std::int32_t returnLoss = kHz < 20000 ? 190 : ToTenths(33565232 - 10 * d);
    out.returnLoss = {returnLoss, returnLoss - 20};
    return out;
}

FormulaLimits LimitsSet2(std::int32_t kHz)
{
    FormulaLimits out;
    const auto [c, d, e, g1, g2] = Terms(kHz);
    out.attenuation = {
        ToTenths(Pow10(e + 148842) + Pow10(c - 1189681) + Pow10(-488065 - e) + Pow10(c + e - 2506037)),
        ToTenths(Pow10(e + 186257) + Pow10(c - 1154714) + Pow10(-452441 - e) + Pow10(c + e - 2308754))};
    out.next = PairSum(g1, g2, 443, 540, 65);
    out.elfext = TripleSum(g1, 278, 431, 65);
    const std::int32_t r = kHz < 10000 ? 22020096 : kHz < 40000 ? 27262976 - 5 * d : 35651584 - 10 * d;
    out.returnLoss = {kHz < 3000 ? ToTenths(4 * d + 20018906) : ToTenths(r), ToTenths(r) - 20};
    return out;
}

FormulaLimits LimitsSet3(std::int32_t kHz)
{
    FormulaLimits out;
    const auto [c, d, e, g1, g2] = Terms(kHz);
    out.attenuation = ScaledAttenuation(Pow10(e + 184304) + Pow10(c - 1083734) + Pow10(-458077 - e), Pow10(e - 916154));
    out.next = PairSum(g1, g2, 353, 430, 60);
    out.elfext = TripleSum(g1, 238, 351, 60);
    const std::int32_t v = 33554432 - 10 * d;
    const std::int32_t returnLoss = v <= 19922944 ? ToTenths(v) : 190;
    out.returnLoss = {returnLoss, returnLoss - 20};
    return out;
}

// Needs only the logarithm, not the terms of the sums.
FormulaLimits LimitsSet4(std::int32_t kHz)
{
    FormulaLimits out;
    const std::int32_t c = LogFrequency(kHz);
    out.attenuation = ScaledAttenuation(Pow10((c >> 1) + 333711), 209715);
    const std::int32_t q = (2 * c) / 5;
    out.next = {(26279936 - 16 * c + (q >> 1) + 32768) >> 16, (25624576 - 16 * c - q + 32768) >> 16};
    out.elfext = out.next;
    out.returnLoss = {150, 150};
    return out;
}

FormulaLimits LimitsSet5(std::int32_t kHz)
{
    FormulaLimits out;
    const auto [c, d, e, g1, g2] = Terms(kHz);
    out.attenuation = ScaledAttenuation(Pow10(e + 170440) + Pow10(c - 1161372) + Pow10(-394566 - e), Pow10(e - 1113437));
    out.next = PairSum(g1, g2, 443, 540, 65);
    out.elfext = TripleSum(g1, 278, 431, 65);
    const std::int32_t v = kHz < 40000 ? 27262976 - 5 * d : 35651584 - 10 * d;
    const std::int32_t returnLoss = v <= 22020096 ? ToTenths(v) : 210;
    out.returnLoss = {returnLoss, returnLoss - 20};
    return out;
}

bool LimitAt(const FrequencyPlan& plan, int index, CableLimits& limits, qimage::CableRecord cable)
{
    limits = {};
    const std::optional<std::int32_t> kHz = FrequencyAt(plan, index);
    if (!kHz) return false;
    const std::uint16_t code = qimage::UWord(cable, 2 * qimage::kCableCode);
    const auto formula = std::find_if(std::begin(kFormulaCodes), std::end(kFormulaCodes),
                                      [code](const FormulaCode& f) { return f.code == code; });
    if (formula != std::end(kFormulaCodes)) {
        const FormulaLimits result = kFormulaSets[formula->set - 1](*kHz);
        const std::size_t v = cable[qimage::kCableAttenuationModelByte] == kVariantZeroModel ? 0 : 1;
        limits.next = Low16(result.next[v]);
        limits.attenuation = Low16(result.attenuation[v]);
        limits.acr = Low16(result.next[v] - result.attenuation[v]);
        limits.returnLoss = Low16(result.returnLoss[v]);
        limits.elfext = Low16(result.elfext[v]);
        return true;
    }
    limits.next = Low16(Interpolate13(*kHz, Table(cable, qimage::kCableNextTable)));
    limits.attenuation = Low16(Interpolate13(*kHz, Table(cable, qimage::kCableAttenuationTable)));
    limits.acr = Low16(Interpolate13(*kHz, Table(cable, qimage::kCableAcrTable)));
    limits.returnLoss = Low16(Interpolate13(*kHz, Table(cable, qimage::kCableReturnLossTable)));
    limits.elfext = Low16(Interpolate13(*kHz, Table(cable, qimage::kCableElfextTable)));
    return true;
}

bool IsExemptFrequency(qimage::CableRecord cable, int index)
{
    const std::uint16_t code = qimage::UWord(cable, 2 * qimage::kCableCode);
    return index <= kLastExemptIndex && std::find(kExemptCodes.begin(), kExemptCodes.end(), code) != kExemptCodes.end();
}

}  // namespace quorvex
