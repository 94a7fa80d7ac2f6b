// The constants of the cable limit arithmetic: the frequency plans, the 13 frequencies of a
// cable record's limit tables, the exponent table of the fixed-point power of ten, the cable
// codes that have a formula set, and the shapes of the limits handed out.
#pragma once
#include <array>
#include <cstdint>

namespace qlimits {

// Frequency plans (kHz, index = the frequency index stored in the test image): entries 0-2
// fixed, then each entry adds a step to the previous one, the step chosen by the previous
// entry. Both plans reach 31,000 kHz at index 201 and 100,000 kHz at index 477.
inline constexpr std::array<std::int32_t, 3> kPlanStart = {925, 1075, 1150};
struct PlanStep {
    std::int32_t upTo;  // the step applies while the previous entry is at most this
    std::int32_t step;
};
inline constexpr int kPlanEntriesShort = 717;  // QX2426, QX2479 and any other model
inline constexpr std::array<PlanStep, 2> kStepsShort = {{{30999, 150}, {INT32_MAX, 250}}};
inline constexpr int kPlanEntriesLong = 888;   // QX2731
inline constexpr std::array<PlanStep, 3> kStepsLong = {{{30999, 150}, {99999, 250}, {INT32_MAX, 500}}};
inline constexpr const char* kLongPlanModel = "QX2731";

// The frequencies (kHz) of the 13-point limit tables.
inline constexpr std::array<std::int32_t, 13> kTableFrequencies = {
    1000, 4000, 8000, 10000, 16000, 20000, 25000, 31250, 62500, 100000, 155000, 250000, 300160};

// T2[i] = the integer nearest to 1048576 x (2^(i/64) - 1).
inline constexpr std::array<std::int32_t, 65> kExp2Table = {
    0,      11418,  22961,  34629,  46424,  58348,  70402,  82587,  94904,  107356, 119943, 132668, 145530,
    158533, 171678, 184966, 198398, 211977, 225703, 239579, 253606, 267786, 282120, 296611, 311259, 326066,
    341035, 356167, 371464, 386927, 402559, 418361, 434334, 450482, 466806, 483307, 499988, 516851, 533898,
    551130, 568549, 586159, 603960, 621955, 640146, 658534, 677124, 695915, 714912, 734115, 753527, 773151,
    792988, 813041, 833313, 853805, 874521, 895462, 916631, 938031, 959664, 981532, 1003638, 1025986, 1048576};

// Cable codes that take their limits from a formula set (1 to 5) instead of their tables.
struct FormulaCode {
    std::uint16_t code;
    std::uint8_t set;
};
inline constexpr FormulaCode kFormulaCodes[] = {
    {303, 1}, {310, 1}, {700, 1}, {701, 1},
    {317, 2}, {318, 2}, {415, 2}, {416, 2}, {702, 2}, {703, 2},
    {319, 3}, {320, 3}, {321, 3}, {322, 3}, {332, 3}, {333, 3}, {704, 3}, {706, 3}, {720, 3}, {721, 3},
    {336, 4}, {337, 4}, {705, 4}, {707, 4},
    {323, 5}, {324, 5}, {334, 5}, {335, 5}, {708, 5}, {709, 5}, {714, 5}, {715, 5}, {716, 5}, {717, 5},
    {722, 5}, {723, 5},
};

// Codes whose NEXT margin has no tolerance up to index 40 (4000 kHz).
inline constexpr std::array<std::uint16_t, 8> kExemptCodes = {317, 318, 415, 416, 417, 418, 517, 518};
inline constexpr int kLastExemptIndex = 40;

// The attenuation-model byte that selects variant 0 of a formula set.
inline constexpr std::uint8_t kVariantZeroModel = 6;

}  // namespace qlimits

// The five limits at one frequency, in tenths.
struct CableLimits {
    std::int16_t next = 0;
    std::int16_t attenuation = 0;
    std::int16_t acr = 0;
    std::int16_t returnLoss = 0;
    std::int16_t elfext = 0;
    bool operator==(const CableLimits&) const = default;
};

// Two variants of a value; the cable's attenuation model picks one.
using LimitVariants = std::array<std::int32_t, 2>;

// What a formula set gives, both variants of each.
struct FormulaLimits {
    LimitVariants attenuation{};
    LimitVariants next{};
    LimitVariants elfext{};
    LimitVariants returnLoss{};
};
