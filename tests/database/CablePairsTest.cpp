#include "database/CablePairs.h"

#include <gtest/gtest.h>

namespace {

TEST(CablePairs, CountsTheNamedPairsWhereverTheGapsAre)
{
    struct Row {
        std::array<const char*, 4> pairs;
        int count;
    };
    const Row rows[] = {
        {{"12", "36", "45", "78"}, 4}, {{"Coax", "", "", ""}, 1}, {{"", "", "", ""}, 0}, {{"", "36", "", "78"}, 2},
    };
    for (const Row& r : rows) {
        CCableRecord cable{};
        // Elements around the pairs are filled, so that a count reaching past them shows.
        cable[rec::CabStandard] = "std";
        cable[rec::CabWorking13] = "x";
        for (std::size_t i = 0; i < 4; ++i) cable[rec::CabPairA + i] = r.pairs[i];
        SCOPED_TRACE(r.count);
        EXPECT_EQ(CountCablePairs(cable), r.count);
    }
}

TEST(CablePairs, FormatPairLabel)
{
    struct Row {
        const char* code;
        const char* label;
    };
    const Row rows[] = {
        {"36", "3,6"}, {"54", "5,4"},  // in the code's order
        {"12x", "1,2"},                // only the first two characters count
        {"X6", ""},    {"x1", ""},     // the pair is absent
        {"C6", "C6"},  {"cx", "cx"},   // coax: the two as they stand
        {"3", "3,"},   {"C", "C"},     // a short code gives what it has
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        std::string out = "stale";
        FormatPairLabel(r.code, out);
        EXPECT_EQ(out, r.label);
    }
}

}  // namespace
