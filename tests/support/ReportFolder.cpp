/*
 * Builds the fixture folder for the report tests. The constructor sets the texts the catalogue and
 * swept rows need, loads the catalogue, and saves a customer, two jobs, four cables and the tests,
 * then makes the first job current. TestRow and ResultsRow build bare records, and AddCable and
 * AddTest save them through the document and check each key. AddTest chains a test's wiremap,
 * sub-tests and results under the keys it gets back. Context hands the reports this folder's
 * document, scope, catalogue and a clock that steps one second per call.
 */
#include "support/ReportFolder.h"

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"

namespace {

// Catalogue strings: number;name;cable name;standard;class;description;
constexpr const char* kCatalogue[] = {
    "1015;TIA CAT6 CH UTP;Cat 6 UTP Channel;TIA-568-B.2-1;T;100 ohm UTP;",
    "1603;RG58;RG-58 A/U;MIL-C-17;C;50 ohm coax;",
    "1705;OM3 MM 850;OM3 Multimode 850 nm;TIA-568-C.3;F;50/125 um MM;",
};

// The swept layout: pair, end, value, frequency in kHz, limit.
CResultRecord Swept(const std::string& result, const std::string& pair, const std::string& value,
                    const std::string& kHz, const std::string& limit)
{
    // The near-end text goes in as the second column, so every swept row holds five columns: pair,
    // end, value, frequency, limit.
    return ReportFolder::ResultsRow(result, {pair, S(ids::kNearEnd), value, kHz, limit});
}

}  // namespace

std::string S(StringId id)
{
    // Fetched from theGlobals at each call, so the answer follows whichever string source is
    // installed at that moment.
    return theGlobals.String(id);
}

std::string ShortDate(std::string ccyymmdd)
{
    // FormatShortDate rewrites its argument in place; taking the date by value leaves the caller's
    // string unchanged.
    FormatShortDate(ccyymmdd);
    return ccyymmdd;
}

