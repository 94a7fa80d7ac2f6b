// Storing a test so that it is never taken for whole before all its rows are on disk: the
// Tests row goes in as unfinished (and with no Result), its wiremap, sub-test and results rows follow, the tables
// are flushed, and only then does the row take its own Status and Result. A process killed anywhere in
// between leaves a row the duplicate check lets the next store of that test overwrite in place.
#pragma once
#include <functional>
#include <string>

#include "database/Records.h"

// The Status of a Tests row whose rows are not all written.
inline constexpr const char* kUnfinishedTestStatus = "E";

// The row writers a whole test is stored through.
struct TestStoreWriters {
    // Writes the Tests row (empty key: a new one, or an unfinished one of the same cable run
    // overwritten in place); its KeyNo, or "" when nothing was written.
    std::function<std::string(CTestRecord& row, const std::string& key)> saveTest;
    // Writes the test's other rows under its KeyNo; false when any was lost.
    std::function<bool(const std::string& testKey)> writeRows;
    // Flushes the tables with the index files' sync marks; false when the disk refused.
    std::function<bool()> flush;
};

enum class TestStore {
    Written,    // every row on disk, the Tests row with its own Status
    NotWritten, // the Tests row was not written (a test already stored, or a refused row)
    RowsLost,   // a row was lost: the test stays unfinished for the next store
    FlushFailed // the disk refused the flush: the test stays unfinished
};

// Stores `test` whole. `key` receives the Tests row's KeyNo once it is written.
TestStore StoreWholeTest(CTestRecord& test, const TestStoreWriters& writers, std::string& key);
