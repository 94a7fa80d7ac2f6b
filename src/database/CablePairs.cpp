#include "database/CablePairs.h"

int CountCablePairs(const CCableRecord& cable)
{
    int n = 0;
    for (std::size_t i = rec::CabPairA; i <= rec::CabPairD; ++i)
        if (!cable[i].empty()) ++n;
    return n;
}

void FormatPairLabel(std::string_view code, std::string& out)
{
    out.clear();
    if (code.empty() || code[0] == 'X' || code[0] == 'x') return;
    out += code[0];
    if (code[0] != 'C' && code[0] != 'c') out += ',';
    if (code.size() > 1) out += code[1];
}
