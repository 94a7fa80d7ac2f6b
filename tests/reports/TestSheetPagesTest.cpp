// The pages a test gets on the test sheet and their pass marks, over tests stored in the report
// folder: page order against the order of the codes in the Tests field, whole-token matching,
// the last sub-test row of a name deciding, the wiremap's own result, "p" passing and anything
// but "P" or "p" failing, and the AND over a combined page's codes. The page table's help
// contexts are checked against the values F1 must ask for.
#include "reports/TestSheetPages.h"

#include <gtest/gtest.h>

#include "core/DocReportSource.h"

#include "support/ReportFolder.h"

namespace {

// The test of `key` as the test information sheet reads it; empty when there is none.
WholeTest Whole(CTessaraDoc& doc, const std::string& key)
{
    WholeTest test;
    CDocReportSource(doc).ReadTest(key, test);
    return test;
}

using P = TestPage;

struct PagesCase {
    const char* name;
    const char* tests;  // the Tests field
    const char* wiremapResult;  // "": no wiremap row
    std::vector<std::pair<StringId, const char*>> subTests;  // in storing order
    std::vector<SheetPage> pages;
};

const PagesCase kPagesCases[] = {
    {"CodesOutOfOrderGiveThePagesInSheetOrder", "N:D:W:L:", "P",
     {{ids::kSubTestNext, "P"}, {ids::kSubTestDelay, "P"}, {ids::kSubTestLength, "P"}},
     {{P::Wiremap, true}, {P::PairData, true}, {P::Next, true}}},
    {"AutotestMarkerAloneGivesTheDefaultPage", "AU:", "", {}, {{P::Default, false}}},
    {"EmptyTestsFieldGivesTheDefaultPage", "", "", {}, {{P::Default, false}}},
    {"ReturnLossDoesNotBringThePairDataPage", "RL:PN:", "",
     {{ids::kSubTestReturnLoss, "P"}, {ids::kSubTestPsNext, "P"}},
     {{P::ReturnLoss, true}, {P::PowerSumNext, true}}},
    {"OneFailedMeasurementFailsThePairDataPage", "L:D:IM:", "",
     {{ids::kSubTestLength, "P"}, {ids::kSubTestDelay, "F"}, {ids::kSubTestImpedance, "P"}},
     {{P::PairData, false}}},
    {"LowerCasePPasses", "L:D:", "", {{ids::kSubTestLength, "p"}, {ids::kSubTestDelay, "P"}}, {{P::PairData, true}}},
    {"LowerCaseFFails", "T:", "", {{ids::kSubTestAttenuation, "f"}}, {{P::Attenuation, false}}},
    {"OtherResultCodesFail", "AC:FE:", "", {{ids::kSubTestAcr, "X"}, {ids::kSubTestElfext, ""}},
     {{P::Acr, false}, {P::Elfext, false}}},
    {"NoSubTestRowFails", "PA:", "", {}, {{P::PowerSumAcr, false}}},
    {"TheLastRowOfTheNameDecides", "N:PF:", "",
     {{ids::kSubTestNext, "F"}, {ids::kSubTestPsFext, "P"}, {ids::kSubTestNext, "P"}, {ids::kSubTestPsFext, "F"}},
     {{P::Next, true}, {P::PowerSumFext, false}}},
    {"WiremapTakesItsOwnResult", "W:", "F", {}, {{P::Wiremap, false}}},
    {"WiremapSubTestRowOverridesTheWiremapResult", "W:", "F", {{ids::kSubTestWiremap, "P"}}, {{P::Wiremap, true}}},
    {"FibreCodesShareOnePage", "B:G:", "", {{ids::kSubTestFiberAutotest, "P"}, {ids::kSubTestFiberDiagnostic, "F"}},
     {{P::Fiber, false}}},
};

class SheetPagesTest : public testing::TestWithParam<PagesCase>, public ReportFolder {};

TEST_P(SheetPagesTest, PagesAndMarks)
{
    const PagesCase& c = GetParam();
    std::vector<SubTestRows> subs;
    for (const auto& [name, result] : c.subTests) subs.push_back({name, result, {}});
    const std::string key = AddTest(TestRow(jobKey, "C01", "AU", c.tests, "P", copperCable),
                                    *c.wiremapResult ? "001002004008010020040080100" : "", c.wiremapResult, subs);
    EXPECT_EQ(ChooseSheetPages(Whole(doc, key)), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Tests, SheetPagesTest, testing::ValuesIn(kPagesCases),
                         [](const testing::TestParamInfo<PagesCase>& info) { return std::string(info.param.name); });

class SheetPagesFolderTest : public testing::Test, public ReportFolder {};

TEST_F(SheetPagesFolderTest, FullAutotestGetsTenPassedPagesInSheetOrder)
{
    const std::vector<SheetPage> expected = {
        {P::Wiremap, true},     {P::PairData, true},     {P::ReturnLoss, true},   {P::Next, true},
        {P::Attenuation, true}, {P::Acr, true},          {P::PowerSumAcr, true},  {P::PowerSumFext, true},
        {P::PowerSumNext, true}, {P::Elfext, true}};
    EXPECT_EQ(ChooseSheetPages(Whole(doc, autotest)), expected);
}

TEST_F(SheetPagesFolderTest, MissingTestGetsTheDefaultPage)
{
    EXPECT_EQ(ChooseSheetPages(Whole(doc, "9999999")), (std::vector<SheetPage>{{P::Default, false}}));
    EXPECT_EQ(ChooseSheetPages(Whole(doc, "")), (std::vector<SheetPage>{{P::Default, false}}));
}

TEST_F(SheetPagesFolderTest, CodeTheTestDoesNotListNeverPasses)
{
    // A04 lists "B:" only; a passed NEXT row of another test does not lend it a pass.
    EXPECT_FALSE(IsMeasurementPassed(Whole(doc, fibreB), "N"));
    EXPECT_TRUE(IsMeasurementPassed(Whole(doc, fibreB), "B"));
}

TEST_F(SheetPagesFolderTest, ReadingLeavesTheTablesWhereTheGridLeftThem)
{
    UTests& tests = doc.Tables().Get<UTests>();
    tests.SelectTag(tests.ParentTag());
    ASSERT_TRUE(tests.SeekExact(jobKey));
    std::string before, after;
    tests.GetString(before, tests.Field("KeyNo"));
    ChooseSheetPages(Whole(doc, autotest));
    tests.GetString(after, tests.Field("KeyNo"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(tests.GetSelectedTag(), tests.ParentTag());
}

TEST(TestPageSpecs, HelpContextsAreTheTemplatePlus0x20000AndTheDefaultPageHasNone)
{
    struct Row {
        TestPage page;
        std::uint32_t context;
    };
    const Row rows[] = {{P::Wiremap, 0x201D6}, {P::PairData, 0x201DC}, {P::Next, 0x201DD},
                        {P::ReturnLoss, 0x201DE}, {P::Fiber, 0x25C98}, {P::Attenuation, 0x25C99},
                        {P::Acr, 0x2061B}, {P::PowerSumNext, 0x25C9D}, {P::PowerSumAcr, 0x25C9A},
                        {P::Elfext, 0x2061C}, {P::PowerSumFext, 0x25C9E}, {P::Default, 0}};
    for (const Row& row : rows) EXPECT_EQ(SpecOf(row.page).HelpContext(), row.context) << static_cast<int>(row.page);
}

}  // namespace
