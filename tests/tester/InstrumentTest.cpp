// The test writer: the results-row layouts by measurement label, the pair texts, the cable
// lookup and what a stored test writes.
#include <gtest/gtest.h>

#include "database/ProgramGlobals.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "tester/Instrument.h"
#include "tester/StoredColumnNames.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"

namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

// A four-pair twisted-pair cable with every limit the layouts read.
void FourPairCable(CCableRecord& c, int pairs = 4, const char* subType = "T")
{
    // Only the first `pairs` slots get a name and the rest are blanked, so `pairs` = 2 leaves pair
    // A "1,2", pair B "3,6" and pairs C and D empty.
    const char* names[] = {"1,2", "3,6", "4,5", "7,8"};
    // The layouts choose the pair column by this sub-type: "T" names pairs from the list, "C"
    // (coax) always shows pair A, and "U" leaves the pair cell empty.
    c[cable_el::kSubType] = subType;
    c[cable_el::kType] = "CAT5E";
    for (int i = 0; i < 4; ++i) c[cable_el::kPairA + i] = i < pairs ? names[i] : "";
    // Each limit here reappears as a limit cell of some layout; for example, resistance shows 25.0
    // and length shows 100.0 from the high-length limit.
    c[cable_el::kOhmsLmt] = "25.0";
    c[cable_el::kHiLngthLmt] = "100.0";
    c[cable_el::kCapLmt] = "56.0";
    c[cable_el::kDlyLmt] = "555.0";
    c[cable_el::kSkewLimit] = "50.0";
    c[cable_el::kACRLmt] = "6.1";
    c[cable_el::kLoImpLmt] = "85.0";
    c[cable_el::kHiImpLmt] = "115.0";
}

// `driverKind` goes to the instrument's constructor, `label` becomes "<label>", `n` is the row
// index given to `BuildResultsRow`, and `text` is the measured item with its ":result" tail.
// `cells` holds the expected (name, data) pairs from column 0 on, and every column after them must
// be empty.
struct LayoutCase {
    const char* name;
    int driverKind;
    StringId label;
    int n;
    const char* text;
    int pairs;
    const char* subType;
    bool written;  // the row keeps its Name
    const char* noColumns;
    const char* result;
    Cells cells;
};

// These are the expected data cells for the end column and for a value that does not apply,
// written in the same "<id>" form the test builds labels in.
const std::string kNear = "<523>", kFar = "<524>", kNa = "<528>";

