// A whole test: its Tests row with its cable, wiremap, sub-tests and their results, read by
// key in one call and stored in one batch.
//
// Storing a test so that it is never taken for whole before all its rows are on disk: the
// Tests row goes in as unfinished (and with no Result), its wiremap, sub-test and results rows follow, the tables
// are flushed, and only then does the row take its own Status and Result. A process killed anywhere in
// between leaves a row the duplicate check lets the next store of that test overwrite in place.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/Records.h"

class UCable;
class UResults;
class USubTests;
class UTests;
class UWiremap;

struct WholeSubTest {
    CSubTestRecord m_SubTest{};            // with its KeyNo
    std::vector<CResultRecord> m_Results;  // in the Results Parent tag's order
};

struct WholeTest {
    CTestRecord m_Test{};
    CWiremapRecord m_Wiremap{};  // all empty when the test has none
    CCableRecord m_Cable{};      // all empty when its CableKey names no row
    bool m_bHasCable = false;    // its CableKey named a Cable row
    std::vector<WholeSubTest> m_SubTests;  // in the SubTests Parent tag's order

    bool HasWiremap() const { return !m_Wiremap[rec::WireParent].empty(); }
    // The test's first sub-test named `name` (right-trimmed, exactly); null when none.
    const WholeSubTest* SubTestNamed(std::string_view name) const;
};

// The tables a whole test is read from.
struct TestTables {
    UTests& tests;
    UCable& cable;
    UWiremap& wiremap;
    USubTests& subTests;
    UResults& results;
};

// Missing: no Tests row has the key. Failed: a table read failed (on the error list).
enum class TestRead { Done, Missing, Failed };

// The stored test of `key` with all its rows into `test`. The tables' selected tags are as
// before; their positions are not. Memory running out throws std::bad_alloc.
TestRead ReadWholeTest(const TestTables& tables, const std::string& key, WholeTest& test);

// The new keys storing one test takes, by keyed table: its Tests row, its sub-tests and, when
// no stored Cable row serves it, a Cable row. Its other rows need no key.
struct KeysNeeded {
    int tests = 0;
    int subTests = 0;
    int cables = 0;
};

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
    // Gives the stored test its own Status once its rows are on the disk (the document holds
    // it until the operation syncs); when empty, saveTest rewrites the row at once.
    std::function<void(const CTestRecord& row, const std::string& key)> finish;
};

enum class TestStore {
    Written,    // every row written, the Tests row with its own Status or held to get it at the sync
    NotWritten, // the Tests row was not written (a test already stored, or a refused row)
    RowsLost,   // a row was lost: the test stays unfinished for the next store
    FlushFailed // the disk refused the flush: the test stays unfinished
};

// Stores `test` whole. `key` receives the Tests row's KeyNo once it is written.
TestStore StoreWholeTest(CTestRecord& test, const TestStoreWriters& writers, std::string& key);

// The row writers a whole test's rows go through, each reporting its own failure.
struct TestRowWriters {
    std::function<bool(CWiremapRecord& row)> addWiremap;
    // The new row's KeyNo, or "" when it was not written.
    std::function<std::string(CSubTestRecord& row)> saveSubTest;
    std::function<bool(CResultRecord& row)> addResults;
};

// Stores `test` whole as one batch: its Tests row as it stands (with the KeyNo, Parent and
// CableKey the caller gave it), then its wiremap (when it has data), its sub-tests under the
// new KeyNo and each one's results under the sub-test's new KeyNo. `writers.writeRows` is
// not asked: the rows are the test's own.
TestStore StoreWholeTest(const WholeTest& test, const TestStoreWriters& writers, const TestRowWriters& rows,
                         std::string& key);
