#include "database/WholeTest.h"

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
    // The rows reach the disk while the row still says unfinished; the rewrite with the
    // test's own Status is flushed by the writer as a change of its own.
    if (!writers.flush()) return TestStore::FlushFailed;
    const bool rowDiffers = finalStatus != kUnfinishedTestStatus || !finalResult.empty();
    if (rowDiffers && writers.saveTest(test, key).empty()) return TestStore::RowsLost;
    return TestStore::Written;
}
