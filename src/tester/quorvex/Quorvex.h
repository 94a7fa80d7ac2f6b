// The driver of the QUORVEX testers. On the text protocol: the memory query, the job list, the
// test list of each job, one transfer per test parsed into the working test and stored in the
// receiving job of its tester job, and the memory commands. It also reads the older program's
// QUORVEX record files, decodes the memory images with their cable limits, and writes from
// them the texts the tester would have sent.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/StringHelpers.h"
#include "seams/IPickers.h"
#include "tester/Instrument.h"
#include "tester/UploadDriver.h"
#include "tester/quorvex/QuorvexImageFormat.h"
#include "tester/quorvex/QuorvexLimitTables.h"
#include "tester/quorvex/QuorvexParse.h"

// The failure texts of reading one memory-image file.
struct ImageFileTexts;

// One test the tester listed for transfer.
struct ListedTest {
    std::string job;    // the tester job that holds it
    std::string name;   // its name on the tester
    std::string cable;  // its cable name; "CUSTOM" when the tester gave none
    std::string date;   // CCYYMMDD
    std::string time;   // as the tester gave it
    // On the memory-image road: the job record and the test record it was listed from, so
    // that the transfer decodes exactly that test (names repeat, deleted tests keep theirs).
    std::optional<std::size_t> jobRecord = std::nullopt;
    std::optional<std::size_t> testRecord = std::nullopt;
};

// What the memory-image road reaches besides the line; each has a working default.
struct ImageUploadPlaces {
    // Free bytes on the disk of a folder; nullopt when it cannot be asked (counts as too few).
    std::function<std::optional<std::uint64_t>(const std::string& folder)> freeBytes;
    // The folder of the cable-type cache files, ending in "/"; nullopt when none is usable.
    std::function<std::optional<std::string>()> cacheFolder;
    // The application's shared progress window for the store-all step, shown with a caption
    // and taken down; may stay unset.
    std::function<void(std::uint32_t captionId)> openProgress;
    std::function<void()> closeProgress;
};

class CQuorvex : public CInstrument, public IUploadDriver {
public:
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

    // ---- The memory-image road (QuorvexImageUpload.cpp) ----
    static constexpr std::uint64_t kImageUploadFreeBytes = 3'145'728;
    // The whole upload by memory images: the margin marks ("SSS"), the stored-test count
    // ("MAV"), the three images received and read, then the job list, the catalogue and the
    // store-all step replayed on them. The number of tests stored; 0 when the tester holds
    // none or the choose list was closed without OK; -1, -2 or -3 after a failure the user
    // was told of. `testerId` is refreshed by the identification.
    int UploadImage(const JobChoice& receiving, std::string& testerId, UploadMode mode);
    // The work folder (the database folder's "Images/") and the cache folder made when
    // missing, and the three paths; 0, -1 too little free space, -2 a folder not made.
    int PrepareUploadFiles(std::string& testerId, std::string& testPath, std::string& cachePath, std::string& customPath);
    // The active named jobs of the test image, each with its record and test count; the
    // number of jobs, -1 for none, -801 out of memory.
    int ReadImageJobList(UploadMode mode);
    // The text road's catalogue, written from each listed job's records; the number of tests
    // listed, -1 when the choose list was closed without OK.
    int ReadImageCatalog(UploadMode mode);
    // The text road's store-all step with the images as source, under the progress window.
    int TransferAllFromImage(const JobChoice& receiving, UploadMode mode);
    // Decodes the listed test's own record, writes it as transfer text, parses and stores it:
    // 0 stored (or found stored when written), 1 a line refused, -1 no record to decode.
    int TransferTestFromImage(const ListedTest& listed);

    ImageUploadPlaces m_imagePlaces;
    // Whether the tests decoded from images carry marginal (lower-case) result letters; set
    // from the tester's answer to "SSS" and kept for later decodings.
    int m_nMarginMarkFlag = 1;
    std::vector<std::optional<std::size_t>> m_JobRecords;  // per job of m_JobNames on the image road

    // How this tester's replies are read: its curve points, the catalogue, the labels.
    quorvex::ParseContext NewParseContext() const;
    // Points of a limit curve: 13 for a QX2731, 11 otherwise.
    int CurvePoints() const;

