// Storing a whole test as one batch, through scripted row writers: the order of the writes,
// each row under the key its parent was given, and a lost row leaving the test unfinished.
#include "database/WholeTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StoreWholeTestBatch : public testing::Test {
protected:
    StoreWholeTestBatch()
    {
        test.m_Test[rec::TestFrom] = "A01";
        test.m_Test[rec::TestStatus] = "C";
        test.m_Wiremap[rec::WireData] = "12345678";
        for (const char* name : {"NEXT", "Length"}) {
            WholeSubTest& sub = test.m_SubTests.emplace_back();
            sub.m_SubTest[rec::SubName] = name;
            sub.m_SubTest[rec::SubKeyNo] = "OLDKEY";
            for (const char* pair : {"12", "36"}) sub.m_Results.emplace_back()[rec::ResColData0] = pair;
        }
        writers.saveTest = [this](CTestRecord& row, const std::string& key) {
            log.push_back("test " + row[rec::TestStatus] + (key.empty() ? " new" : " " + key));
            return std::string("T000001");
        };
        writers.flush = [this] {
            log.push_back("flush");
            return true;
        };
        rows.addWiremap = [this](CWiremapRecord& row) {
            log.push_back("wiremap " + row[rec::WireParent]);
            return true;
        };
        rows.saveSubTest = [this](CSubTestRecord& row) {
            log.push_back("sub " + row[rec::SubName] + " " + row[rec::SubParent] + " " + row[rec::SubKeyNo]);
            return row[rec::SubName] == lostSubTest ? std::string() : "S" + row[rec::SubName];
        };
        rows.addResults = [this](CResultRecord& row) {
            log.push_back("result " + row[rec::ResParent] + " " + row[rec::ResColData0]);
            return true;
        };
    }

    WholeTest test;
    TestStoreWriters writers;
    TestRowWriters rows;
    std::string lostSubTest;  // the sub-test whose row the writer refuses
    std::vector<std::string> log;
};

TEST_F(StoreWholeTestBatch, RowsFollowTheUnfinishedTestUnderTheirNewKeysBeforeItsOwnStatus)
{
    std::string key;
    EXPECT_EQ(StoreWholeTest(test, writers, rows, key), TestStore::Written);
    EXPECT_EQ(key, "T000001");
    const std::vector<std::string> expected = {
        "test E new",          "wiremap T000001",      "sub NEXT T000001 ", "result SNEXT 12",
        "result SNEXT 36",     "sub Length T000001 ",  "result SLength 12", "result SLength 36",
        "flush",               "test C T000001"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(test.m_Test[rec::TestStatus], "C");  // the batch itself is not changed
}

// The first row lost ends the test unfinished: its writer has told the user, and the rows
// after it are not written to be told again.
TEST_F(StoreWholeTestBatch, ALostSubTestEndsTheTestUnfinished)
{
    lostSubTest = "NEXT";
    test.m_Wiremap = {};  // no wiremap data: no wiremap row
    std::string key;
    EXPECT_EQ(StoreWholeTest(test, writers, rows, key), TestStore::RowsLost);
    const std::vector<std::string> expected = {"test E new", "sub NEXT T000001 "};
    EXPECT_EQ(log, expected);  // nothing flushed, and no Status rewrite
}

}  // namespace
