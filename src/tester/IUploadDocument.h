// The open database as the tester drivers see it: the document's row writers and duplicate
// check, the Cable rows by name, and the jobs that receive uploaded tests. Jobs are named by
// their KeyNo here, never found again by a name prefix.
#pragma once
#include <functional>
#include <string>

#include "database/WholeTest.h"
#include "platform/CodePage.h"
#include "tester/TesterRecords.h"

class IUploadDocument {
public:
    virtual ~IUploadDocument() = default;

    // The code page the tables store text in: a tester's bytes are read in it.
    virtual CodePage GetCodePage() = 0;

    // Row writers: the KeyNo written, or "" when nothing was written (duplicate or failure;
    // failures are reported to the user by the writer itself).
    virtual std::string SaveTest(CTestRecord& rec, const std::string& key) = 0;
    virtual std::string SaveSubTest(CSubTestRecord& rec, const std::string& key) = 0;
    virtual bool AddWiremap(CWiremapRecord& rec) = 0;
    virtual bool AddResults(CResultRecord& rec) = 0;
    virtual std::string SaveCable(CCableRecord& rec, const std::string& key) = 0;
    virtual std::string SaveJob(CMasterRecord& rec, const std::string& key) = 0;
    // Writes the stored rows out to disk with the index files' sync marks; called once a test
    // is stored whole. False when the disk refused (the failure is on the error list).
    virtual bool FlushTables() = 0;
    // Gives a test stored unfinished its own Status (`rec`, the row as it is to be) once its
    // rows are on the disk: at the sync that ends the upload or import.
    virtual void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key) = 0;
    // Whether the tables have the keys a test's rows need, asked before any of them is written:
    // false, after telling the user once, when a table would have to give a key past its last
    // (the test is then refused whole, and so is every later one of the operation).
    virtual bool KeysLeftFor(const KeysNeeded& needed) = 0;
    // Whether a row was refused because its table has given its last key: the user has been
    // told, and the upload or import stops there.
    virtual bool KeysUsedUp() const = 0;
    // An upload or import begins: a table whose keys ran out in an earlier one is asked again.
    virtual void BeginStoring() = 0;
    // 1 new, 0 already stored, -1 an unfinished row of the same cable run will be overwritten.
    virtual int CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo,
                                   const std::string& testDate, const std::string& testTime) = 0;

    // The Cable rows named exactly `name`, in the Name tag's order, each read whole with its
    // KeyNo in element 0, until `visit` answers false or there is none left.
    virtual void WalkCablesNamed(const std::string& name, const std::function<bool(const CCableRecord&)>& visit) = 0;

    // The name of the sub-test a test-type code stands for ("AU", "W", ...).
    virtual std::string GetSubTestName(const std::string& code) = 0;

    // The job that receives the tests (the duplicate check examines it).
    virtual void SetUploadJob(const std::string& key, const std::string& name) = 0;
    // KeyNo of the job the running upload stores into, as the upload command set it; "" before.
    virtual std::string GetUploadJobKey() = 0;
    virtual bool JobExists(const std::string& key) = 0;
    // KeyNo of the job named exactly `name` directly under `parentKey`, or "".
    virtual std::string FindChildJob(const std::string& parentKey, const std::string& name) = 0;
    // Inserts the new job's node under its parent's node and makes it current.
    virtual void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key) = 0;
    // Makes the job's node current (and remembers it as the upload node); refreshes the grid
    // when asked.
    virtual void SelectJobNode(const std::string& key, bool refresh) = 0;
    // Makes current the node of the job named exactly `name` directly under the upload job,
    // when there is one (cosmetic, while listing); the upload node stays as it was.
    virtual void SelectJobNodeByName(const std::string& name) = 0;
    // KeyNo of the tree's current job, "" when none.
    virtual std::string GetCurrentJobKey() = 0;
    // The upload node current again, with the has-tests picture.
    virtual void MarkUploadNodeHasTests() = 0;
};
