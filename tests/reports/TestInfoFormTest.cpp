// The header texts of the test information dialog over tests stored in the report folder: the
// job's customer in place of the test's company, the tester text and its family fallback, the
// title with the catalogue's name or string 219 for a missing cable, the frequency range with
// its integer division, a missing test, and the NVP list's three shapes.
#include "reports/TestInfoForm.h"

#include <gtest/gtest.h>

#include "core/DocReportSource.h"
#include "database/ProgramGlobals.h"
#include "support/ReportFolder.h"

namespace {

// The fixture is both a gtest fixture and a ReportFolder, which supplies the members used below
// without declaring them here: doc, catalog, jobKey, otherJobKey, autotest, copperCable, AddTest
// and TestRow.
class TestInfoFormTest : public testing::Test, public ReportFolder {
protected:
    // Every form in these tests reads the folder's document through this one source.
    CDocReportSource source{doc};
    // Builds a form over the globals, the source and the catalogue and loads `key`. A failed Load
    // is recorded as a non-fatal failure and the form is still returned, so the checks that follow
    // still run and report.
    CTestInfoForm Loaded(const std::string& key)
    {
        CTestInfoForm form(theGlobals, source, catalog);
        EXPECT_TRUE(form.Load(key));
        return form;
    }
    // Each stored test takes its own From, or the writer would take it for a duplicate.
    std::string Store(CTestRecord test)
    {
        // The counter is bumped before use, so the first stored test takes From "C1", the second
        // "C2", and so on. The no-cable test rebuilds its expected title from `stored` for this
        // reason.
        test[rec::TestFrom] = "C" + std::to_string(++stored);
        return AddTest(std::move(test), "", "", {});
    }
    // Counts the Store calls of the current test; gtest builds a new fixture for each test, so it
    // starts at zero every time.
    int stored = 0;
};

TEST_F(TestInfoFormTest, AutotestHeader)
{
    std::string date = "20240305";
    // FormatShortDate rewrites the string in place. The expectation therefore follows whatever
    // short form it gives instead of a fixed spelling.
    FormatShortDate(date);
    const CTestInfoForm form = Loaded(autotest);
    EXPECT_EQ(form.m_strCompany, "Acme Cabling Ltd");
    EXPECT_EQ(form.m_strTester, "QX2426 [123/456]");
    EXPECT_EQ(form.m_strJob, "Riverside");
    EXPECT_EQ(form.m_strOperator, "Ann Smith");
    EXPECT_EQ(form.m_strDate, date);
    EXPECT_EQ(form.m_strCableTypeText, "TIA-568-B.2-1");
    EXPECT_EQ(form.m_strFrequencyRange, "1-100 " + S(ids::kTestInfoMHz));
    EXPECT_EQ(form.m_strTitle, S(ids::kTestInfoTitle) + ":A01 (TIA CAT6 CH UTP)");
}

TEST_F(TestInfoFormTest, JobCustomerReplacesTheTestsCompanyOnlyWhenTheJobHasOne)
{
    // Both rows keep their own company "Site Co". Only jobKey's job replaces it, with "Acme
    // Cabling Ltd", while the row under otherJobKey keeps the test's own.
    CTestRecord withCustomer = TestRow(jobKey, "C01", "AU", "L:", "P", copperCable);
    withCustomer[rec::TestCompany] = "Site Co";
    CTestRecord without = TestRow(otherJobKey, "C02", "AU", "L:", "P", copperCable);
    without[rec::TestCompany] = "Site Co";
    EXPECT_EQ(Loaded(Store(withCustomer)).m_strCompany, "Acme Cabling Ltd");
    EXPECT_EQ(Loaded(Store(without)).m_strCompany, "Site Co");
}

TEST_F(TestInfoFormTest, TesterTextFallsBackToTheFamilyWithoutAModel)
{
    struct Row {
        const char* model;
        const char* testerType;
        std::string tester;
    };
    // An empty model falls back to a text chosen by the tester type, with "Z" giving the None
    // string. A non-empty model wins over the type. In every case the near-end and far-end serials
    // follow in brackets.
    const Row rows[] = {{"", "L", "TORVIK PRO"}, {"", "C", "QUORVEX"}, {"", "Z", S(ids::kTestInfoNone)},
                        {"QX2479", "L", "QX2479"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tester);
        CTestRecord test = TestRow(jobKey, "C01", "AU", "L:", "P", copperCable);
        test[rec::TestModel] = row.model;
        test[rec::TestTesterType] = row.testerType;
        test[rec::TestNESerialNo] = "1001";
        test[rec::TestFESerialNo] = "2002";
        EXPECT_EQ(Loaded(Store(test)).m_strTester, row.tester + " [1001/2002]");
    }
}

TEST_F(TestInfoFormTest, TestWithoutACableShowsString219AndNoCableTexts)
{
    // An empty cable key and a key no cable has are both treated as a missing cable.
    for (const char* cableKey : {"", "9999999"}) {
        SCOPED_TRACE(cableKey);
        CTestRecord test = TestRow(jobKey, "C01", "AU", "L:", "P", cableKey);
        test[rec::TestNVP0] = "69";
        test[rec::TestNVP1] = "70";
        test[rec::TestNVP2] = "69";
        test[rec::TestNVP3] = "69";
        const CTestInfoForm form = Loaded(Store(test));
        // The From in the title is "C" plus the counter, because Store numbered this test's From
        // that way.
        EXPECT_EQ(form.m_strTitle, S(ids::kTestInfoTitle) + ":C" + std::to_string(stored) + " (" +
                                       S(ids::kTestInfoNoCable) + ")");
        EXPECT_EQ(form.m_strCableTypeText, "");
        EXPECT_EQ(form.m_strFrequencyRange, "");
        // No cable row lends its pair names.
        EXPECT_EQ(form.m_nvpList, (std::vector<std::string>{"  69", "  70", "  69", "  69"}));
    }
}

TEST_F(TestInfoFormTest, FrequencyRange)
{
    struct Row {
        const char* type;
        const char* start;
        const char* stop;
        std::string range;
    };
    // The stored start and stop appear divided by ten: 10 and 1000 give 1-100, and 0 and 2500 give
    // 0-250. Start 5 becomes 0 by integer division. A zero stop gives the None string, and so does
    // the fibre type even with a range.
    const Row rows[] = {
        {"TIA CAT6 CH UTP", "10", "1000", "1-100 " + S(ids::kTestInfoMHz)},
        {"TIA CAT6 CH UTP", "5", "1000", "0-100 " + S(ids::kTestInfoMHz)},  // integer division
        {"TIA CAT6 CH UTP", "0", "0", S(ids::kTestInfoNone)},
        {"TIA CAT6 CH UTP", "0", "2500", "0-250 " + S(ids::kTestInfoMHz)},
        {"OM3 MM 850", "10", "1000", S(ids::kTestInfoNone)},  // fibre is never scanned
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.start + "-" + row.stop);
        const std::string cable = AddCable("C" + std::string(row.start) + row.stop, row.type, "T", {}, row.start, row.stop);
        EXPECT_EQ(Loaded(Store(TestRow(jobKey, "C01", "AU", "L:", "P", cable))).m_strFrequencyRange, row.range);
    }
}