ReportFolder::ReportFolder()
{
    // Every language file stores the ends of a swept row as these.
    strings.texts[ids::kNearEnd] = "NE";
    strings.texts[ids::kFarEnd] = "FE";
    // The catalogue strings take consecutive ids from kCableTypeFirst, one per kCatalogue entry,
    // and are all in place before catalog.Load() runs.
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
        strings.texts[static_cast<std::uint32_t>(ids::kCableTypeFirst + i)] = kCatalogue[i];
    catalog.Load();
    // Sets the clock's start instant, so the first clock call of any context answers that instant.
    RewindClock();

    CCustomerRecord customer{};
    customer[rec::CusName] = "Acme Cabling Ltd";
    // SaveCustomer's key is what the job row refers to through MasCustomer; the job itself hangs
    // under rootKey.
    customerKey = doc.Jobs().SaveCustomer(customer, "");
    CMasterRecord job{};
    job[rec::MasParent] = rootKey;
    job[rec::MasCustomer] = customerKey;
    job[rec::MasName] = "Riverside";
    job[rec::MasType] = "C";
    jobKey = doc.Jobs().SaveJob(job, "");
    // The job also gets a tree node under the root's node, which is what MakeCurrent later selects
    // through NodeOf.
    tree.InsertNode(jobKey, "Riverside", 0, NodeOf(rootKey));
    otherJobKey = MakeJob("Annex", rootKey);

    // The copper cable names four pairs and a scan range, the coax cable one "Coax" pair and a
    // zero range, and the fibre cable no pairs. The last cable has two pairs and a type missing
    // from kCatalogue.
    copperCable = AddCable("CAT6 CH", "TIA CAT6 CH UTP", "T", {"12", "36", "45", "78"}, "10", "1000");
    coaxCable = AddCable("RG58 LINK", "RG58", "C", {"Coax", "", "", ""}, "0", "0");
    fibreCable = AddCable("OM3 LINK", "OM3 MM 850", "F", {"", "", "", ""}, "0", "0");
    unknownCable = AddCable("ACME LAN", "ACME LAN 9", "T", {"12", "36", "", ""}, "10", "2500");

    const std::string near = S(ids::kNearEnd);
    // The autotest overrides the date, operator, serial numbers and tester type that TestRow fills
    // in, and adds a far-end serial number, a destination and an NVP.
    CTestRecord a01 = TestRow(jobKey, "A01", "AU", "W:L:D:IM:R:C:V:H:RL:N:T:AC:PA:PF:PN:FE:", "P", copperCable);
    a01[rec::TestTo] = "PP1-01";
    a01[rec::TestDate] = "20240305";
    a01[rec::TestOperator] = "Ann Smith";
    a01[rec::TestNESerialNo] = "123";
    a01[rec::TestFESerialNo] = "456";
    a01[rec::TestNVP0] = "69";
    a01[rec::TestTesterType] = "L";
    // The wiremap row is stored with result "P". Each sub-test's rows are built by ResultsRow or
    // Swept in that sub-test's column order.
    autotest = AddTest(
        a01, "001002004008010020040080100", "P",
        {{ids::kSubTestLength, "P",
          {ResultsRow("P", {"12", "50.2", "90"}), ResultsRow("P", {"36", "61.0", "90"}),
           ResultsRow("P", {"45", "61.0", "90"}), ResultsRow("P", {"78", "58.3", "90"})}},
         {ids::kSubTestDelay, "P",
          {ResultsRow("P", {"12", "255", "555", "3", "50"}), ResultsRow("P", {"36", "258", "555", "6", "50"})}},
         {ids::kSubTestImpedance, "P",
          {ResultsRow("P", {"12", "100", "85", "115"}), ResultsRow("P", {"36", "112", "85", "115"})}},
         {ids::kSubTestResistance, "P", {ResultsRow("P", {"12", "8.2", "25"})}},
         {ids::kSubTestCapacitance, "P", {ResultsRow("P", {"12", "52", "56.0"})}},
         {ids::kSubTestNoise, "P", {ResultsRow("P", {"12", "-40.5"})}},
         {ids::kSubTestH, "P", {ResultsRow("P", {"35.5"})}},
         {ids::kSubTestReturnLoss, "P", {Swept("P", "12", "18.1", "100000", "10.0")}},
         {ids::kSubTestNext, "P",
          {Swept("P", "12-36", "38.2", "250000", "35.0"), Swept("P", "12-45", "36.5", "100000", "35.0"),
           Swept("p", "12-78", "41.5", "31250", "40.0")}},
         {ids::kSubTestAttenuation, "P", {ResultsRow("P", {"12", "", "20.0", "100000", "23.5"})}},
         {ids::kSubTestAcr, "P", {Swept("P", "12", "16.1", "100000", "12.0")}},
         {ids::kSubTestPsAcr, "P", {Swept("P", "12", "14.1", "100000", "10.0")}},
         {ids::kSubTestPsFext, "P", {Swept("P", "12", "25.4", "100000", "20.0")}},
         {ids::kSubTestPsNext, "P", {Swept("P", "12", "33.0", "100000", "32.3")}},
         {ids::kSubTestElfext, "P", {Swept("P", "12-36", "27.5", "100000", "23.3")}}});

    // The second job's tests are saved between the first job's, so their KeyNos fall among them:
    // B01 after A01, B02 after A02, B03 after A04.
    otherTests.push_back(AddTest(TestRow(otherJobKey, "B01", "AU", "L:", "P", copperCable), "", "",
                                 {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "12.0", "90"})}}}));

    CTestRecord a02 = TestRow(jobKey, "A02", "AU", "W:N:L:", "F", copperCable);
    // A02 is failed: its wiremap is stored with result "F" and its kSubTestNext sub-test fails,
    // while its length sub-test passes.
    crossed = AddTest(a02, "002001004008010020040080000", "F",
                      {{ids::kSubTestNext, "F", {Swept("F", "12-36", "30", "100000", "35")}},
                       {ids::kSubTestLength, "P", {ResultsRow("P", {"12", "40.0", "90"})}}});

    otherTests.push_back(AddTest(TestRow(otherJobKey, "B02", "AU", "L:", "F", copperCable), "", "",
                                 {{ids::kSubTestLength, "F", {ResultsRow("F", {"12", "95.0", "90"})}}}));

    // The coax rows use "Coax" as their pair, the coax cable's only pair name.
    coax = AddTest(TestRow(jobKey, "A03", "AU", "L:R:IM:", "P", coaxCable), "", "",
                   {{ids::kSubTestLength, "P", {ResultsRow("P", {"Coax", "30.0", "185"})}},
                    {ids::kSubTestResistance, "P", {ResultsRow("P", {"Coax", "3.1", "10"})}},
                    {ids::kSubTestImpedance, "P", {ResultsRow("P", {"Coax", "51", "45", "55"})}}});

    // The B test's single row starts with the not-available text where a pair would stand.
    fibreB = AddTest(TestRow(jobKey, "A04", "B", "B:", "P", fibreCable), "", "",
                     {{ids::kSubTestFiberAutotest, "P",
                       {ResultsRow("P", {S(ids::kNotAvailable), "", "25", "3.0", "", "0"})}}});

    otherTests.push_back(AddTest(TestRow(otherJobKey, "B03", "AU", "L:", "P", copperCable), "", "",
                                 {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "20.0", "90"})}}}));

    // One failed sub-test holds both passing and failing rows; each row's second column repeats
    // the row's own result.
    fibreFI = AddTest(TestRow(jobKey, "A05", "FI", "FI:", "F", fibreCable), "", "",
                      {{ids::kSubTestFiber, "F",
                        {ResultsRow("P", {"850", "P", "1.20", "2.60", "Loss", "Fiber"}),
                         ResultsRow("P", {"1300", "P", "0.90", "2.00", "Loss", "Fiber"}),
                         ResultsRow("F", {"850", "F", "3.10", "2.60", "Loss", "Fiber"})}}});

    // This differs from a plain length test only in its cable, whose type kCatalogue lacks.
    unknownType = AddTest(TestRow(jobKey, "A06", "AU", "L:", "P", unknownCable), "", "",
                          {{ids::kSubTestLength, "P", {ResultsRow("P", {"12", "25.0", "90"})}}});

    CTestRecord a07 = TestRow(jobKey, "A07", "AU", "", "", copperCable);
    // Status "E" replaces the "P" that TestRow sets; the row gets no tests string, result, wiremap
    // or sub-tests.
    a07[rec::TestStatus] = "E";
    unfinished = AddTest(a07, "", "", {});

    // An empty cable key, with a lowercase "p" result on the test, the sub-test and the row.
    noCable = AddTest(TestRow(jobKey, "A08", "L", "L:", "p", ""), "", "",
                      {{ids::kSubTestLength, "p", {ResultsRow("p", {"12", "15.0", "90"})}}});

    // Done last, so the reports, which read the current tree node, start on the first job.
    MakeCurrent(jobKey);
}

