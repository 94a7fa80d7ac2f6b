/*
 * Counts and names the four pair elements of a cable record and builds pin-pair labels.
 */
#include "database/CablePairs.h"

int CountCablePairs(const CCableRecord& cable)
{
    int n = 0;
    // Walks PairA to PairD as consecutive element indices.
    for (std::size_t i = rec::CabPairA; i <= rec::CabPairD; ++i)
        if (!cable[i].empty()) ++n;
    return n;
}

std::string CablePairName(const CCableRecord& cable, int k)
{
    // Negative k is refused before the cast to size_t, where it would wrap.
    if (k < 0 || k >= static_cast<int>(kCablePairCount)) return {};
    return cable[rec::CabPairA + static_cast<std::size_t>(k)];
}

void FormatPairLabel(std::string_view code, std::string& out)
{
    out.clear();
    if (code.empty() || code[0] == 'X' || code[0] == 'x') return;
    out += code[0];
    if (code[0] != 'C' && code[0] != 'c') out += ',';
    if (code.size() > 1) out += code[1];
}
