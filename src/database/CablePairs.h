// The pairs of a cable type: how many its record names, and the label a tester's pin-pair
// code stands for. Shared by the tester drivers, which fill the pair names, and the reports,
// which lay columns out by them.
#pragma once
#include <string>
#include <string_view>

#include "database/Records.h"

// The pairs a cable record can name: PairA to PairD.
inline constexpr std::size_t kCablePairCount = rec::CabPairD - rec::CabPairA + 1;

// The name of pair `k` (0 to 3: PairA to PairD); empty for any other `k`.
std::string CablePairName(const CCableRecord& cable, int k);

// The number of PairA to PairD that are not empty, 0 to 4.
int CountCablePairs(const CCableRecord& cable);

// The label of a pin-pair code, from its first two characters: empty for a code beginning
// "X" or "x" (the pair is absent), the two characters as they stand for one beginning "C" or
// "c" (coax), else the two with a comma between them ("36" gives "3,6"). A character missing
// from a shorter code is left out ("3" gives "3,"); an empty code gives an empty label.
void FormatPairLabel(std::string_view code, std::string& out);
