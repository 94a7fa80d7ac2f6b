// One complete transfer reply, written by hand from the protocol's line layouts, stored
// through the writer: every row it gives is checked whole.
#include <gtest/gtest.h>

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"

namespace {

// QX2479 (11 points per limit curve); mask 8727 = wiremap, resistance, length, NEXT, delay,
// ELFEXT. The operator's name holds "Bad ", which is data on any line but the first.
const char* const kReply =
    "A01,Patch Panel 7,P\r"
    "Bad Smith\r"
    "QX12345,8.2,7.9\r"
    "69,69,70,70\r"
    "Manufacturer\r"
    "CAT5E CHAN,C5E,1234,18,54,69,120,568B,0,2,INFO,10,8727,69,69,70,70,100,1,100,1,100\r"
    "MC1,0,1000,0,1150,850,5550,500,560,250,100,4,240,21,41,58,66,83,96,118,136,152,178,240\r"
    "300,5,653,563,532,503,473,443,413,383,353,323,300,61,3,611,491,421,371,321,261,211,161,111,71,61\r"
    "100,4,190,180,170,160,150,140,130,120,110,100,100,174,5,-153,-120,-100,-80,-60,-40,-20,0,20,40,174\r"
    "12345678S,21345678S,0,P\r"
    "12.5,P,13.1,P,12.9,p,X,P\r"
    "45.2,P,45.0,P,45.9,P,45.6,P\r"
    "41.2,31.25,39.9,f,45.0,100,30.1,P,X,1,1,P\r"
    "(555.0),12,P,540.0,10,P\r"
    "35.5,100,17.4,P\r";

CCableRecord ExpectedCable()
{
    CCableRecord c;
    c[cable_el::kKeyNo] = "0000001";
    c[cable_el::kName] = "CAT5E CHAN";  // "Manufacturer": the tester's name, not the catalogue's
    c[cable_el::kType] = "CAT5E";
    c[cable_el::kSubType] = "T";
    c[cable_el::kStandard] = "TIA-568-B.2";
    c[cable_el::kNvp1] = "0.69";
    c[cable_el::kNvp2] = "0.69";
    c[cable_el::kNvp3] = "0.70";
    c[cable_el::kNvp4] = "0.70";
    c[cable_el::kPairA] = "1,2";
    c[cable_el::kPairB] = "3,6";
    c[cable_el::kPairC] = "4,5";
    c[cable_el::kPairD] = "7,8";
    c[cable_el::kOhmsLmt] = "25.0";
    c[cable_el::kLoLngthLmt] = "0.0";
    c[cable_el::kHiLngthLmt] = "100.0";
    c[cable_el::kCapLmt] = "56.0";
    c[cable_el::kLoImpLmt] = "85.0";
    c[cable_el::kHiImpLmt] = "115.0";
    c[cable_el::kNEXTModel] = "B";
    c[cable_el::kNEXTLmt] = "30.0";
    c[cable_el::kNextList] = "65.3,56.3,53.2,50.3,47.3,44.3,41.3,38.3,35.3,32.3,30.0";
    c[cable_el::kAttenModel] = "C";
    c[cable_el::kAttenLngth] = "100";
    c[cable_el::kAttenLmt] = "24.0";
    c[cable_el::kAttenList] = "2.1,4.1,5.8,6.6,8.3,9.6,11.8,13.6,15.2,17.8,24.0";
    c[cable_el::kScnStrtFrq] = "1";
    c[cable_el::kScnStpFrq] = "100";
    c[cable_el::kGrdStrtFrq] = "1";
    c[cable_el::kGrdStpFrq] = "100";
    c[cable_el::kRLLmt] = "10.0";
    c[cable_el::kRLList] = "19.0,18.0,17.0,16.0,15.0,14.0,13.0,12.0,11.0,10.0,10.0";
    c[cable_el::kRLModel] = "C";
    c[cable_el::kFEXTLmt] = "17.4";
    c[cable_el::kFEXTModel] = "B";
    c[cable_el::kFextList] = "-15.3,-12.0,-10.0,-8.0,-6.0,-4.0,-2.0,0.0,2.0,4.0,17.4";
    c[cable_el::kSkewLimit] = "50.0";
    c[cable_el::kDlyLmt] = "555.0";
    c[cable_el::kPinout] = "568B";
    c[cable_el::kAcrList] = "61.1,49.1,42.1,37.1,32.1,26.1,21.1,16.1,11.1,7.1,6.1";
    c[cable_el::kACRLmt] = "6.1";
    c[cable_el::kACRModel] = "X";
    c[cable_el::kInfo] = "INFO";
    c[cable_el::kNEAdaptor] = "0";
    c[cable_el::kModuleCode] = "MC1";
    c[cable_el::kAllowance] = "10";
    c[cable_el::kBandWidth] = "100";
    return c;
}

CTestRecord ExpectedTest(const std::string& jobKey)
{
    CTestRecord t;
    t[test_el::kKeyNo] = "0000001";
    t[test_el::kParent] = jobKey;
    t[test_el::kFrom] = "A01";
    t[test_el::kTo] = "Patch Panel 7";
    t[test_el::kType] = "AU";
    // Mask 8727 gives one code per measured test, in the order the reply's lines carry them.
    t[test_el::kTests] = "W:R:L:N:D:FE:";
    t[test_el::kStatus] = "C";
    t[test_el::kResult] = "P";
    t[test_el::kTestDate] = "20240305";
    t[test_el::kTestDateText] = "05-Mar-2024";
    t[test_el::kTestTime] = "14:22:05";
    t[test_el::kOperator] = "Bad Smith";
    t[test_el::kNESerialNo] = "QX0042";
    t[test_el::kNEBattVolt] = "8.2";
    t[test_el::kFESerialNo] = "QX12345";
    t[test_el::kFEBattVolt] = "7.9";
    t[test_el::kCableKey] = "0000001";
    t[test_el::kNVP0] = "0.69";
    t[test_el::kNVP1] = "0.69";
    t[test_el::kNVP2] = "0.70";
    t[test_el::kNVP3] = "0.70";
    t[test_el::kTesterType] = "C";
    t[test_el::kModelNum] = "QX24";
    t[test_el::kModel] = "QX2479";
    return t;
}

// One SubTests row per measured test, keyed from 0000001 in reply order: resistance <12>, length
// <4>, NEXT <1>, delay <11> and ELFEXT <17>. The wiremap has its own row instead. NEXT fails
// because one of its items is marked "f", while resistance's lowercase "p" still gives "P".
std::vector<CSubTestRecord> ExpectedSubTests()
{
    std::vector<CSubTestRecord> out;
    const char* rows[][3] = {{"0000001", "<12>", "P"}, {"0000002", "<4>", "P"}, {"0000003", "<1>", "F"},
                             {"0000004", "<11>", "P"}, {"0000005", "<17>", "P"}};
    for (const auto& r : rows) {
        CSubTestRecord s;
        s[subtest_el::kKeyNo] = r[0];
        s[subtest_el::kParent] = "0000001";
        s[subtest_el::kName] = r[1];
        s[subtest_el::kType] = "K";
        s[subtest_el::kResult] = r[2];
        out.push_back(s);
    }
    return out;
}

// Results rows in reply order; the third argument counts the tag and value pairs that follow.
// Items marked "X" give no row, so resistance stores three of four pairs and NEXT two of three.
// MHz becomes kHz, so 31.25 gives "31250". The delay "(555.0)" loses its brackets. Each limit
// comes from the Cable row: "25.0" for resistance, "100.0" for length and "50.0" for skew.
std::vector<CResultRecord> ExpectedResults()
{
    const std::string near = "<523>";
    return {
        ResultsRow("0000001", "<12>", "3", "P", {{"<452>", "1,2"}, {"<233>", "12.5"}, {"<234>", "25.0"}}),
        ResultsRow("0000001", "<12>", "3", "P", {{"<452>", "3,6"}, {"<233>", "13.1"}, {"<234>", "25.0"}}),
        ResultsRow("0000001", "<12>", "3", "p", {{"<452>", "4,5"}, {"<233>", "12.9"}, {"<234>", "25.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "1,2"}, {"<233>", "45.2"}, {"<234>", "100.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "3,6"}, {"<233>", "45.0"}, {"<234>", "100.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "4,5"}, {"<233>", "45.9"}, {"<234>", "100.0"}}),
        ResultsRow("0000002", "<4>", "3", "P", {{"<452>", "7,8"}, {"<233>", "45.6"}, {"<234>", "100.0"}}),
        ResultsRow("0000003", "<1>", "5", "f",
                   {{"<415>", "1,2-3,6"}, {"<237>", near}, {"<233>", "41.2"}, {"<236>", "31250"}, {"<234>", "39.9"}}),
        ResultsRow("0000003", "<1>", "5", "P",
                   {{"<415>", "1,2-4,5"}, {"<237>", near}, {"<233>", "45.0"}, {"<236>", "100000"}, {"<234>", "30.1"}}),
        ResultsRow("0000004", "<11>", "5", "P",
                   {{"<452>", "1,2"}, {"<233>", "555.0"}, {"<234>", "555.0"}, {"<233>", "12"}, {"<234>", "50.0"}}),
        ResultsRow("0000004", "<11>", "5", "P",
                   {{"<452>", "3,6"}, {"<233>", "540.0"}, {"<234>", "555.0"}, {"<233>", "10"}, {"<234>", "50.0"}}),
        ResultsRow("0000005", "<17>", "5", "P",
                   {{"<452>", "1,2-3,6"}, {"<237>", near}, {"<233>", "35.5"}, {"<236>", "100000"}, {"<234>", "17.4"}}),
    };
}

// The parameter is null for the C locale or names a comma-decimal locale; the expected rows are
// the same in both.
class QuorvexGolden : public testing::TestWithParam<const char*> {};

TEST_P(QuorvexGolden, StoresEveryRowOfACompleteReply)
{
    std::unique_ptr<ScopedLocale> locale;
    if (GetParam()) locale = std::make_unique<ScopedLocale>(GetParam());
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    const std::string job = doc.AddJob(doc.current, "SITE");
    doc.current = job;
    FakeQuorvexTester tester;
    // One listed test on the fake tester, whose reply is kReply.
    tester.jobs = {{"SITE", {{"A01", "CAT5E", "03/05/2024", "14:22:05", "P", "A", kReply}}}};
    CCableTypeCatalog types;
    LoadCatalogue(types, globals.strings, {"1234;CAT5E;Cat 5e Channel;TIA-568-B.2;T;Category 5e;"});
    InstrumentContext ctx;
    ctx.cableTypes = &types;
    ctx.link = &tester;
    // The transfer goes through the fake tester set as the context's link; the two pointer
    // arguments are null.
    CQuorvex driver(theGlobals, &doc, nullptr, nullptr, ctx);
    // These three set what identification and listing would set, so TransferTest can run on its
    // own.
    driver.m_strTesterId = "QX0042";
    driver.m_strModelName = "QX2479";
    driver.m_ListedTests = {{"SITE", "A01", "CAT5E", "20240305", "14:22:05"}};

    ASSERT_EQ(driver.TransferTest(CQuorvex::kTransferFormat, "SITE", "A01"), 0);
    // The fake records the command text exactly as it was sent.
    EXPECT_EQ(tester.sent, std::vector<std::string>{"FTX, SITE, A01, 8"});

    ASSERT_EQ(doc.cables.size(), 1u);
    const CCableRecord expectedCable = ExpectedCable();
    // Compared element by element, so a failure names the index of the element that differs.
    for (std::size_t i = 0; i < std::tuple_size_v<CCableRecord>; ++i)
        EXPECT_EQ(doc.cables[0][i], expectedCable[i]) << "cable element " << i;
    ASSERT_EQ(doc.tests.size(), 1u);
    const CTestRecord expectedTest = ExpectedTest(job);
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i)
        EXPECT_EQ(doc.tests[0][i], expectedTest[i]) << "test element " << i;
    ASSERT_EQ(doc.wiremaps.size(), 1u);
    EXPECT_EQ(doc.wiremaps[0][wiremap_el::kParent], "0000001");
    EXPECT_EQ(doc.wiremaps[0][wiremap_el::kData], "002001004008010020040080100:0");
    EXPECT_EQ(doc.wiremaps[0][wiremap_el::kResult], "P");
    EXPECT_EQ(doc.subTests, ExpectedSubTests());
    const std::vector<CResultRecord> expectedResults = ExpectedResults();
    ASSERT_EQ(doc.results.size(), expectedResults.size());
    for (std::size_t r = 0; r < expectedResults.size(); ++r)
        for (std::size_t i = 0; i < std::tuple_size_v<CResultRecord>; ++i)
            EXPECT_EQ(doc.results[r][i], expectedResults[r][i]) << "results row " << r << " element " << i;
    // The working result items are empty once the test is stored.
    EXPECT_TRUE(driver.m_ResultItems.empty());
}

INSTANTIATE_TEST_SUITE_P(Locales, QuorvexGolden, testing::Values(nullptr, kCommaLocale),
                         [](const auto& info) { return std::string(info.param ? "CommaDecimal" : "C"); });

}  // namespace

namespace {

// The same reply stored into a real folder through the document: the rows as the tables
// hold them (working cable elements are never stored; the writers stamp the dates).
TEST(QuorvexGoldenStored, TablesHoldEveryRowOfACompleteReply)
{
    // TodaySpan brackets the run, so the writers' date stamps can be checked against it.
    TodaySpan today;
    DocumentFolder folder;
    folder.strings.texts.clear();  // every id answers "<id>", as the expected rows spell them
    CDocumentUploadTarget target{folder.doc};
    const std::string job = folder.MakeJob("SITE", folder.rootKey);
    folder.doc.Upload().SetUploadJob(job);
    folder.doc.Upload().SelectJobNode(job, false);
    FakeQuorvexTester tester;
    tester.jobs = {{"SITE", {{"A01", "CAT5E", "03/05/2024", "14:22:05", "P", "A", kReply}}}};
    CCableTypeCatalog types;
    LoadCatalogue(types, folder.strings, {"1234;CAT5E;Cat 5e Channel;TIA-568-B.2;T;Category 5e;"});
    // Here the target writes into a real document folder instead of the fake document.
    CQuorvex driver(theGlobals, &target, nullptr, nullptr, InstrumentContext{nullptr, nullptr, &types, &tester});
    driver.m_strTesterId = "QX0042";
    driver.m_strModelName = "QX2479";
    driver.m_ListedTests = {{"SITE", "A01", "CAT5E", "20240305", "14:22:05"}};
    ASSERT_EQ(driver.TransferTest(CQuorvex::kTransferFormat, "SITE", "A01"), 0);
    ASSERT_TRUE(folder.doc.Durability().MakeDurable());  // as the upload ends: the test gets its Status
    today.End();
    // The tables are reopened, so the rows below are read back as stored.
    ASSERT_TRUE(folder.doc.ReopenTables());

    const auto cables = folder.Rows<UCable, CCableRecord>(folder.doc.Tables().Get<UCable>());
    ASSERT_EQ(cables.size(), 1u);
    CCableRecord expectedCable = ExpectedCable();
    // The writers stamp today's date: checked here, then taken as they are.
    for (std::size_t i : {rec::CabCreated, rec::CabDateMod}) {
        EXPECT_TRUE(today.Holds(cables[0][i])) << cables[0][i];
        expectedCable[i] = cables[0][i];
    }
    // These working elements are not stored, so they read back empty.
    for (std::size_t i : {rec::CabNvpPair1, rec::CabNvpPair2, rec::CabNvpPair3, rec::CabNvpPair4, rec::CabNextList,
                          rec::CabAttenList, rec::CabRLList, rec::CabFextList, rec::CabAcrList})
        expectedCable[i].clear();
    for (std::size_t i = 0; i < std::tuple_size_v<CCableRecord>; ++i)
        EXPECT_EQ(cables[0][i], expectedCable[i]) << "cable element " << i;

    const auto tests = folder.Rows<UTests, CTestRecord>(folder.doc.Tables().Get<UTests>());
    ASSERT_EQ(tests.size(), 1u);
    CTestRecord expectedTest = ExpectedTest(job);
    // The Test dates are checked as text, while the Cable dates are checked with Holds.
    for (std::size_t i : {rec::TestCreated, rec::TestDateMod}) {
        EXPECT_TRUE(today.HoldsText(tests[0][i])) << tests[0][i];
        expectedTest[i] = tests[0][i];
    }
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i)
        EXPECT_EQ(tests[0][i], expectedTest[i]) << "test element " << i;

    CWiremapRecord wiremap{};
    // The wiremap row is read by key 0000001, the key of its test.
    ASSERT_TRUE(folder.doc.Tables().Get<UWiremap>().ReadRecord(wiremap, "0000001"));
    EXPECT_EQ(wiremap[rec::WireData], "002001004008010020040080100:0");
    EXPECT_EQ(wiremap[rec::WireResult], "P");

    const auto subTests = folder.Rows<USubTests, CSubTestRecord>(folder.doc.Tables().Get<USubTests>());
    EXPECT_EQ(subTests, ExpectedSubTests());

    // Results rows have no key: in the Parent tag's order, equal parents in the order written.
    const auto results = folder.Rows<UResults, CResultRecord>(folder.doc.Tables().Get<UResults>());
    const std::vector<CResultRecord> expectedResults = ExpectedResults();
    ASSERT_EQ(results.size(), expectedResults.size());
    for (std::size_t r = 0; r < expectedResults.size(); ++r)
        for (std::size_t i = 0; i < std::tuple_size_v<CResultRecord>; ++i)
            EXPECT_EQ(results[r][i], expectedResults[r][i]) << "results row " << r << " element " << i;
}

}  // namespace
