// The driver of the QUORVEX testers on the text protocol: the memory query, the job list, the
// test list of each job, one transfer per test parsed line by line into the working test, the
// receiving job per tester job, and the memory commands. The reply parsers also read the
// older program's QUORVEX record files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "seams/IPickers.h"
#include "tester/Instrument.h"
#include "tester/QuorvexImageFormat.h"
#include "tester/QuorvexLimitTables.h"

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

    // ---- Memory images (QuorvexImage.cpp) and cable limits (QuorvexLimits.cpp) ----
    // A record of the test image is named by the offset of its body in m_pTestImage; nullopt
    // is none. The walks read the image as RectifyImages leaves it, stop at the end mark and
    // at the end of the received bytes, and end the chain at a body that would reach past it.
    using ImagePos = std::optional<std::size_t>;

    // Turns the test image, the first cableLength / 240 cable records and the ten custom
    // records into the PC's byte order, once per receive; the number of active test records.
    int RectifyImages(int cableLength);
    void RectifyCableRecords(int cableLength);
    ImagePos FirstImageRecord() const;
    ImagePos NextImageRecord(std::size_t body) const;
    int RecordKind(std::size_t body) const;  // 3 active, 2 deleted, 0 and 1 other kinds
    bool IsDeletedRecord(std::size_t body) const;
    // The record's body; empty for a position the walk did not give.
    std::span<const std::uint8_t> ImageBody(std::size_t body) const;
    std::string ImageJobName(std::size_t job) const;
    // From the start of the chain when `position` is none.
    ImagePos NextJobRecord(ImagePos position) const;
    ImagePos NextActiveJobRecord(ImagePos position) const;
    ImagePos NextTestOfJob(std::size_t job, ImagePos position) const;
    // The job's test records (deleted ones too unless `activeOnly`) and how many passed.
    int CountJobTests(std::size_t job, bool activeOnly, int& tests, int& passed) const;
    bool HasTwoSets(std::size_t test) const;
    // Fills m_WorkRecord and m_nSetCount; false (and a zeroed working record) when the fixed
    // part or a section would reach past the record's body, which ends the chain.
    bool UnpackTestRecord(std::size_t test);
    // The section decoders: each turns its numbers in m_WorkRecord around, once per unpack.
    void DecodeSection(std::uint16_t flag);
    void DecodeSections();  // those whose flag is set, in ascending flag order
    std::optional<qimage::CableRecord> FindCableRecord(std::uint16_t code) const;
    // m_TestCable from the test's cable record patched from m_WorkRecord; false when the
    // cable code selects no record (the copy is then all zeros before the patches).
    bool FillTestCable();
    static qimage::ImageTime SplitImageTime(std::uint32_t seconds);

    void BuildFrequencyPlan();  // for m_strModelName
    // kHz; none for an index outside the plan (the index is a word of the image).
    std::optional<std::int32_t> FrequencyAt(int index) const;
    static int Interpolate13(std::int32_t kHz, const std::array<std::int16_t, 13>& values);
    static std::int32_t FixedLog(std::int32_t x, std::int32_t k);
    static std::int32_t FixedExp(std::int32_t a, std::int32_t& exponent);  // the mantissa
    static std::int32_t Pow10(std::int32_t a);
    static std::int32_t ToTenths(std::int32_t x);
    static std::int32_t ToTenthsB(std::int32_t x);
    LimitVariants PairSum(std::int32_t p, std::int32_t q, std::int32_t cap) const;    // reads G1, G2
    LimitVariants TripleSum(std::int32_t p, std::int32_t q, std::int32_t cap) const;  // reads G1
    static LimitVariants ScaledAttenuation(std::int32_t a, std::int32_t b);
    void LimitsSet1(std::int32_t kHz, FormulaLimits& out);
    void LimitsSet2(std::int32_t kHz, FormulaLimits& out);
    void LimitsSet3(std::int32_t kHz, FormulaLimits& out);
    void LimitsSet4(std::int32_t kHz, FormulaLimits& out);
    void LimitsSet5(std::int32_t kHz, FormulaLimits& out);
    // The five limits at the index's frequency for `cable`; false, with all five 0, when the
    // index is outside the plan.
    bool LimitAt(int index, CableLimits& limits, qimage::CableRecord cable);
    std::int16_t NextLimitAt(int index);  // these five read m_TestCable
    std::int16_t AttenuationLimitAt(int index);
    std::int16_t AcrLimitAt(int index);
    std::int16_t ReturnLossLimitAt(int index);
    std::int16_t ElfextLimitAt(int index);
    bool IsExemptFrequency(int index) const;

    std::vector<std::uint8_t> m_pTestImage;  // the received test image, its size the received length
    std::vector<std::uint8_t> m_pCableImage;
    int m_nCableRecords = 0;
    std::array<std::uint8_t, qimage::kCustomImageBytes> m_CustomCables{};
    std::array<std::uint8_t, qimage::kWorkRecordBytes> m_WorkRecord{};
    std::array<std::uint8_t, qimage::kCableRecordBytes> m_TestCable{};
    int m_nSetCount = 1;
    std::vector<std::int32_t> m_FrequencyPlan;
    std::int32_t m_G1 = 0;  // frequency terms, set by a formula set for its sums
    std::int32_t m_G2 = 0;
    // ---- end of memory images and cable limits ----

private:
    int TransferOnce(const std::string& command);
    // Fills the rest of the working test from the listing and the identity before storing.
    void CompleteTest(bool fromListing);
    void ClearUploadLists();
    bool IsFitForCommand(const std::string& name) const;

    int ParseWiremapLine(const std::vector<std::string>& fields);
    // The measurements carried as groups of fields, one item per group.
    int ParseGroupLine(const std::vector<std::string>& fields, int groupSize, StringId label, const char* code);
};
