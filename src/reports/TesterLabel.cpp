/*
 * Builds the one-line tester label for a test. The name is the stored model, else the tester
 * family's name, else the caller's fallback, followed by the near-end and far-end serials in
 * brackets.
 */
#include "reports/TesterLabel.h"

namespace {

// The tester's family by TesterType, for a test that stored no model.
struct Family {
    const char* testerType;
    const char* name;
};
constexpr Family kFamilies[] = {{"L", "TORVIK PRO"}, {"C", "QUORVEX"}};

std::string TesterName(const CTestRecord& test, const std::string& unknown)
{
    if (!test[rec::TestModel].empty()) return test[rec::TestModel];
    // TesterType must equal a family's code exactly. With no match and no stored model, the
    // caller's unknown text is used.
    for (const Family& f : kFamilies)
        if (test[rec::TestTesterType] == f.testerType) return f.name;
    return unknown;
}

}  // namespace

std::string TesterLabel(const CTestRecord& test, const std::string& unknown)
{
    return TesterName(test, unknown) + " [" + test[rec::TestNESerialNo] + "/" + test[rec::TestFESerialNo] + "]";
}
