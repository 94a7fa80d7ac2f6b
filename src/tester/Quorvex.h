// The driver of the QUORVEX testers on the text protocol: the memory query, the job list, the
// test list of each job, one transfer per test parsed line by line into the working test, the
// receiving job per tester job, and the memory commands. The reply parsers also read the
// older program's QUORVEX record files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/IPickers.h"
#include "tester/Instrument.h"

struct MemoryFile;

// Set by every reply line 4 of one field ("Manufacturer": keep the tester's cable name) and
// read by the next line 5; program-wide, as the record files and the image road share it.
extern int ManufacturerCableFlag;

class CQuorvex : public CInstrument {
public:
    // Measurement-line types: the bits of reply line 5's mask.
    enum : std::uint16_t {
        kWiremap = 0x0001, kResistance = 0x0002, kLength = 0x0004, kCapacitance = 0x0008, kNext = 0x0010,
        kAttenuation = 0x0020, kAcr = 0x0040, kReturnLoss = 0x0080, kImpedance = 0x0100, kDelay = 0x0200,
        kPowerSumNext = 0x0400, kPowerSumAcr = 0x0800, kH = 0x1000, kElfext = 0x2000, kPowerSumFext = 0x4000,
        kIgnored = 0x8000
    };
    static constexpr const char* kTransferFormat = "FTX, %s, %s, 8";
    static constexpr int kMaxAttempts = 5;          // per test
    static constexpr int kListSettleMs = 75;
    // No tester holds anywhere near this many tests: a larger count is a malformed answer.
    static constexpr int kMaxCount = 1'000'000;
    // A listing's byte bound grows with the count announced for it, this much a line (a few
    // times a real line's length), from the ordinary reply's bound up to kMaxListingBytes.
    static constexpr std::size_t kListLineBytes = 128;
    static constexpr std::size_t kMaxListingBytes = 16 * 1024 * 1024;
    static constexpr int kTransferSettleMs = 15;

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
    int TransferAll(const JobChoice& receiving, UploadMode mode);
    int ReadJobList(UploadMode mode);
    bool MemoryCommand(bool erase);

    // Reply parsers; 0 taken, 1 a bad line.
    int ParseHeaderLine(const std::vector<std::string>& fields, int lineNumber);
    int ParseCableLine(const std::string& line, int lineNumber);
    int ParseCableFields(const std::vector<std::string>& fields, int lineNumber);
    void SetMeasurementMask(const std::string& text);
    int ParseMeasurementLine(const std::string& line, int lineNumber);

    // Points of a limit curve: 13 for a QX2731, 11 otherwise.
    int CurvePoints() const;

    std::vector<std::string> m_JobNames;
    std::vector<int> m_JobCounts;
    // One entry per job of m_JobNames: the tests the job list announced for it, deleted ones
    // included, which its test list must hold.
    std::vector<int> m_JobAnnounced;
    // The stored-test count of the last "MAV" answer, which the job list must account for.
    int m_nAnnounced = 0;
    std::vector<std::string> m_TestJobs;
    std::vector<std::string> m_TestNames;
    std::vector<std::string> m_TestCables;
    std::vector<std::string> m_TestTimes;
    std::vector<std::string> m_TestDates;
    int m_nStored = 0;
    int m_nJobIndex = 0;
    int m_nTestCursor = 0;
    std::string m_strTargetJob;
    std::vector<std::uint16_t> m_MeasurementLines;
    int m_nTestType = 8;

    // The bound on "ERASE"/"PACK" answers that are not yet "Done".
    static constexpr int kMaxMemoryAnswers = 30;

    // The byte bound of a listing that announces `count` lines.
    static std::size_t ListingBound(int count);

private:
    int TransferOnce(const std::string& command);
    // Logs a listing that does not hold what was announced; -1.
    int ListingShort(const std::string& what, int announced, int received, bool cut);
    // Fills the rest of the working test from the listing and the identity before storing.
    void CompleteTest(bool fromListing);
    void ClearUploadLists();
    bool IsFitForCommand(const std::string& name) const;

    int ParseWiremapLine(const std::vector<std::string>& fields);
    // The measurements carried as groups of fields, one item per group.
    int ParseGroupLine(const std::vector<std::string>& fields, int groupSize, StringId label, const char* code);
};