CTestRecord ReportFolder::TestRow(const std::string& jobKey, const std::string& from, const std::string& type,
                               const std::string& tests, const std::string& result, const std::string& cableKey)
{
    CTestRecord t{};
    t[rec::TestParent] = jobKey;
    t[rec::TestFrom] = from;
    t[rec::TestType] = type;
    t[rec::TestTests] = tests;
    t[rec::TestStatus] = "P";
    t[rec::TestResult] = result;
    t[rec::TestDate] = "20240305";
    // The time's middle field is `from` without its first character: "A01" gives "10:01:00".
    // `from` must not be empty, because substr(1) on an empty string throws.
    t[rec::TestTime] = "10:" + from.substr(1) + ":00";
    t[rec::TestOperator] = "Ann";
    t[rec::TestNESerialNo] = "NE1";
    t[rec::TestCableKey] = cableKey;
    t[rec::TestTesterType] = "C";
    t[rec::TestModel] = "QX2426";
    return t;
}

CResultRecord ReportFolder::ResultsRow(const std::string& result, const std::vector<std::string>& columns)
{
    CResultRecord row{};
    row[rec::ResResult] = result;
    // ResNoColumns holds the full count even above six, while only the first six columns are
    // stored.
    row[rec::ResNoColumns] = std::to_string(columns.size());
    for (std::size_t c = 0; c < columns.size() && c < 6; ++c) {
        // Name and data fields alternate, so column c sits at ColName0 + 2c and ColData0 + 2c. For
        // example, {"12", "50.2", "90"} gives names "Col0" to "Col2" with data "12", "50.2", "90"
        // and NoColumns "3".
        row[rec::ResColName0 + 2 * c] = "Col" + std::to_string(c);
        row[rec::ResColData0 + 2 * c] = columns[c];
    }
    return row;
}

std::string ReportFolder::AddCable(const std::string& name, const std::string& type, const std::string& subType,
                                   const std::vector<std::string>& pairs, const std::string& scanStart,
                                   const std::string& scanStop)
{
    CCableRecord cable{};
    cable[rec::CabName] = name;
    cable[rec::CabType] = type;
    cable[rec::CabSubType] = subType;
    // At most four pairs are stored, from CabPairA on; a shorter list leaves the remaining pair
    // fields blank.
    for (std::size_t i = 0; i < 4 && i < pairs.size(); ++i) cable[rec::CabPairA + i] = pairs[i];
    cable[rec::CabScnStrtFrq] = scanStart;
    cable[rec::CabScnStpFrq] = scanStop;
    // Every cable gets the same delay and skew limits.
    cable[rec::CabDlyLmt] = "555";
    cable[rec::CabSkewLimit] = "50";
    const std::string key = doc.Tests().SaveCable(cable, "");
    // A failed save records a test failure naming the cable and still returns the empty key.
    EXPECT_FALSE(key.empty()) << name;
    return key;
}