// Here is one case traced. "DelayWithSkew" has label 11, row 1 and text "555.0,12:P", giving pair
// B "3,6", value 555.0, limit 555.0, skew 12, skew limit 50.0, five columns and result P. A text
// with too few pieces for its layout writes no row. Row indexes past the near-end range turn to
// the far end: resistance row 5 of four pairs is pair B at the far end.
const LayoutCase kLayouts[] = {
    {"ResistanceFarEndPairB", 2, 12, 5, "12.5:P", 4, "T", true, "3", "P",
     {{"<452>", "3,6"}, {"<233>", "12.5"}, {"<234>", "25.0"}}},
    {"LengthLimitIsHighLength", 2, 4, 0, "45.2:F", 4, "T", true, "3", "F",
     {{"<452>", "1,2"}, {"<233>", "45.2"}, {"<234>", "100.0"}}},
    {"CapacitanceLimit", 2, 9, 0, "50.1:P", 4, "T", true, "3", "P",
     {{"<452>", "1,2"}, {"<233>", "50.1"}, {"<234>", "56.0"}}},
    {"DelayWithSkew", 2, 11, 1, "555.0,12:P", 4, "T", true, "5", "P",
     {{"<452>", "3,6"}, {"<233>", "555.0"}, {"<234>", "555.0"}, {"<233>", "12"}, {"<234>", "50.0"}}},
    {"DelayWithoutSkew", 2, 11, 0, "555.0:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2"}, {"<233>", "555.0"}, {"<234>", "555.0"}, {"<233>", ""}, {"<234>", "50.0"}}},
    {"OneValue", 2, 18, 0, "3.2:P", 4, "T", true, "1", "P", {{"<233>", "3.2"}}},
    {"AcrOfTheOtherFamilyWhole", 1, 16, 0, "7.5:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2"}, {"<237>", kNear}, {"<233>", "7.5"}, {"<236>", kNa}, {"<234>", "6.1"}}},
    {"AcrFarEnd", 2, 16, 4, "100000,7.5,6.1:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2"}, {"<237>", kFar}, {"<233>", "7.5"}, {"<236>", "100000"}, {"<234>", "6.1"}}},
    {"AcrTwoPiecesNoRow", 2, 16, 0, "100000,7.5:P", 4, "T", false, "5", "P", {}},
    {"AcrOfNoDriverKindNoRow", 0, 16, 0, "100000,7.5,6.1:P", 4, "T", false, "", "P", {}},
    {"AttenuationHasNoEnd", 2, 5, 6, "100000,10.5,24.0:P", 4, "T", true, "5", "P",
     {{"<452>", "4,5"}, {"<237>", ""}, {"<233>", "10.5"}, {"<236>", "100000"}, {"<234>", "24.0"}}},
    {"ElfextRow13FollowsTheTable", 2, 17, 13, "100000,35.5,17.4:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2-4,5"}, {"<237>", kFar}, {"<233>", "35.5"}, {"<236>", "100000"}, {"<234>", "17.4"}}},
    {"ElfextRow3IsBA", 2, 17, 3, "100000,35.5,17.4:P", 4, "T", true, "5", "P",
     {{"<452>", "3,6-1,2"}, {"<237>", kNear}, {"<233>", "35.5"}, {"<236>", "100000"}, {"<234>", "17.4"}}},
    {"ReturnLossFarEnd", 2, 2, 4, "250000,20.1,18.0:P", 4, "T", true, "5", "P",
     {{"<415>", "1,2"}, {"<237>", kFar}, {"<233>", "20.1"}, {"<236>", "250000"}, {"<234>", "18.0"}}},
    {"ReturnLossPastThePairsNoRow", 2, 2, 8, "250000,20.1,18.0:P", 4, "T", false, "5", "P", {}},
    {"NextFarEndFromCombinationSix", 2, 1, 6, "100000,45.0,30.1:P", 4, "T", true, "5", "P",
     {{"<415>", "1,2-3,6"}, {"<237>", kFar}, {"<233>", "45.0"}, {"<236>", "100000"}, {"<234>", "30.1"}}},
    {"NextTwoPairsCountAsOneCombination", 2, 1, 1, "100000,45.0,30.1:P", 2, "T", true, "5", "P",
     {{"<415>", "1,2-3,6"}, {"<237>", kFar}, {"<233>", "45.0"}, {"<236>", "100000"}, {"<234>", "30.1"}}},
    {"NextUnmeasuredNoRow", 2, 1, 0, "X,45.0,30.1:P", 4, "T", false, "5", "P", {}},
    {"PowerSumAcr", 2, 19, 0, "100000,20.0,3.1:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2"}, {"<237>", kNear}, {"<233>", "20.0"}, {"<236>", "100000"}, {"<234>", "3.1"}}},
    {"FibreAutotest", 2, 13, 0, "1:2.5:P", 4, "T", true, "6", "P",
     {{"<525>", kNa}, {"<416>", ""}, {"<549>", "1"}, {"<550>", "25.0"}, {"<419>", ""}, {"<424>", "2.5"}}},
    {"FibreAutotestThreePartsNoRow", 2, 13, 0, "1:2:3:P", 4, "T", false, "6", "P", {}},
    {"FibreDiagnosticLastModeHasNoLimit", 2, 14, 0, "3:2.5:P", 4, "T", true, "6", "X",
     {{"<525>", kNa}, {"<416>", ""}, {"<549>", "3"}, {"<550>", kNa}, {"<419>", ""}, {"<424>", "2.5"}}},
    {"FibreDiagnostic", 2, 14, 0, "1:2.5:P", 4, "T", true, "6", "P",
     {{"<525>", kNa}, {"<416>", ""}, {"<549>", "1"}, {"<550>", "25.0"}, {"<419>", ""}, {"<424>", "2.5"}}},
    {"FibreLossOnCopperType", 2, 22, 0, "OM3,P,1.25,2.60,850:P", 4, "T", true, "6", "P",
     {{"<525>", "OM3"}, {"<416>", "P"}, {"<549>", "1.25"}, {"<550>", "2.60"}, {"<419>", "850"}, {"<552>", ""}}},
    {"FibreLossFourPiecesNoRow", 2, 22, 0, "OM3,P,1.25,2.60:P", 4, "T", false, "6", "P", {}},
    {"Impedance", 2, 7, 0, "100.2:P", 4, "T", true, "5", "P",
     {{"<452>", "1,2"}, {"<233>", "100.2"}, {"<238>", "85.0"}, {"<239>", "115.0"}}},
    {"Noise", 2, 15, 0, "3:P", 4, "T", true, "3", "P", {{"<452>", "1,2"}, {"<233>", "3"}}},
    {"CoaxPairIsPairA", 2, 12, 3, "75.0:P", 1, "C", true, "3", "P",
     {{"<452>", "1,2"}, {"<233>", "75.0"}, {"<234>", "25.0"}}},
    {"OtherSubTypeHasNoPair", 2, 12, 0, "75.0:P", 4, "U", true, "3", "P",
     {{"<452>", ""}, {"<233>", "75.0"}, {"<234>", "25.0"}}},
    {"WithoutColonResultStays", 2, 12, 0, "75.0", 4, "T", true, "3", "Q",
     {{"<452>", "1,2"}, {"<233>", ""}, {"<234>", "25.0"}}},
    {"UnknownLabelKeepsNameAndResult", 2, 9999, 0, "1,2,3:F", 4, "T", true, "", "F", {}},
};

