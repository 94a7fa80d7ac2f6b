#include "database/WholeTest.h"

TestStore StoreWholeTest(CTestRecord& test, const TestStoreWriters& writers, std::string& key)
{
    const std::string finalStatus = test[rec::TestStatus];
    test[rec::TestStatus] = kUnfinishedTestStatus;
    key = writers.saveTest(test, "");
    test[rec::TestStatus] = finalStatus;
    if (key.empty()) return TestStore::NotWritten;
    if (!writers.writeRows(key)) return TestStore::RowsLost;
    // The rows reach the disk while the row still says unfinished; the rewrite with the
    // test's own Status is flushed by the writer as a change of its own.
    if (!writers.flush()) return TestStore::FlushFailed;
    if (finalStatus != kUnfinishedTestStatus && writers.saveTest(test, key).empty()) return TestStore::RowsLost;
    return TestStore::Written;
}
