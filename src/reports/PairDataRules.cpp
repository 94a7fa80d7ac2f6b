/*
 * Holds the pair table's pure arithmetic, so the drawing code and any other caller share the same
 * truncation and tie rules.
 */
#include "reports/PairDataRules.h"

#include <cmath>

#include "database/Verdict.h"
#include "platform/Numbers.h"

namespace {

// The shares add up to 1.00, so the last edge lands near left + width, less the truncation losses.
constexpr double kColumnShares[7] = {0.15, 0.13, 0.13, 0.13, 0.13, 0.20, 0.13};
constexpr std::size_t kPairCells = 4;

// A number text in whole tenths, as the verdicts compare them.
double WholeTenths(std::string_view text)
{
    // Example: "4.99" becomes trunc(49.9) = 49, and "5.04" becomes 50.
    return std::trunc(10 * ParseDoubleLoose(text));
}

}  // namespace

std::array<int, 8> PairDataColumnEdges(int left, int width)
{
    std::array<int, 8> edges{};
    edges[0] = left;
    for (std::size_t k = 0; k < std::size(kColumnShares); ++k)
        edges[k + 1] = static_cast<int>(edges[k] + kColumnShares[k] * width);
    return edges;
}

bool DelayPasses(std::string_view storedFlag, std::string_view delayLimit, std::string_view value)
{
    const Verdict flag = ReadVerdict(storedFlag);
    // Any stored verdict decides on its own; the numbers are compared only when the flag reads as
    // no verdict.
    if (flag != Verdict::None) return IsPass(flag);
    // Example: limit "5.0" against value "4.99" is 50 > 49, a pass; value "5.04" is 50 > 50, a
    // fail.
    return WholeTenths(delayLimit) > WholeTenths(value);
}

bool SkewPasses(std::string_view skewLimit, std::string_view spreadNumber, std::string_view notAvailable)
{
    // Comparing against `notAvailable` first means a limit with that text is never parsed.
    return skewLimit == notAvailable || WholeTenths(spreadNumber) < WholeTenths(skewLimit);
}

std::optional<PairSpread> FindPairSpread(const PairLine& line)
{
    std::vector<std::string> values;
    for (std::size_t k = 0; k < kPairCells; ++k) values.push_back(line[k].value);
    return FindSpread(values);
}

std::optional<PairSpread> FindSpread(const std::vector<std::string>& values)
{
    std::optional<PairSpread> found;
    double largest = 0.0, smallest = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k].empty()) continue;
        const double v = ParseDoubleLoose(values[k]);
        const int cell = static_cast<int>(k);
        // The first non-empty value sets both ends at its own index; only later values are
        // compared.
        if (!found) {
            found = PairSpread{0.0, cell, cell};
            largest = smallest = v;
            continue;
        }
        // Because of >= and <=, a later equal value takes the index. Example: {"3.1", "", "3.4",
        // "3.1"} gives largest 2, smallest 3 and a spread of about 0.3.
        if (v >= largest) {
            largest = v;
            found->largest = cell;
        }
        if (v <= smallest) {
            smallest = v;
            found->smallest = cell;
        }
    }
    if (found) found->spread = largest - smallest;
    return found;
}

std::string SpreadText(const PairSpread& spread, const SpreadWords& words, const std::string& largestName,
                       const std::string& smallestName)
{
    std::string text = FormatFixed(spread.spread, 1) + words.unit;
    // A spread of 0, with every value equal or only one value, shows no pair names.
    if (spread.spread > 0)
        text += " (" + words.pairs + " " + largestName + " " + words.to + " " + smallestName + ")";
    return text;
}