    std::vector<std::string> m_JobNames;
    std::vector<int> m_JobCounts;  // per job of m_JobNames: its tests on offer (listed, or picked)
    // The tests on offer, job by job in the order of m_JobNames, each job's in the tester's
    // order: the tests of job i are the m_JobCounts[i] that follow those of the jobs before it.
    std::vector<ListedTest> m_ListedTests;
    // One entry per job of m_JobNames: the tests the job list announced for it, deleted ones
    // included, which its test list must hold.
    std::vector<int> m_JobAnnounced;
    // The stored-test count of the last "MAV" answer, which the job list must account for.
    int m_nAnnounced = 0;
    int m_nStored = 0;
    int m_nJobIndex = 0;
    int m_nTestCursor = 0;  // position in m_ListedTests during TransferAll
    std::string m_strTargetJob;
    int m_nTestType = 8;

    // The byte bound of a listing that announces `count` lines.
    static std::size_t ListingBound(int count);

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

    // ---- Reply text from image records (QuorvexImageText.cpp) ----
    // The texts the tester would send on the text road, written from the images so that the
    // text road's parsers read them: lines end in a line feed. The working record is
    // m_WorkRecord (unpacked and decoded) and the test cable m_TestCable.

    // The job list of the active jobs in chain order, into the emptied file: its length.
    int WriteJobListText(MemoryFile& file) const;
    // Appends the catalogue lines of the job's active tests; true when the job holds a test
    // not left out of the catalogue. The mode does not change the lines.
    bool WriteCatalogLine(std::size_t job, UploadMode mode, MemoryFile& file) const;
    // The line of one test record (none for a deleted one); false when the test is left out
    // of the catalogue.
    bool WriteCatalogEntry(std::size_t test, MemoryFile& file) const;
    // Appends the transfer text of the working record after making its test cable. A test
    // whose cable code selects no record is written with an all-zero cable record (no limits,
    // no margin marks) and named on the error list. `ctx` gives the margin-mark flag.
    void WriteTestText(MemoryFile& file, const quorvex::ParseContext& ctx);
    // The cable lines 5 to 8, then one line per section flag 0 to 14 that is set.
    void WriteMeasurementLines(MemoryFile& file, const quorvex::ParseContext& ctx);
    void WriteCableLines(MemoryFile& file) const;
    // The near-end pin text, the far-end fault text and the split pair's number (0: none).
    void DecodeWiremap(std::string& pins, std::string& faults, int& splitPair);
    // The split pair as pair indexes 0-3: the one the tester found, else one whose NEXT lies
    // far below its limit at both ends (remembered in the working record).
    bool DetectSplitPair(int& first, int& second);
    // The value right-aligned in `width` with a decimal point before its last digit.
    static void FormatTenths(long value, int width, std::string& out);
    // '*' for an item within its margin's tolerance, else ' '. `set` is the end or the set.
    char MarginMark(std::uint16_t flag, int item, int set, const quorvex::ParseContext& ctx);
    // '*' when some item is marked and no unmarked item failed before it.
    char TestMarginMark(std::uint16_t flags, const quorvex::ParseContext& ctx);
    // The result bits of the measurement's end or set; bit n is item n's failure.
    std::uint16_t ResultBits(std::uint16_t flag, int set) const;
    // Shorter than 5 m, judged by the test cable's type.
    bool IsShortLength(std::int16_t length) const;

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
    // Logs a listing that does not hold what was announced; -1.
    int ListingShort(const std::string& what, int announced, int received, bool cut);
    // Fills the rest of the working test from the listing and the identity before storing.
    void CompleteTest(bool fromListing);
    void ClearUploadLists();
    bool IsFitForCommand(const std::string& name) const;
    // The store-all loop both roads share: a job per tester job under `receiving`, then each
    // listed test not yet stored fetched by `fetch` (0 or more taken, comm::kCancelled a stop,
    // other negatives a failure, logged with `failureTag`). The number stored, or -1.
    int StoreListed(const JobChoice& receiving, const std::function<int(const ListedTest&)>& fetch, int failureTag);
    // A catalogue line's test and result letter; nullopt for a line that names no test.
    struct CatalogueEntry {
        ListedTest test;
        std::string letter;
        bool deleted = false;
    };
    static std::optional<CatalogueEntry> ReadCatalogueFields(const std::vector<std::string>& fields);
    static bool KeptByMode(const std::string& letter, UploadMode mode);
    // Offers the test to the choose list (mode 3) or lists it.
    void OfferTest(const ListedTest& test, const std::string& letter, UploadMode mode, std::vector<ListedTest>& pickRows);
    // Shows the choose list and lists the picked rows; false when it was closed without OK.
    bool TakePicked(const std::vector<ListedTest>& pickRows);
    // Reads one image file into `out`: 0, or -1, -2 or -3 after telling the user with `texts`.
    int ReadImageFile(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out,
                      const ImageFileTexts& texts);

    quorvex::ParseContext m_recordContext;  // what the lines of the record file read so far left
};
