// The tester a test came from, as the printed reports, the CSV export and the test's
// information window all show it: one wording for the three.
#pragma once
#include <string>

#include "database/Records.h"

// "NAME [near-end serial/far-end serial]": NAME is the model the test stored, else the name of
// its tester family, else `unknown`.
std::string TesterLabel(const CTestRecord& test, const std::string& unknown);
