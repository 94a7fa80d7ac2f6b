// The record readers and writers: which element travels to which field, in which date form.
#include <string>

#include "DatabaseFixture.h"
#include "database/Cable.h"
#include "database/Results.h"
#include "database/Tests.h"

namespace {

using RecordsTest = DatabaseTest;

// Each element is "v<index>" so that a misplaced element shows in a comparison. The key is left
// blank to be assigned on append. TestDate and TestDateText disagree on purpose, to show which one
// is stored.
CTestRecord SampleTest()
{
    CTestRecord r;
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = "v" + std::to_string(i);
    r[rec::TestKeyNo] = "";
    r[rec::TestParent] = "0000007";
    r[rec::TestDate] = "20050817";
    r[rec::TestDateText] = "18-Aug-2005";  // written last: it decides the stored date
    r[rec::TestCreated] = "01-Jan-2000";
    r[rec::TestDateMod] = "31-Dec-2099";
    r[rec::TestNotes] = "two\nlines";
    return r;
}

// The stored TestDate comes from the text form, and Created is stored as yyyymmdd. Reading back
// gives the key 0000001 assigned on append and TestDate in stored form, while every other element,
// including the two-line notes, returns as written.
TEST_F(RecordsTest, TestRecordRoundTripsWithBothTestDateElements)
{
    UTests tests;
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    ASSERT_EQ(tests.AppendRecord(), 0u);
    ASSERT_EQ(tests.PutRecord(SampleTest()), 0u);
    ASSERT_EQ(tests.Unlock(), 0u);
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());

    std::string stored;
    tests.GetDate(stored, tests.Field(std::string_view("TestDate")));
    EXPECT_EQ(stored, "20050818");
    tests.GetDate(stored, tests.Field(std::string_view("Created")));
    EXPECT_EQ(stored, "20000101");

    CTestRecord back;
    ASSERT_TRUE(tests.ReadRecord(back, "0000001"));
    CTestRecord expected = SampleTest();
    expected[rec::TestKeyNo] = "0000001";
    expected[rec::TestDate] = "20050818";
    EXPECT_EQ(back, expected);
    EXPECT_EQ(tests.Close(), 0);
}

// A second PutRecord on the same row replaces Parent. Created reads back as first written.
TEST_F(RecordsTest, RewrittenTestKeepsItsCreatedDate)
{
    UTests tests;
    ASSERT_EQ(tests.OpenAt(dir.Path()), 0u);
    ASSERT_EQ(tests.AppendRecord(), 0u);
    ASSERT_EQ(tests.PutRecord(SampleTest()), 0u);
    ASSERT_EQ(tests.Unlock(), 0u);
    CTestRecord r;
    ASSERT_TRUE(tests.ReadRecord(r, "0000001"));
    r[rec::TestParent] = "0000008";
    ASSERT_EQ(tests.PutRecord(r), 0u);
    ASSERT_EQ(tests.Unlock(), 0u);
    ASSERT_TRUE(tests.ReadRecord(r, "0000001"));
    EXPECT_EQ(r[rec::TestParent], "0000008");
    EXPECT_EQ(r[rec::TestCreated], "01-Jan-2000");
    EXPECT_EQ(tests.Close(), 0);
}

// Traced from the expected record: columns 0 to 5 come as name then data, and columns 6 to 10 as
// data then name. The parent element is not read, so it keeps the caller's value.
TEST_F(RecordsTest, ResultColumnsSixToTenComeDataFirst)
{
    UResults results;
    ASSERT_EQ(results.OpenAt(dir.Path()), 0u);
    ASSERT_EQ(results.AppendRecord(), 0u);
    for (int c = 0; c <= 10; ++c) {
        Set(results, ("ColName" + std::to_string(c)).c_str(), "N" + std::to_string(c));
        Set(results, ("ColData" + std::to_string(c)).c_str(), "D" + std::to_string(c));
    }
    Set(results, "Name", "NEXT");
    Set(results, "NoColumns", "11");
    Set(results, "Result", "P");
    ASSERT_EQ(results.Unlock(), 0u);

    CResultRecord r;
    r[rec::ResParent] = "caller's";
    results.GetRecord(r);
    EXPECT_EQ(r, (CResultRecord{"caller's", "NEXT", "11", "P", "N0", "D0", "N1", "D1", "N2", "D2", "N3", "D3", "N4",
                                "D4", "N5", "D5", "D6", "N6", "D7", "N7", "D8", "N8", "D9", "N9", "D10", "N10"}));
    EXPECT_EQ(results.Close(), 0);
}

