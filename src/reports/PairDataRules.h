// The arithmetic of the detailed report's pair-data table, apart from any drawing: its
// column edges, the delay and skew verdicts in truncated tenths, and the spread of the four
// pair values with the pairs that make it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/PairRowFormatters.h"

// x0 to x7 of the seven columns (15, 13, 13, 13, 13, 20 and 13 per cent of `width`), each
// edge truncated before the next is added.
std::array<int, 8> PairDataColumnEdges(int left, int width);

// A pair's delay is judged as the tester judged it: its stored flag, read as a verdict, holds,
// so that a delay equal to its limit shows the verdict the tester gave it everywhere. Only a
// row without a verdict is judged here: it passes while the limit, in truncated tenths, is
// above it.
bool DelayPasses(std::string_view storedFlag, std::string_view delayLimit, std::string_view value);

// The skew passes when the limit is the "not available" text, or when the spread's number,
// in truncated tenths, is below the limit's.
bool SkewPasses(std::string_view skewLimit, std::string_view spreadNumber, std::string_view notAvailable);

// The skew of a test is this spread of its pair delays, in every report. Among `values`
// that are not empty: the spread between the largest and the smallest (a later value wins a
// tie either way), with their indexes; none when no value is there.
struct PairSpread {
    double spread = 0.0;
    int largest = 0;
    int smallest = 0;
};
std::optional<PairSpread> FindSpread(const std::vector<std::string>& values);
// The same over cells 0 to 3 of a pair line.
std::optional<PairSpread> FindPairSpread(const PairLine& line);

// The spread as the skew row shows it: "d<unit>", followed by " (<pairs> <largest> <to>
// <smallest>)" when d is above 0.
struct SpreadWords {
    std::string unit, pairs, to;
};
std::string SpreadText(const PairSpread& spread, const SpreadWords& words, const std::string& largestName,
                       const std::string& smallestName);
