// The arithmetic of the detailed report's pair-data table, apart from any drawing: its
// column edges, the delay and skew verdicts in truncated tenths, and the spread of the four
// pair values with the pairs that make it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "reports/PairRowFormatters.h"

// x0 to x7 of the seven columns (15, 13, 13, 13, 13, 20 and 13 per cent of `width`), each
// edge truncated before the next is added.
std::array<int, 8> PairDataColumnEdges(int left, int width);

// A pair's delay passes only while the limit, in truncated tenths, is above it: a delay equal
// to its limit fails, and so does every delay under an empty (zero) limit.
bool DelayPasses(std::string_view delayLimit, std::string_view value);

// The skew passes when the limit is the "not available" text, or when the spread's number,
// in truncated tenths, is below the limit's.
bool SkewPasses(std::string_view skewLimit, std::string_view spreadNumber, std::string_view notAvailable);

// Cells 0 to 3 that hold a value: the spread between the largest and the smallest (a later
// cell wins a tie either way); none when no cell holds a value.
struct PairSpread {
    double spread = 0.0;
    int largest = 0;
    int smallest = 0;
};
std::optional<PairSpread> FindPairSpread(const PairLine& line);

// The spread as the skew row shows it: "d<unit>", followed by " (<pairs> <largest> <to>
// <smallest>)" when d is above 0.
struct SpreadWords {
    std::string unit, pairs, to;
};
std::string SpreadText(const PairSpread& spread, const SpreadWords& words, const std::string& largestName,
                       const std::string& smallestName);
