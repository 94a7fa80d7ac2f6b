// The tests and their rows: a test stored with its sub-tests, wiremap, results and cable, the
// duplicate check of a test arriving from a tester, its labels edited, and a test or a sub-test
// deleted with the rows it owns. Every writer is a command (CDocCommand): alone, its row is on
// the disk when it returns; inside a larger command, at that command's end.
#pragma once
#include <map>
#include <set>
#include <string>

#include "database/Records.h"
#include "platform/Result.h"

class CDocRowWriter;
class CDocTables;
class CTessaraDoc;
class UResults;
class USubTests;
class UTests;
class UWiremap;

class CDocTests {
public:
    CDocTests(CTessaraDoc& doc, CDocTables& tables, CDocRowWriter& writer);
    CDocTests(const CDocTests&) = delete;
    CDocTests& operator=(const CDocTests&) = delete;

    // Each writer appends a new row (empty key) or rewrites the row with that key, stamps the
    // dates its table keeps, commits, and answers the row's KeyNo; "" or false after a failure,
    // which it reports at once.
    //
    // SaveTest with an empty key first runs the duplicate check: a stored test answers ""
    // without a message; an unfinished row of the same cable run is rewritten in place, its
    // old wiremap, sub-tests and results removed first (it keeps its KeyNo and Created date).
    std::string SaveTest(CTestRecord& rec, const std::string& key);
    // Whether the last SaveTest with an empty key wrote nothing because the test was already
    // stored, rather than because the tables refused it.
    bool LastTestWasDuplicate() const { return m_bLastTestDuplicate; }
    std::string SaveSubTest(CSubTestRecord& rec, const std::string& key);
    bool AddWiremap(CWiremapRecord& rec);
    bool AddResults(CResultRecord& rec);
    std::string SaveCable(CCableRecord& rec, const std::string& key);
    // 1 the test is new, 0 already stored, -1 an unfinished row of the same cable run (Status
    // empty or "E") stands current in the Tests table, to be overwritten. `fromTo` is From
    // padded to 32 followed by To, trimmed; `testDate` CCYYMMDD. The rows examined are those
    // of the tree's current job, and only while the upload job (by key) exists. A test the
    // running command stored is unfinished only until its done point: it counts as finished
    // (a retest of its cable run is a further row), never as a cut write's leftover.
    int CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                           const std::string& testTime);
    // Gives a test stored unfinished the Status and Result of `rec` at the next MakeDurable,
    // once its rows are on the disk: a disk that keeps writes out of order may hold the Status
    // of a test without its rows, which would then count as stored and never be stored again.
    // Only those two fields are set, on the row as it stands then; a test deleted or stored
    // anew since is let go. Tests still held when the tables close stay unfinished: the next
    // open takes those past the durable point out with their rows, and the next upload of the
    // same test overwrites one it keeps.
    void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key);
    // The running command has reached its done point: the tests it stored are no longer its own.
    void CommandEnded() { m_storedByCommand.clear(); }
    // The tables close: the tests held for their Status stay unfinished.
    void LetGoHeld();

    // The From and To labels and the notes of the grid's current test, in the test dialog.
    void EditCurrentTest();
    // Deletes the test's wiremap, sub-tests with their results, then the test row; true for a
    // test that does not exist.
    bool DeleteTest(const std::string& testKey);
    bool DeleteSubTest(const std::string& subTestKey);
    std::string GetTestTypeName(const std::string& code);
    std::string GetSubTestName(const std::string& code);
    // The smallest length of the test in metres; -1.0 when it has none.
    double GetTestLength(const std::string& testKey);

private:
    // Deletes the test's wiremap and sub-tests with their results; the Tests row stays.
    bool DeleteTestContents(const std::string& testKey, std::string& failure);
    // Rewrites the test's Status as unfinished and flushes; false after pushing the failure.
    bool MarkTestUnfinished(const std::string& testKey);
    // Deletes the results of the sub-test the SubTests table stands on, then that row.
    bool DeleteSubTestRow(const std::string& subTestKey, std::string& failure);
    // Sets the Status and Result held for the test of `key` on its row; success when the test
    // is gone or no longer held. A failure leaves nothing on the error list: the caller tells it.
    Status FinishTest(const std::string& key);

    CTessaraDoc& m_doc;
    CDocTables& m_tables;
    CDocRowWriter& m_writer;
    // The tables a test's rows live in, which every operation here works on.
    UTests& m_Tests;
    USubTests& m_SubTests;
    UWiremap& m_Wiremap;
    UResults& m_Results;
    bool m_bLastTestDuplicate = false;
    // Tests rows the running command wrote with their Status unfinished, by key.
    std::set<std::string> m_storedByCommand;
    // The Status and Result each held test is to get, by key.
    struct Verdict {
        std::string status, result;
    };
    std::map<std::string, Verdict> m_held;
};
