// The cable limits at a test item's frequency, as the tester computes them: the model's
// frequency plan, interpolation in a cable record's 13-point tables, and the five formula sets
// in fixed-point arithmetic. Functions of their arguments only; nothing is kept between calls.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tester/quorvex/QuorvexImageFormat.h"
#include "tester/quorvex/QuorvexLimitTables.h"

namespace quorvex {

// kHz by the frequency index a test image stores.
using FrequencyPlan = std::vector<std::int32_t>;

// The plan of a model name: the QX2731's long one, the shorter one for any other model.
FrequencyPlan BuildFrequencyPlan(std::string_view model);
// None for an index outside the plan (the index is a word of the image).
std::optional<std::int32_t> FrequencyAt(const FrequencyPlan& plan, int index);

int Interpolate13(std::int32_t kHz, const std::array<std::int16_t, 13>& values);

// The fixed-point primitives: 10·log10(x · 2^(k - 20)) in 1/65536 dB; 10^(a / 2^20) as a
// mantissa (returned) and a power of two; 2^20 · 10^(a / 655,360); the two roundings to tenths.
std::int32_t FixedLog(std::int32_t x, std::int32_t k);
std::int32_t FixedExp(std::int32_t a, std::int32_t& exponent);
std::int32_t Pow10(std::int32_t a);
std::int32_t ToTenths(std::int32_t x);
std::int32_t ToTenthsB(std::int32_t x);

// The sums of NEXT and ELFEXT over the frequency terms G1 and G2 of the formula set's frequency.
LimitVariants PairSum(std::int32_t g1, std::int32_t g2, std::int32_t p, std::int32_t q, std::int32_t cap);
LimitVariants TripleSum(std::int32_t g1, std::int32_t p, std::int32_t q, std::int32_t cap);
LimitVariants ScaledAttenuation(std::int32_t a, std::int32_t b);

// The formula sets at a frequency of the plans (925 to 305,000 kHz).
FormulaLimits LimitsSet1(std::int32_t kHz);
FormulaLimits LimitsSet2(std::int32_t kHz);
FormulaLimits LimitsSet3(std::int32_t kHz);
FormulaLimits LimitsSet4(std::int32_t kHz);
FormulaLimits LimitsSet5(std::int32_t kHz);

// The five limits at the index's frequency for `cable`; false, with all five 0, when the
// index is outside the plan.
bool LimitAt(const FrequencyPlan& plan, int index, CableLimits& limits, qimage::CableRecord cable);
// NEXT of a few cables is not judged at the lowest frequencies.
bool IsExemptFrequency(qimage::CableRecord cable, int index);

}  // namespace quorvex
