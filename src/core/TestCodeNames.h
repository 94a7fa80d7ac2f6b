// The names of the measurement codes: the test-type name a report heads a measurement with,
// and the name of the sub-tests that hold its rows. A code the program does not know is
// named after the first sub-test of the test it belongs to.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "database/WholeTest.h"

// The names of a known code; nullopt for any other.
std::optional<std::string> KnownTestTypeName(const std::string& code);
std::optional<std::string> KnownSubTestName(const std::string& code);
// The test-type names of all known codes, in the current language.
std::vector<std::string> KnownTestTypeNames();

// The name of the test's first sub-test, or the "no name" text when it has none.
std::string FirstSubTestName(const WholeTest& test);

// A known code's names, or the first sub-test's name of `test`.
std::string TestTypeName(const std::string& code, const WholeTest& test);
std::string SubTestName(const std::string& code, const WholeTest& test);
