// A database folder holding the tests the reports are checked against, written through the
// document's row writers (SaveJob to AddResults) with the Results rows laid out as the
// tester's writer lays them out: a job with a customer holding a four-pair copper autotest
// with every measurement, a failed test with crossed pairs, a coax test, fibre tests of kinds
// B and FI, a test on a cable type the catalogue lacks, an unfinished test and one without a
// cable; and a second job, without a customer, whose tests' KeyNos lie between the first
// job's. The catalogue knows the copper, coax and fibre types. Texts are the string source's
// "<id>" markers, but for the catalogue entries, the length sub-test's name and the ends
// "NE" and "FE".
#pragma once
#include <string>
#include <vector>

#include "core/ReportScope.h"
#include "database/CableTypeCatalog.h"
#include "reports/Report.h"
#include "support/DocumentFolder.h"

// A string of the program's language, as the reports fetch it.
std::string S(StringId id);
// A stored date (CCYYMMDD) as the reports show it.
std::string ShortDate(std::string ccyymmdd);

class ReportFolder : public DocumentFolder {
public:
    ReportFolder();

    // The report's surroundings over this folder: lengths in `units`, the clock given.
    ReportContext Context(int units = UNITS_METERS);
    // The print scope, which Context() hands the reports: every test of the current job, or
    // the grid rows of these tests.
    void ScopeAll();
    void ScopeTests(const std::vector<std::string>& testKeys);
    // Makes the job current in the tree, as the reports read it.
    void MakeCurrent(const std::string& jobKey);
    // Stands the Tests table on a test, as the print loop does before LoadTest.
    void StandOn(const std::string& testKey);
    // The row the Tests table stands on.
    CTestRecord CurrentTest();

    CReportScope scope{doc};
    CCableTypeCatalog catalog;
    // What the clock answers: 14 March 2024, one second before midnight, each call one
    // second later.
    std::tm now{};
    int clockCalls = 0;
    void RewindClock();

    std::string customerKey;
    std::string jobKey;       // "Riverside" of customer "Acme Cabling Ltd"
    std::string otherJobKey;  // "Annex", without a customer
    // Cables: four-pair copper scanned 1 to 100 MHz; coax never scanned; fibre; a type the
    // catalogue lacks.
    std::string copperCable, coaxCable, fibreCable, unknownCable;
    // The job's tests, in KeyNo order.
    std::string autotest, crossed, coax, fibreB, fibreFI, unknownType, unfinished, noCable;
    std::vector<std::string> otherTests;  // the second job's

    // A results row from its columns, ColData0 first.
    static CResultRecord ResultsRow(const std::string& result, const std::vector<std::string>& columns);
    // Stores a test of `job` on `cableKey` with a wiremap (when `wiremap` is not empty) and
    // sub-tests of these names with their rows. The test's KeyNo.
    struct SubTestRows {
        StringId name;
        std::string result;
        std::vector<CResultRecord> rows;
    };
    std::string AddTest(CTestRecord test, const std::string& wiremap, const std::string& wiremapResult,
                        const std::vector<SubTestRows>& subTests);
    std::string AddCable(const std::string& name, const std::string& type, const std::string& subType,
                         const std::vector<std::string>& pairs, const std::string& scanStart,
                         const std::string& scanStop);
    static CTestRecord TestRow(const std::string& jobKey, const std::string& from, const std::string& type,
                            const std::string& tests, const std::string& result, const std::string& cableKey);
};

// A report that draws nothing of its own, to try what the base draws.
class CProbeReport : public CReport {
public:
    using CReport::CReport;
    void DrawFirstPage(IReportCanvas&) override {}
    void DrawBody(IReportCanvas&) override {}
    StringId GetTitleId() const override { return ids::kReportTitleDetailed; }
};
