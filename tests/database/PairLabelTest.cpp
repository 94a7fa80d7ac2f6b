// The pair label of a cable's pair code.
#include <gtest/gtest.h>

#include <string>

#include "database/PairLabel.h"

namespace {

TEST(FormatPairLabel, LabelsEachKindOfCode)
{
    struct Row {
        const char* code;
        const char* label;
    };
    const Row rows[] = {
        {"12", "1,2"}, {"78", "7,8"}, {"36ab", "3,6"},  // only the first two characters count
        {"X", ""},     {"x5", ""},    {"X12", ""},       // no pair
        {"C1", "C1"},  {"c2", "c2"},  {"Coax", "Co"},    // coax stands as it is
        {"", ""},      {"4", "4,"},   {"C", "C"},        // short codes give what there is
    };
    for (const Row& r : rows) {
        std::string label = "stale";
        FormatPairLabel(r.code, label);
        EXPECT_EQ(label, r.label) << "code \"" << r.code << "\"";
    }
}

}  // namespace
