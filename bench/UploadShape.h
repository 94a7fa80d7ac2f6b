// Tests shaped like real uploads, the same for our tables and for the SQLite yardstick: a test
// row judged against one of a few cable types, a wiremap, 15 sub-tests and 20 results rows.
#pragma once
#include <string>
#include <vector>

#include "database/Records.h"

struct UploadTest {
    CTestRecord test{};
    CCableRecord cable{};
    CWiremapRecord wiremap{};
    std::vector<CSubTestRecord> subTests;             // Parent filled when stored
    std::vector<std::vector<CResultRecord>> results;  // per sub-test; Parent filled when stored
};

inline constexpr int kSubTestsPerTest = 15;
inline constexpr int kResultsPerTest = 20;

// Test number `n` of job `jobKey`: From/To labels unique within the job, the length sub-test
// first (its results carry the length in ColData1).
UploadTest MakeUpload(const std::string& jobKey, int n);
