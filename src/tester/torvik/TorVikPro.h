// The driver of the TORVIK PRO testers (and of a QX2753, which identifies as one). Its
// line protocol: "MEMORY?" for the count of stored tests and the tester id, "CATALOG?" for the
// list of stored tests, one "TRANSFER?" per test for its measurement lines, and "LOCAL" to hand
// the tester back to its keypad. Every test is stored directly in the receiving job, by key.
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seams/IPickers.h"
#include "tester/Instrument.h"
#include "tester/UploadDriver.h"
#include "tester/torvik/TorVikProParse.h"

struct MemoryFile;

// A test type the driver knows: the code written into the test's Type field and the line
// index at which its reply's measurement lines begin.
struct CTestTypeInfo {
    std::string m_strCode;
    int m_nFirstLine = 0;
};

class CTorVikPro : public CInstrument, public IUploadDriver {
public:
    // The test name goes between double quotes; the type keyword as the tester listed it.
    static constexpr const char* kTransferFormat = "TRANSFER? \"%s\", %s, CABLE";
    static constexpr int kMaxSends = 5;  // per test
    static constexpr int kSettleMs = 75;
    static constexpr int kSessionSettleMs = 2500;  // the tester wants a quiet moment after identification
    static constexpr int kCatalogWaitMs = 500;     // after "CATALOG?", before its reply is read
    static constexpr int kLocalWaitMs = 2000;      // before "LOCAL"
    // The catalogue's bound: this many bytes a listed test (several times a real line), from
    // the ordinary reply's bound up to kMaxCatalogBytes.
    static constexpr std::size_t kCatalogLineBytes = 128;
    static constexpr std::size_t kMaxCatalogBytes = 16 * 1024 * 1024;

    // Without a serial driver the protocol needs the context's link.
    CTorVikPro(IProgramServices& program, IUploadDocument* document, CSerialDriver* serial, SerialSettings* settings,
               InstrumentContext context = {});

    UploadSession Session() const override;
    void BeginSession() override {}
    // The number of tests chosen for transfer; 0 when there is nothing to transfer; negative
    // after a cancel or a failed exchange (with its error-list entry).
    int ReadMemory(UploadMode mode) override;
    // Lists the stored tests that pass the mode, that are of a known type, that are not stored
    // in the receiving job yet and whose name can be put into a command; in mode 3 the user
    // picks among them. The number that passed (in mode 3, offered), or negative as above.
    int ReadCatalog(UploadMode mode) override;
    // Transfers and stores the listed tests in `receiving`: the number stored, or negative
    // after a cancel or a failure (the tests stored before it stay).
    int TransferAll(const JobChoice& receiving, UploadMode mode) override;
    // Transfers, parses and stores the test at m_nCurrentTest: the format filled with its name
    // and type keyword. 0 stored, 1 not written (found stored, or the writer failed), 0 too when
    // the type is unknown or the tester sent nothing; negative after a failure or a cancel.
    int TransferTest(const std::string& format, const std::string& name, const std::string& type) override;
    // Waits, then hands the tester back to its keypad.
    void EndSession() override;
    bool UnrecognisedType() const override { return m_bUnrecognisedType; }
    int StoredCount() const override { return m_nTransferred; }

    // The older program's record files (TorVikProRecord.cpp): one line of a file by its number,
    // 0 taken and 1 refused; then the working test stored in the tree's current job
    // (StoreRecordTest).
    int ParseRecordLine(const std::string& line, int number) override;
    int SaveRecord() override;

    // How this driver's replies are read: the catalogue and the labels.
    torvik::ParseContext NewParseContext() const;

    // The tests chosen for transfer, in catalogue order; index i of each list is one test.
    std::vector<std::string> m_arrCatalogNames;
    std::vector<std::string> m_arrCatalogTypes;   // type keywords as listed
    std::vector<std::string> m_arrCatalogDates;   // CCYYMMDD
    std::vector<std::string> m_arrCatalogTimes;   // as listed
    std::vector<std::string> m_arrCatalogStatus;  // the result letter, trimmed
    int m_nTransferred = 0;  // tests stored by the running TransferAll
    long long m_nAnnounced = 0;  // the count of stored tests "MEMORY?" answered
    std::string m_strJobName;
    std::string m_strJobKey;  // the receiving job, which every stored test names as its Parent
    std::map<std::string, CTestTypeInfo> m_TestTypes;  // by upper-case keyword

private:
    // The known type of a keyword in any letter case; null when the driver does not know it.
    const CTestTypeInfo* TypeOf(const std::string& keyword) const;
    // One send and its reply: nothing when the reply was refused or never came (`answered`
    // tells which) and the test may be fetched again, else the call's result. `status` is the
    // line status of the last exchange.
    std::optional<int> TransferOnce(const std::string& command, const std::string& name, const CTestTypeInfo& type,
                                    int& status, bool& answered);
    // The rest of the working test from the listing and the identity.
    void CompleteTest(const std::string& name, const CTestTypeInfo& type);
    // Sends "CATALOG?" and receives its reply within a bound that grows with the announced
    // count: the bytes received, or a failure code (a reply that fills the bound is endless).
    int ReceiveCatalog(MemoryFile& reply, int& status);
    // Shows the pick list of the offered lines and lists the picked ones; false when it was
    // closed without OK.
    bool TakePicked(const std::vector<torvik::CatalogLine>& offered);
    // Appends the test to the lists of the tests chosen for transfer.
    void ListTest(const torvik::CatalogLine& line);
    void ClearCatalog();
};
