// The driver of the QUORVEX testers on the text protocol: the memory query, the job list, the
// test list of each job, one transfer per test parsed into the working test and stored in the
// receiving job of its tester job, and the memory commands. It also reads the older program's
// QUORVEX record files.
#pragma once
#include <string>
#include <vector>

#include "seams/IPickers.h"
#include "tester/Instrument.h"
#include "tester/UploadDriver.h"
#include "tester/quorvex/QuorvexParse.h"

// One test the tester listed for transfer.
struct ListedTest {
    std::string job;    // the tester job that holds it
    std::string name;   // its name on the tester
    std::string cable;  // its cable name; "CUSTOM" when the tester gave none
    std::string date;   // CCYYMMDD
    std::string time;   // as the tester gave it
};

class CQuorvex : public CInstrument, public IUploadDriver {
public:
    static constexpr const char* kTransferFormat = "FTX, %s, %s, 8";
    static constexpr int kMaxAttempts = 5;          // per test
    static constexpr int kListSettleMs = 75;
    static constexpr int kTransferSettleMs = 15;
    // The bound on "ERASE"/"PACK" answers that are not yet "Done".
    static constexpr int kMaxMemoryAnswers = 30;

    // Without a serial driver the protocols need the context's link.
    CQuorvex(IUploadDocument* document, CSerialDriver* serial, SerialSettings* settings, InstrumentContext context = {});

    int ReadMemory(UploadMode mode) override;
    void EndSession() override {}
    void BeginSession() override {}
    int ParseRecordLine(const std::string& line, int lineNumber) override;
    int SaveRecord() override;
    int ReadCatalog(UploadMode mode) override;
    // The format's two "%s" filled with the job and the test name; 0 stored, negative after
    // kMaxAttempts failed attempts.
    int TransferTest(const std::string& format, const std::string& job, const std::string& test) override;
    // Stores the offered tests of each tester job in a job of its name under `receiving`;
    // the number stored, or -1 after a cancel at a job question or a failed transfer.
    int TransferAll(const JobChoice& receiving, UploadMode mode) override;
    bool UnrecognisedType() const override { return m_bUnrecognisedType; }
    int ReadJobList(UploadMode mode);
    bool MemoryCommand(bool erase);

    // How this tester's replies are read: its curve points, the catalogue, the labels.
    quorvex::ParseContext NewParseContext() const;
    // Points of a limit curve: 13 for a QX2731, 11 otherwise.
    int CurvePoints() const;

    std::vector<std::string> m_JobNames;
    std::vector<int> m_JobCounts;  // per job of m_JobNames: its tests on offer (listed, or picked)
    // The tests on offer, job by job in the order of m_JobNames, each job's in the tester's
    // order: the tests of job i are the m_JobCounts[i] that follow those of the jobs before it.
    std::vector<ListedTest> m_ListedTests;
    int m_nStored = 0;
    int m_nJobIndex = 0;
    int m_nTestCursor = 0;  // position in m_ListedTests during TransferAll
    std::string m_strTargetJob;
    int m_nTestType = 8;

private:
    int TransferOnce(const std::string& command);
    // Fills the rest of the working test from the listing and the identity before storing.
    void CompleteTest(bool fromListing);
    void ClearUploadLists();
    bool IsFitForCommand(const std::string& name) const;

    quorvex::ParseContext m_recordContext;  // what the lines of the record file read so far left
};
