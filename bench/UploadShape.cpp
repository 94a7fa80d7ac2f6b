/*
 * Builds synthetic uploads shaped like real ones. MakeUpload derives every field from the job key,
 * the site and the test number `n`, so the same arguments always give the same upload. SeededSite
 * draws random site prefixes for seeded jobs. ListedJob::Add folds each listed row into a count,
 * an order-sensitive key hash and a length total, so two listings can be compared.
 */
#include "UploadShape.h"

#include <cmath>

#include "platform/Numbers.h"

namespace {
const char* const kSubNames[kSubTestsPerTest] = {"Length",      "Wiremap",     "DC Resistance", "Capacitance",
                                                 "Impedance",   "Delay/Skew",  "Attenuation",   "NEXT",
                                                 "Return Loss", "ACR",         "ELFEXT",        "PSNEXT",
                                                 "PSACR",       "PSFEXT",      "Noise"};
}

std::string SeededSite(std::mt19937& rng)
{
    // Sites are drawn from 'B' to 'Y' only, so "AAAA" sorts before every seeded site, "ZZZZ" after
    // every one, and "MMMM" among them.
    std::uniform_int_distribution<int> letter('B', 'Y');
    std::string site(4, ' ');
    for (char& c : site) c = static_cast<char>(letter(rng));
    return site;
}

UploadTest MakeUpload(const std::string& jobKey, const std::string& site, int n)
{
    UploadTest u;
    CTestRecord& t = u.test;
    t[rec::TestParent] = jobKey;
    // The pair (n / 24, n % 24) fixes n, so From is unique within a job: n = 25 gives "Room 101
    // Outlet 2A", and To gives "Panel 1 Port 26".
    t[rec::TestFrom] = site + " Room " + FormatInt(100 + n / 24) + " Outlet " + FormatInt(n % 24 + 1) + "A";
    t[rec::TestTo] = site + " Panel " + FormatInt(n / 48 + 1) + " Port " + FormatInt(n % 48 + 1);
    t[rec::TestType] = "AU";
    t[rec::TestTests] = "W:L:R:C:IM:D:T:N:RL:AC:FE:PN:PA:PF:V:";
    t[rec::TestStatus] = "P";
    t[rec::TestResult] = "P";
    t[rec::TestDate] = "20240305";
    // Hour and minute repeat with n (every 10 and every 50 tests), so the times alone do not tell
    // tests apart; the labels do.
    t[rec::TestTime] = FormatInt(10 + n % 10) + ":" + FormatInt(10 + n % 50) + ":00";
    t[rec::TestOperator] = "Ann Example";
    t[rec::TestCompany] = "Example Cabling Ltd";
    t[rec::TestContractor] = "Example Contractor";
    t[rec::TestNESerialNo] = "QX2731-0012345";
    t[rec::TestNEBattVolt] = "7.9";
    t[rec::TestFESerialNo] = "QX2731-0012346";
    t[rec::TestFEBattVolt] = "7.8";
    for (std::size_t i = rec::TestNVP0; i <= rec::TestNVP3; ++i) t[i] = "69.0";
    t[rec::TestTesterType] = "Q";
    t[rec::TestModelNum] = "4";
    t[rec::TestModel] = "QX2731";

    CCableRecord& c = u.cable;
    // The cable type cycles every three tests, so an upload uses three cables.
    c[rec::CabName] = n % 3 == 0 ? "Cat 6 Channel" : n % 3 == 1 ? "Cat 6A Perm Link" : "Cat 5e Channel";
    c[rec::CabType] = "UTP";
    c[rec::CabSubType] = "T";
    c[rec::CabStandard] = "TIA-568-C.2";
    c[rec::CabPairA] = "1-2";
    c[rec::CabPairB] = "3-6";
    c[rec::CabPairC] = "4-5";
    c[rec::CabPairD] = "7-8";
    c[rec::CabOhmsLmt] = "25.0";
    c[rec::CabHiLngthLmt] = "100";
    c[rec::CabNEXTLmt] = "39.9";
    c[rec::CabAttenLmt] = "35.9";
    c[rec::CabBandWidth] = "250";

    u.wiremap = {"", "0102030405060708", "P"};
    int resultsLeft = kResultsPerTest;
    for (int s = 0; s < kSubTestsPerTest; ++s) {
        u.subTests.push_back({"", "", kSubNames[s], "K", "P"});
        // 20 results over 15 sub-tests: the first five get two rows each.
        const int rows = s < kResultsPerTest - kSubTestsPerTest ? 2 : 1;
        std::vector<CResultRecord> rs;
        // The `resultsLeft` guard caps the total at kResultsPerTest, whatever the per-sub-test row
        // counts add up to.
        for (int r = 0; r < rows && resultsLeft > 0; ++r, --resultsLeft) {
            CResultRecord res{};
            res[rec::ResName] = kSubNames[s];
            res[rec::ResNoColumns] = "5";
            res[rec::ResResult] = "P";
            res[rec::ResColName0] = "Pair";
            res[rec::ResColData0] = r == 0 ? "1-2" : "3-6";
            res[rec::ResColName1] = "Value";
            res[rec::ResColData1] = FormatInt(40 + n % 50) + "." + FormatInt(r);
            res[rec::ResColName2] = "Limit";
            res[rec::ResColData2] = "90.0";
            res[rec::ResColName3] = "Frequency";
            res[rec::ResColData3] = "100.0";
            res[rec::ResColName4] = "Margin";
            res[rec::ResColData4] = "5.3";
            rs.push_back(res);
        }
        u.results.push_back(rs);
    }
    return u;
}

void ListedJob::Add(const std::string& key, double metres)
{
    ++rows;
    // FNV-1a: XOR each byte, then multiply by the 32-bit prime, wrapping modulo 2^32, so the same
    // keys in another order give another hash.
    for (const char ch : key) keyOrder = (keyOrder ^ static_cast<unsigned char>(ch)) * 16777619u;
    // Rounded to whole tenths: 12.34 m adds 123.
    lengthTenths += std::llround(metres * 10);
}