// The suite is parametrised on `kLayouts`, and each case is named by its `name` field.
class ResultsLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ResultsLayout, FillsTheColumnsOfItsLabel)
{
    const LayoutCase& c = GetParam();
    // Each case runs once in the C locale and once under `kCommaLocale` with the same expected
    // cells, so the written texts must not depend on the locale's decimal sign.
    for (const char* locale : {static_cast<const char*>(nullptr), kCommaLocale}) {
        // The `unique_ptr` lets the C pass construct no `ScopedLocale` at all.
        std::unique_ptr<ScopedLocale> scoped;
        if (locale) scoped = std::make_unique<ScopedLocale>(locale);
        SCOPED_TRACE(locale ? locale : "C");
        // Fresh globals for each pass keep the first pass's state out of the second.
        ScopedTesterGlobals globals;
        // No document is given, because building a row writes nothing; driver kind 0 makes the ACR
        // layout write no row.
        CInstrument instrument(theGlobals, nullptr, c.driverKind, nullptr, nullptr);
        FourPairCable(instrument.m_Cable, c.pairs, c.subType);
        // 9999 stands for a label with no layout, "Foo", which keeps Name and Result but fills no
        // columns.
        const std::string label = c.label == 9999 ? "Foo" : "<" + std::to_string(c.label) + ">";
        CResultRecord row;
        // "Q" is set beforehand so the test can see whether Result was overwritten; a text without
        // a colon leaves it.
        row[result_el::kResult] = "Q";
        instrument.BuildResultsRow(row, label, c.text, c.n);
        EXPECT_EQ(row[result_el::kName], c.written ? label : "");
        EXPECT_EQ(row[result_el::kResult], c.result);
        // An unwritten row has only Name and Result checked.
        if (!c.written) continue;
        EXPECT_EQ(row[result_el::kNoColumns], c.noColumns);
        // All 11 column slots are compared, so a layout must leave no stray names or data beyond
        // its own cells.
        for (std::size_t col = 0; col < 11; ++col) {
            const std::pair<std::string, std::string> expected =
                col < c.cells.size() ? c.cells[col] : std::pair<std::string, std::string>{};
            EXPECT_EQ(row[result_el::ColName(col)], expected.first) << "column " << col;
            EXPECT_EQ(row[result_el::ColData(col)], expected.second) << "column " << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Instrument, ResultsLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstrumentPairTexts, CombinationsByPairCount)
{
    ScopedTesterGlobals globals;
    CInstrument instrument(theGlobals, nullptr, kDriverQuorvex, nullptr, nullptr);
    FourPairCable(instrument.m_Cable, 3);
    // With three pairs there are three unordered combinations.
    EXPECT_EQ(instrument.CombinationCount(), 3);
    const char* combos[] = {"1,2-3,6", "1,2-4,5", "3,6-4,5", "1,2-3,6", "1,2-4,5", "3,6-4,5", ""};
    // Indexes 3 to 5 repeat the three combinations of 0 to 2, and index 6, past twice the count,
    // gives an empty text.
    for (int n = 0; n < 7; ++n) EXPECT_EQ(instrument.PairCombinationLabel(n, "1"), combos[n]) << n;
    // Three pairs give six ordered pairs, each pair first against the others in turn; index 6 is
    // past them and gives "".
    const char* ordered[] = {"1,2-3,6", "1,2-4,5", "3,6-1,2", "3,6-4,5", "4,5-1,2", "4,5-3,6", ""};
    for (int m = 0; m < 7; ++m) EXPECT_EQ(instrument.OrderedPairLabel(m), ordered[m]) << m;
    FourPairCable(instrument.m_Cable, 2);
    // With two pairs, index 2 still gives "3,6-1,2", the same as with three.
    EXPECT_EQ(instrument.OrderedPairLabel(2), "3,6-1,2");
    // With two pairs, index 3 is the second pair again (3 − 2 = 1), and index 4, past twice the
    // count, is empty.
    EXPECT_EQ(instrument.PairLabel(3), "3,6");
    EXPECT_EQ(instrument.PairLabel(4), "");
    FourPairCable(instrument.m_Cable, 0);
    // With no pairs named the count is still 1, and pair 0 has no text.
    EXPECT_EQ(instrument.CombinationCount(), 1);
    EXPECT_EQ(instrument.PairLabel(0), "");
}

TEST(InstrumentStatusText, ByResultLetter)
{
    ScopedTesterGlobals globals;
    CInstrument instrument(theGlobals, nullptr, kDriverQuorvex, nullptr, nullptr);
    // Upper- and lower-case result letters give different texts, and a letter without a text of
    // its own gives the not-applicable text.
    EXPECT_EQ(instrument.StatusText("P"), "<135>");
    EXPECT_EQ(instrument.StatusText("p"), "<420>");
    EXPECT_EQ(instrument.StatusText("F"), "<134>");
    EXPECT_EQ(instrument.StatusText("f"), "<421>");
    EXPECT_EQ(instrument.StatusText("x"), "<528>");
}

class InstrumentSave : public testing::Test {
protected:
    // `Prepare` sets up one test to store: it clears the record, fills the cable, and sets From,
    // the tester's Status "C" and the fake document's current parent.
    void Prepare(const std::string& from)
    {
        // Clearing first keeps anything left by an earlier `SaveTest` out of this one.
        instrument.ClearRecord();
        FourPairCable(instrument.m_Cable);
        instrument.m_Cable[cable_el::kName] = "CAT5E CHAN";
        instrument.m_Test[test_el::kFrom] = from;
        instrument.m_Test[test_el::kStatus] = "C";
        instrument.m_Test[test_el::kParent] = doc.current;
    }
    // The members are built in declaration order: the globals, then the document, then the
    // instrument, which holds both.
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    CInstrument instrument{theGlobals, &doc, kDriverQuorvex, nullptr, nullptr};
};

TEST_F(InstrumentSave, WritesOnlyWhatTheItemsHold)
{
    Prepare("A01");
    // The sub-test item "no colon" is skipped, which leaves three sub-tests.
    instrument.m_SubTestItems = {"<12>:P", "no colon", "<7>:P", "<4>:F"};
    // The two "<12>" items become rows 0 and 1 of that label, and "<9>" has no sub-test, so it is
    // not written and stays in `m_ResultItems`.
    instrument.m_ResultItems = {"<12>:12.5:P", "<12>:13.1:P", "<9>:50.1:P", "<4>:45.2:F"};
    EXPECT_EQ(instrument.SaveTest(), 0);
    ASSERT_EQ(doc.tests.size(), 1u);
    EXPECT_TRUE(doc.wiremaps.empty()) << "no wiremap data, no row";
    ASSERT_EQ(doc.subTests.size(), 3u);
    EXPECT_EQ(doc.subTests[1][subtest_el::kName], "<7>") << "a sub-test without results rows";
    EXPECT_EQ(doc.subTests[2][subtest_el::kName], "<4>");
    ASSERT_EQ(doc.results.size(), 3u);
    EXPECT_EQ(doc.results[1][result_el::ColData(0)], "3,6") << "second row of a label is row 1";
    // Each results row's Parent is the key of the sub-test with its label.
    EXPECT_EQ(doc.results[2][result_el::kParent], doc.subTests[2][subtest_el::kKeyNo]);
    EXPECT_EQ(instrument.m_ResultItems, std::vector<std::string>{"<9>:50.1:P"}) << "no sub-test of that label";
}

TEST_F(InstrumentSave, DuplicateWritesNothingButItsCable)
{
    // The same From is stored twice; the second time counts as a duplicate and returns 1.
    Prepare("A01");
    instrument.m_Wiremap[wiremap_el::kData] = "001:0";
    instrument.m_SubTestItems = {"<12>:P"};
    EXPECT_EQ(instrument.SaveTest(), 0);
    Prepare("A01");
    instrument.m_Wiremap[wiremap_el::kData] = "001:0";
    instrument.m_SubTestItems = {"<12>:P"};
    // Only the changed resistance limit makes the second cable differ, and it is stored as a new
    // cable row even though the duplicate test writes nothing else.
    instrument.m_Cable[cable_el::kOhmsLmt] = "30.0";
    EXPECT_EQ(instrument.SaveTest(), 1) << "a test already stored is not counted as stored";
    EXPECT_EQ(doc.tests.size(), 1u);
    EXPECT_EQ(doc.wiremaps.size(), 1u);
    EXPECT_EQ(doc.subTests.size(), 1u);
    EXPECT_EQ(doc.cables.size(), 2u) << "the new cable type stays";
}

// The test's rows reach the disk before the writer answers, and before its row takes the
// tester's Status: a flush the disk refuses leaves the test unfinished and fails the store.
TEST_F(InstrumentSave, AStoredTestGoesToDiskBeforeItsRowSaysFinished)
{
    Prepare("A01");
    instrument.m_SubTestItems = {"<12>:P"};
    EXPECT_EQ(instrument.SaveTest(), 0);
    // One stored test gives one flush.
    EXPECT_EQ(doc.flushes, 1);
    Prepare("A01");
    EXPECT_EQ(instrument.SaveTest(), 1);
    EXPECT_EQ(doc.flushes, 1) << "a duplicate writes nothing to flush";
    Prepare("A02");
    // When the fake refuses the flush, `SaveTest` returns -1 and the new Tests row keeps Status
    // "E".
    doc.flushSucceeds = false;
    EXPECT_EQ(instrument.SaveTest(), -1) << "a test the disk refused is no stored test";
    ASSERT_EQ(doc.tests.size(), 2u);
    EXPECT_EQ(doc.tests[1][test_el::kStatus], "E");
}

// Cut off between its rows, a test must not pass for a stored one: its Tests row takes the
// tester's Status only after the last row of the test is written.
TEST_F(InstrumentSave, TestRowIsUnfinishedUntilItsLastRowIsWritten)
{
    Prepare("A01");
    instrument.m_Wiremap[wiremap_el::kData] = "001:0";
    instrument.m_SubTestItems = {"<12>:P", "<4>:F"};
    instrument.m_ResultItems = {"<12>:12.5:P", "<4>:45.2:F"};
    EXPECT_EQ(instrument.SaveTest(), 0);
    // The Tests row is written first as "E", then each sub-test with its results, then the flush,
    // and only then is the row rewritten with the tester's Status "C".
    EXPECT_EQ(doc.writes, (std::vector<std::string>{"Tests E", "Wiremap", "SubTests", "Results", "SubTests",
                                                    "Results", "flush", "Tests C"}));
    ASSERT_EQ(doc.tests.size(), 1u);
    EXPECT_EQ(doc.tests[0][test_el::kStatus], "C");
    EXPECT_EQ(instrument.m_Test[test_el::kStatus], "C") << "the working test keeps the tester's Status";
}

TEST_F(InstrumentSave, TestThatLostARowStaysUnfinishedAndIsStoredAgainWhole)
{
    Prepare("A01");
    instrument.m_SubTestItems = {"<12>:P"};
    instrument.m_Test[test_el::kResult] = "P";
    // When sub-test writes fail, the Tests row stays "E" with an empty Result, and the save
    // returns 1.
    doc.failSubTests = true;
    EXPECT_EQ(instrument.SaveTest(), 1) << "a test without all its rows is not stored";
    ASSERT_EQ(doc.tests.size(), 1u);
    EXPECT_EQ(doc.tests[0][test_el::kStatus], "E");
    EXPECT_EQ(doc.tests[0][test_el::kResult], "") << "a cut-off test shows no verdict";

    doc.failSubTests = false;
    Prepare("A01");
    instrument.m_SubTestItems = {"<12>:P"};
    instrument.m_Test[test_el::kResult] = "P";
    // On the second try the row left unfinished is taken as the same test, so no new Tests row is
    // added and the whole test is written again.
    EXPECT_EQ(instrument.SaveTest(), 0);
    ASSERT_EQ(doc.tests.size(), 1u) << "the unfinished row is overwritten in place";
    EXPECT_EQ(doc.tests[0][test_el::kStatus], "C");
    EXPECT_EQ(doc.tests[0][test_el::kResult], "P");
    EXPECT_EQ(doc.subTests.size(), 1u);
}

TEST_F(InstrumentSave, CableRowsSharedOnlyByTheSameNameAndType)
{
    struct Step {
        const char* name;
        const char* info;
        const char* ohms;
        const char* expectedKey;
    };
    // "CAT5E CHAN X" sorts right after "CAT5E CHAN" and equals it in every compared field:
    // its key must never be taken for the shorter name.
    const Step steps[] = {{"CAT5E CHAN X", "", "25.0", "0000001"},  {"CAT5E CHAN", "", "25.0", "0000002"},
                          {"CAT5E CHAN", "other", "25.0", "0000002"}, {"CAT5E CHAN", "", "30.0", "0000003"},
                          {"CAT5E CHAN", "", "25.0", "0000002"}};
    // Each step stores under a new From ("A01", "A02", ...) so that no step counts as a duplicate.
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.name << " info " << s.info << " ohms " << s.ohms);
        Prepare("A0" + std::to_string(++n));
        instrument.m_Cable[cable_el::kName] = s.name;
        instrument.m_Cable[cable_el::kInfo] = s.info;
        instrument.m_Cable[cable_el::kOhmsLmt] = s.ohms;
        ASSERT_EQ(instrument.SaveTest(), 0);
        EXPECT_EQ(doc.tests.back()[test_el::kCableKey], s.expectedKey);
    }
    EXPECT_EQ(doc.cables.size(), 3u);
}