// The writer places take element 0 to Parent and put column c at elements 4+2c and 5+2c. For
// column 5 that is ColName5=e14 and ColData5=e15. From column 6 on, data comes first:
// ColData6=e16, ColName6=e17, ColName10=e25.
TEST_F(RecordsTest, ResultsWriterStoresColumnsSixToTenDataFirstAndTheParent)
{
    UResults results;
    ASSERT_EQ(results.OpenAt(dir.Path()), 0u);
    ASSERT_EQ(results.AppendRecord(), 0u);
    CResultRecord r;
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = "e" + std::to_string(i);
    ASSERT_EQ(results.WriteElements(r, UResults::WriterPlaces()), 0u);
    ASSERT_EQ(results.Unlock(), 0u);
    EXPECT_EQ(Get(results, "Parent"), "e0");
    EXPECT_EQ(Get(results, "ColName5"), "e14");
    EXPECT_EQ(Get(results, "ColData5"), "e15");
    EXPECT_EQ(Get(results, "ColData6"), "e16");
    EXPECT_EQ(Get(results, "ColName6"), "e17");
    EXPECT_EQ(Get(results, "ColName10"), "e25");
    EXPECT_EQ(results.Close(), 0);
}

// Each test starts with one cable row already written from stored, its dated elements set in
// yyyymmdd form.
class CableTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(cable.OpenAt(dir.Path()), 0u);
        // One letter each, so that the one-byte fields hold them whole.
        for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = std::string(1, static_cast<char>('A' + i % 26));
        stored[rec::CabCreated] = "20240101";
        stored[rec::CabDateMod] = "20240202";
        ASSERT_EQ(cable.AppendRecord(), 0u);
        ASSERT_EQ(cable.PutRecord(stored), 0u);
        ASSERT_EQ(cable.Unlock(), 0u);
    }
    void TearDown() override
    {
        (void)cable.Close();
        DatabaseTest::TearDown();
    }
    UCable cable;
    CCableRecord stored;
};

TEST_F(CableTest, GetRecordLeavesKeyAndWorkingElementsAlone)
{
    CCableRecord r;
    r.fill("keep");
    cable.GetRecord(r);
    // These elements are not filled by GetRecord, so each keeps "keep". Once they are copied from
    // stored, the rest must equal stored.
    for (std::size_t e : {0, 5, 6, 7, 8, 13, 24, 28, 34, 38, 42}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(r[e], "keep");
        r[e] = stored[e];
    }
    EXPECT_EQ(r, stored);
}

TEST_F(CableTest, CompareRecordIgnoresNameDatesInfoAdaptorsAndModuleCode)
{
    struct Row {
        std::size_t element;
        std::string value;
        bool same;
    };
    // Each row changes one element of the stored record. same says whether CompareRecord should
    // still call the two equal.
    const Row rows[] = {
        {rec::CabName, "other name", true},   {rec::CabCreated, "19990101", true},
        {rec::CabDateMod, "19990101", true},  {rec::CabInfo, "other", true},
        {rec::CabNEAdaptor, "x", true},       {rec::CabFEAdaptor, "x", true},
        {rec::CabModuleCode, "x", true},      {rec::CabNextList, "1,2,3", true},
        {rec::CabStandard, "C4", false},  // stored "c4": letter case counts
        {rec::CabPairA, "x", false},
        {rec::CabNEXTLmt, "x", false},        {rec::CabBandWidth, "x", false},
        {rec::CabAllowance, "x", false},      {rec::CabACRModel, "x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        CCableRecord r = stored;
        r[row.element] = row.value;
        EXPECT_EQ(cable.CompareRecord(r), row.same);
    }
    // The record as stored compares equal, so each false above comes from its one changed element.
    EXPECT_TRUE(cable.CompareRecord(stored));
}

}  // namespace