std::string ReportFolder::AddTest(CTestRecord test, const std::string& wiremap, const std::string& wiremapResult,
                                  const std::vector<SubTestRows>& subTests)
{
    Receive(test[rec::TestParent]);
    // The test is saved first because its key parents the wiremap and sub-test rows below.
    const std::string key = doc.Tests().SaveTest(test, "");
    EXPECT_FALSE(key.empty()) << test[rec::TestFrom];
    // An empty wiremap stores no wiremap row, and wiremapResult then goes unused.
    if (!wiremap.empty()) {
        CWiremapRecord wire{};
        wire[rec::WireParent] = key;
        wire[rec::WireData] = wiremap;
        wire[rec::WireResult] = wiremapResult;
        EXPECT_TRUE(doc.Tests().AddWiremap(wire));
    }
    for (const SubTestRows& sub : subTests) {
        CSubTestRecord row{};
        row[rec::SubParent] = key;
        row[rec::SubName] = S(sub.name);
        row[rec::SubType] = "K";
        row[rec::SubResult] = sub.result;
        // Each sub-test is saved before its rows, because the rows take its key as ResParent. They
        // also take its name, the language string for `sub.name`.
        const std::string subKey = doc.Tests().SaveSubTest(row, "");
        EXPECT_FALSE(subKey.empty());
        // `results` is a copy, so the caller's rows keep no parent or name.
        for (CResultRecord results : sub.rows) {
            results[rec::ResParent] = subKey;
            results[rec::ResName] = row[rec::SubName];
            EXPECT_TRUE(doc.Tests().AddResults(results));
        }
    }
    return key;
}

ReportContext ReportFolder::Context(int units)
{
    ReportContext context(theGlobals);
    context.document = &doc;
    context.scope = &scope;
    context.cableTypes = &catalog;
    context.units = units;
    // The clock captures `this`, so the folder must outlive the context. Each call answers the
    // current `now`, then steps it one second, and clockCalls counts the calls.
    context.clock = [this] {
        ++clockCalls;
        // The instant is copied before the step, so the first call answers the rewound time
        // itself: 23:59:59, then 00:00:00 of the next day.
        const std::tm at = now;
        ++now.tm_sec;
        std::mktime(&now);  // carries past midnight into the next day
        return at;
    };
    return context;
}

void ReportFolder::RewindClock()
{
    // Cleared first so no field of the previous run survives. tm_mon counts from 0 and tm_year
    // from 1900, and tm_isdst -1 lets mktime decide daylight saving.
    now = {};
    now.tm_year = 2024 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 14;
    now.tm_hour = 23;
    now.tm_min = 59;
    now.tm_sec = 59;
    now.tm_isdst = -1;
}

void ReportFolder::ScopeAll()
{
    scope.SetWholeJob(true);
}

void ReportFolder::ScopeTests(const std::vector<std::string>& testKeys)
{
    // The keys are shown in the grid, rows 0 to n-1 are selected (one per key), and only then does
    // the scope take the selection. The whole-job flag is switched off last.
    ShowInGrid(testKeys);
    for (int row = 0; row < static_cast<int>(testKeys.size()); ++row) gridState.SelectRow(row, true);
    scope.TakeGridSelection();
    scope.SetWholeJob(false);
}

void ReportFolder::MakeCurrent(const std::string& key)
{
    tree.SetCurrentNode(NodeOf(key));
}

void ReportFolder::StandOn(const std::string& testKey)
{
    // On a missing key ASSERT_TRUE records a fatal failure and returns from StandOn only; the
    // calling test goes on unless it checks.
    ASSERT_TRUE(doc.Tables().Get<UTests>().FindByKey(testKey)) << testKey;
}

CTestRecord ReportFolder::CurrentTest()
{
    CTestRecord test{};
    // GetRecord fills `test` from the row the Tests table stands on, so StandOn comes first.
    doc.Tables().Get<UTests>().GetRecord(test);
    return test;
}