TEST(InstrumentClear, KeepsWhatTheDriverOwns)
{
    ScopedTesterGlobals globals;
    CInstrument instrument(theGlobals, nullptr, kDriverQuorvex, nullptr, nullptr);
    // Every element of both records is filled, so anything `ClearRecord` keeps still reads "t" or
    // "c" afterwards.
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i) instrument.m_Test[i] = "t";
    for (std::size_t i = 0; i < std::tuple_size_v<CCableRecord>; ++i) instrument.m_Cable[i] = "c";
    instrument.m_ResultItems = {"x"};
    instrument.ClearRecord();
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i) {
        // Only the test date text, the NVP0 to NVP3 elements and the model survive the clear.
        const bool kept = i == test_el::kTestDateText || (i >= test_el::kNVP0 && i <= test_el::kNVP3) || i == test_el::kModel;
        EXPECT_EQ(instrument.m_Test[i], kept ? "t" : "") << "test element " << i;
    }
    // These cable elements survive the clear.
    for (std::size_t i : {cable_el::kSubType, cable_el::kNextList, cable_el::kAttenLngth, cable_el::kRLModel,
                          cable_el::kSkewLimit, cable_el::kInfo, cable_el::kBandWidth})
        EXPECT_EQ(instrument.m_Cable[i], "c") << "cable element " << i;
    // These cable elements are emptied by the clear.
    for (std::size_t i : {cable_el::kName, cable_el::kPairD, cable_el::kWorking13, cable_el::kOhmsLmt,
                          cable_el::kGrdStpFrq, cable_el::kRLLmt, cable_el::kDlyLmt, cable_el::kACRLmt})
        EXPECT_EQ(instrument.m_Cable[i], "") << "cable element " << i;
    EXPECT_TRUE(instrument.m_ResultItems.empty());
}

