#include "database/WholeTest.h"

#include "database/Cable.h"
#include "database/Results.h"
#include "database/SubTests.h"
#include "database/TableWalk.h"
#include "database/Tests.h"
#include "database/Wiremap.h"
#include "platform/TextTrim.h"

const WholeSubTest* WholeTest::SubTestNamed(std::string_view name) const
{
    for (const WholeSubTest& sub : m_SubTests)
        if (Trim(sub.m_SubTest[rec::SubName], TrimEnd::Right) == name) return &sub;
    return nullptr;
}

TestRead ReadWholeTest(const TestTables& tables, const std::string& key, WholeTest& test)
{
    UTests& tests = tables.tests;
    {
        CTableWalk row(tests, tests.KeyNoTag(), key);
        if (row.status() != 0) return TestRead::Failed;
        if (!row.Valid()) return TestRead::Missing;
        tests.GetRecord(test.m_Test);
    }

    UCable& cable = tables.cable;
    {
        CTableWalk row(cable, cable.KeyNoTag(), Trim(test.m_Test[rec::TestCableKey]));
        if (row.status() != 0) return TestRead::Failed;
        if (row.Valid()) {
            cable.GetRecord(test.m_Cable);
            cable.GetString(test.m_Cable[rec::CabKeyNo], cable.Field("KeyNo"));
            test.m_bHasCable = true;
        }
    }

    UWiremap& wiremap = tables.wiremap;
    {
        CTableWalk row(wiremap, wiremap.ParentTag(), key);
        if (row.status() != 0) return TestRead::Failed;
        if (row.Valid() && wiremap.ReadRecord(test.m_Wiremap, key)) test.m_Wiremap[rec::WireParent] = key;
    }

    USubTests& subTests = tables.subTests;
    UResults& results = tables.results;
    CTableWalk sub(subTests, subTests.ParentTag(), key);
    for (; sub.Valid(); sub.Next()) {
        WholeSubTest& copied = test.m_SubTests.emplace_back();
        subTests.GetRecord(copied.m_SubTest);
        std::string& subKey = copied.m_SubTest[rec::SubKeyNo];
        subTests.GetString(subKey, subTests.Field("KeyNo"));
        CTableWalk result(results, results.ParentTag(), subKey);
        for (; result.Valid(); result.Next()) {
            CResultRecord& row = copied.m_Results.emplace_back();
            results.GetRecord(row);
            row[rec::ResParent] = subKey;
        }
        if (result.status() != 0) return TestRead::Failed;
    }
    return sub.status() != 0 ? TestRead::Failed : TestRead::Done;
}

TestStore StoreWholeTest(CTestRecord& test, const TestStoreWriters& writers, std::string& key)
{
    // Until its last row is on disk the row holds no verdict either: a test cut off shows the
    // picture of an unknown result, never a pass its measurements cannot back.
    const std::string finalStatus = test[rec::TestStatus];
    const std::string finalResult = test[rec::TestResult];
    test[rec::TestStatus] = kUnfinishedTestStatus;
    test[rec::TestResult].clear();
    key = writers.saveTest(test, "");
    test[rec::TestStatus] = finalStatus;
    test[rec::TestResult] = finalResult;
    if (key.empty()) return TestStore::NotWritten;
    if (!writers.writeRows(key)) return TestStore::RowsLost;
    // The rows are written while the row still says unfinished; the rewrite with the test's
    // own Status is a change of its own, made once they are on the disk where it is held.
    if (!writers.flush()) return TestStore::FlushFailed;
    const bool rowDiffers = finalStatus != kUnfinishedTestStatus || !finalResult.empty();
    if (!rowDiffers) return TestStore::Written;
    if (writers.finish) {
        writers.finish(test, key);
        return TestStore::Written;
    }
    return writers.saveTest(test, key).empty() ? TestStore::RowsLost : TestStore::Written;
}

namespace {

// The test's wiremap, sub-test and results rows under `testKey`; false when one was lost. The
// first row lost ends the test, which stays unfinished: its writer has told the user, and the
// rows after it would only tell again.
bool WriteTestRows(const WholeTest& test, const TestRowWriters& rows, const std::string& testKey)
{
    if (!Trim(test.m_Wiremap[rec::WireData]).empty()) {
        CWiremapRecord wiremap = test.m_Wiremap;
        wiremap[rec::WireParent] = testKey;
        if (!rows.addWiremap(wiremap)) return false;
    }
    for (const WholeSubTest& stored : test.m_SubTests) {
        CSubTestRecord sub = stored.m_SubTest;
        sub[rec::SubKeyNo].clear();
        sub[rec::SubParent] = testKey;
        const std::string subKey = rows.saveSubTest(sub);
        if (subKey.empty()) return false;
        for (CResultRecord result : stored.m_Results) {
            result[rec::ResParent] = subKey;
            if (!rows.addResults(result)) return false;
        }
    }
    return true;
}

}  // namespace

TestStore StoreWholeTest(const WholeTest& test, const TestStoreWriters& writers, const TestRowWriters& rows,
                         std::string& key)
{
    CTestRecord row = test.m_Test;
    TestStoreWriters batch = writers;
    batch.writeRows = [&test, &rows](const std::string& testKey) { return WriteTestRows(test, rows, testKey); };
    return StoreWholeTest(row, batch, key);
}
