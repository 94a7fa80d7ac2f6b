// Tests shaped like real uploads, the same for our tables and for the SQLite yardstick: a test
// row judged against one of a few cable types, a wiremap, 15 sub-tests and 20 results rows.
#pragma once
#include <cstdint>
#include <random>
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

// Test number `n` of job `jobKey`: From and To begin with the job's `site` and are unique within
// the job, the length sub-test first (its results carry the length in ColData1).
UploadTest MakeUpload(const std::string& jobKey, const std::string& site, int n);

// Sites of a job's labels. Seeded jobs draw theirs at random from "B" to "Y"; the jobs that the
// measured uploads go to sort before all of them, among them, and after all of them, as a real
// archive's labels fall anywhere in the From/To order.
std::string SeededSite(std::mt19937& rng);
inline const std::vector<std::string> kStoredSites = {"AAAA", "MMMM", "ZZZZ"};

// What a listing of a job showed, to compare the two sides' listings: the rows, a hash of their
// keys in the order shown, and the sum of their lengths in tenths of a metre.
struct ListedJob {
    int rows = 0;
    std::uint32_t keyOrder = 2166136261u;  // FNV-1a over the keys in order
    long long lengthTenths = 0;
    void Add(const std::string& key, double metres);
};