// Japanese column names into a database made under English (cp1252): each is stored in
// English, also where two share a text ("Pair" and "Pairs"); a name the code page holds stays.
// The first stand-in tells every one the language needs, in one box and in the log; later ones
// tell nothing more.
TEST(StoredColumnNames, WhatTheCodePageCannotHoldIsStoredInEnglishAndToldOnce)
{
    ScopedTesterGlobals globals;
    TempFolder logs;
    ScopedGlobals logged{{.logFolder = logs.Path() + "/"}};
    const std::string pair = "\xE3\x83\x9A\xE3\x82\xA2", end = "\xE7\xAB\xAF", result = "\xE7\xB5\x90\xE6\x9E\x9C";
    // `texts` is the current language and `english` is the fallback by id. "MHz" has no English
    // entry because it is expected to fit the code page as it is.
    globals.strings.texts = {{ids::kColPair, pair}, {ids::kColPairCombination, pair}, {ids::kColEnd, end},
                             {ids::kColFiberResult, result}, {ids::kColFrequency, "MHz"},
                             {ids::kStoredInPlaceOf, "%1 for %2"}};
    globals.strings.english = {{ids::kColPair, "Pair"}, {ids::kColPairCombination, "Pairs"}, {ids::kColEnd, "End"},
                               {ids::kColFiberResult, "Result"}};
    // The column names are read through `theGlobals`, which the scoped globals above fill.
    CStoredColumnNames names(theGlobals);
    const struct {
        StringId id;
        CodePage codePage;
        std::string stored;
    } rows[] = {{ids::kColPair, CodePage::Cp932, pair},         {ids::kColPair, CodePage::Cp1252, "Pair"},
                {ids::kColFrequency, CodePage::Cp1252, "MHz"},   {ids::kColPairCombination, CodePage::Cp1252, "Pairs"},
                {ids::kColEnd, CodePage::Cp1252, "End"},         {ids::kColFiberResult, CodePage::Cp1252, "Result"}};
    // Under Cp932 the pair text is stored unchanged. Under Cp1252 each id takes its own English
    // text, so two ids that share a text become "Pair" and "Pairs".
    for (const auto& row : rows) EXPECT_EQ(names.Text(row.id, row.codePage), row.stored) << row.id;

    const std::string lines = "Pair for " + pair + "\nEnd for " + end + "\nPairs for " + pair + "\nResult for " + result;
    // Four texts were stored in English, yet only one box is shown.
    ASSERT_EQ(globals.ui.messages.size(), 1u);
    EXPECT_EQ(globals.ui.messages[0].text, "<31992>\n" + lines);
    EXPECT_EQ(globals.ui.messages[0].flags, mb::kOk | mb::kIconInformation);
    // The same lines are also written to korv.err in the log folder.
    const std::string log = ReadFileText(logs.Path("korv.err"));
    EXPECT_NE(log.find("<31992>\n" + lines), std::string::npos) << log;
    // The log also holds the pairs joined by "; ".
    EXPECT_NE(log.find("Pair for " + pair + "; End for " + end), std::string::npos) << log;
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

}  // namespace