TEST_F(TestInfoFormTest, MissingTestFillsOnlyTheJob)
{
    CTestInfoForm form(theGlobals, source, catalog);
    // The key is not in the folder, so Load fails. The job text still comes from the current job,
    // and every test-derived field stays empty.
    EXPECT_FALSE(form.Load("9999999"));
    EXPECT_EQ(form.m_strJob, "Riverside");
    EXPECT_EQ(form.m_strTitle, "");
    EXPECT_EQ(form.m_strTester, "");
    EXPECT_EQ(form.m_strCompany, "");
    EXPECT_TRUE(form.m_nvpList.empty());
}

TEST(NvpListEntries, OneEntryFourPairEntriesAndTheEmptyMark)
{
    const std::array<std::string, 4> pairs = {"12", "36", "45", "78"};
    struct Row {
        const char* name;
        std::array<std::string, 4> nvps;
        std::vector<std::string> entries;
    };
    FakeStringSource strings;
    ScopedGlobals globals{{.strings = &strings}};
    const std::string nvp = S(ids::kTestInfoNvp), none = S(ids::kTestInfoNone);
    // All four values equal gives one entry, "nvp" plus two blanks plus the value. Any difference
    // gives one entry per pair, named by `pairs`. Any empty value puts the None mark first, after
    // which the same two rules apply to the values, empties included, so "36  " keeps its
    // separator.
    const Row rows[] = {
        {"all equal", {"69", "69", "69", "69"}, {nvp + "  69"}},
        {"one differs", {"69", "69", "70", "69"}, {"12  69", "36  69", "45  70", "78  69"}},
        {"some empty", {"69", "", "69", ""}, {none, nvp + "  69"}},
        {"empty and differing", {"69", "", "71", "69"}, {none, "12  69", "36  ", "45  71", "78  69"}},
        {"all empty", {"", "", "", ""}, {none, nvp + "  "}},
    };
    for (const Row& row : rows) EXPECT_EQ(NvpListEntries(theGlobals, pairs, row.nvps), row.entries) << row.name;
}

}  // namespace
