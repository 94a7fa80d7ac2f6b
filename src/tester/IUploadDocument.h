// The open database as the tester drivers see it: the document's row writers and duplicate
// check, the Cable rows by name, and the jobs that receive uploaded tests (IUploadJobs).
#pragma once
#include <functional>
#include <string>

#include "database/WholeTest.h"
#include "platform/CodePage.h"
#include "tester/IUploadJobs.h"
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

    // The jobs that receive the tests.
    virtual IUploadJobs& UploadJobs() = 0;
};
