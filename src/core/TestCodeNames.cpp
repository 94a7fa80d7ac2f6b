/*
 * Looks up fixed measurement codes in a table of two string ids each, one for the test-type name
 * and one for the sub-test name, and reads both through the program's string table. Type names are
 * trimmed at both ends and sub-test names only at the right. A code missing from the table is
 * named after the test's first sub-test. SubTestName falls back to TestTypeName, so an unknown
 * code gets the same text for both names.
 */
#include "core/TestCodeNames.h"

#include <map>

#include "database/ProgramGlobals.h"
#include "platform/TextTrim.h"

namespace {

struct CodeNames {
    StringId typeName;
    StringId subTestName;
};
// Kept sorted by code, so KnownTestTypeNames lists names in the codes' sort order, not the order
// written here.
const std::map<std::string, CodeNames, std::less<>> kCodeNames = {
    {"AU", {207, 207}}, {"W", {405, 3}},   {"R", {209, 12}},  {"L", {208, 4}},   {"C", {210, 9}},
    {"N", {211, 1}},    {"FE", {218, 17}}, {"T", {212, 5}},   {"AC", {213, 16}}, {"RL", {214, 2}},
    {"IM", {486, 7}},   {"D", {216, 11}},  {"H", {217, 18}},  {"PA", {463, 19}}, {"PF", {469, 21}},
    {"PN", {464, 20}},  {"V", {228, 15}},  {"B", {522, 13}},  {"G", {531, 14}},  {"FI", {563, 22}},
};

}  // namespace

std::optional<std::string> KnownTestTypeName(const std::string& code)
{
    const auto it = kCodeNames.find(code);
    if (it == kCodeNames.end()) return std::nullopt;
    return std::string(Trim(theGlobals.String(it->second.typeName)));
}

std::vector<std::string> KnownTestTypeNames()
{
    std::vector<std::string> names;
    for (const auto& [code, known] : kCodeNames) names.push_back(std::string(Trim(theGlobals.String(known.typeName))));
    return names;
}

std::optional<std::string> KnownSubTestName(const std::string& code)
{
    const auto it = kCodeNames.find(code);
    if (it == kCodeNames.end()) return std::nullopt;
    // Only the right end is trimmed, so leading spaces of the stored string stay, unlike the type
    // name.
    return std::string(Trim(theGlobals.String(it->second.subTestName), TrimEnd::Right));
}

std::string FirstSubTestName(const WholeTest& test)
{
    // A test with no sub-tests, or whose first sub-test has an empty name, takes the no-name text.
    // A name of only spaces passes this check and trims down to an empty string.
    std::string name = test.m_SubTests.empty() ? std::string() : test.m_SubTests.front().m_SubTest[rec::SubName];
    if (name.empty()) name = theGlobals.String(ids::kNoSubTestName);
    return std::string(Trim(name, TrimEnd::Right));
}

std::string TestTypeName(const std::string& code, const WholeTest& test)
{
    // The argument of value_or is computed before the call, so the first sub-test's name is built
    // even when the code is known.
    return KnownTestTypeName(code).value_or(FirstSubTestName(test));
}

std::string SubTestName(const std::string& code, const WholeTest& test)
{
    // An unknown code fails this lookup and the one in TestTypeName, so the result is the first
    // sub-test's name.
    if (std::optional<std::string> name = KnownSubTestName(code)) return *name;
    return TestTypeName(code, test);
}
