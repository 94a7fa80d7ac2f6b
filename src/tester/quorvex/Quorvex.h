// The driver of the QUORVEX testers. On the text protocol: the memory query, the job list, the
// test list of each job, one transfer per test parsed into the working test and stored in the
// receiving job of its tester job, and the memory commands. On the memory-image road: the
// three images received, and the same steps replayed on the texts written from them
// (QuorvexImage.h, QuorvexImageText.h). It also reads the older program's QUORVEX record files.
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
#include "tester/quorvex/QuorvexCatalogue.h"
#include "tester/quorvex/QuorvexImage.h"
#include "tester/quorvex/QuorvexImageText.h"
#include "tester/quorvex/QuorvexParse.h"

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
    CQuorvex(IProgramServices& program, IUploadDocument* document, CSerialDriver* serial, SerialSettings* settings,
             InstrumentContext context = {});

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
    int StoredCount() const override { return m_nStored; }
    int ReadJobList(UploadMode mode);
    bool MemoryCommand(bool erase);

    // ---- The memory-image road (QuorvexImageUpload.cpp) ----
    static constexpr std::uint64_t kImageUploadFreeBytes = 3'145'728;
    // The whole upload by memory images: the margin marks ("SSS"), the stored-test count
    // ("MAV"), the three images received and read, then the job list, the catalogue and the
    // store-all step replayed on them. The number of tests stored; 0 when the tester holds
    // none or the choose list was closed without OK; -1, -2 or -3 after a failure, whose
    // cause is on the error list for the upload to tell. `testerId` is refreshed by the
    // identification.
    int UploadImage(const JobChoice& receiving, std::string& testerId, UploadMode mode);
    // The work folder (the database folder's "Images/") and the cache folder made when
    // missing, and the three paths; 0, -1 too little free space, -2 a folder not made (each
    // pushed onto the error list).
    int PrepareUploadFiles(std::string& testerId, std::string& testPath, std::string& cachePath, std::string& customPath);
    // The active named jobs of the test image, each with its record and test count; the
    // number of jobs, -1 for none, -801 out of memory.
    int ReadImageJobList(const quorvex::Images& images, UploadMode mode);
    // The text road's catalogue, written from each listed job's records; the number of tests
    // listed, -1 when the choose list was closed without OK.
    int ReadImageCatalog(const quorvex::Images& images, UploadMode mode);
    // The text road's store-all step with the images as source, under the progress window.
    int TransferAllFromImage(const quorvex::Images& images, const JobChoice& receiving, UploadMode mode);

    ImageUploadPlaces m_imagePlaces;
    // Whether the tests decoded from images carry marginal (lower-case) result letters; set
    // from the tester's answer to "SSS" and kept for later decodings.
    int m_nMarginMarkFlag = 1;
    std::vector<quorvex::ImagePos> m_JobRecords;  // per job of m_JobNames on the image road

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
    int m_nStored = 0;  // tests stored by the running upload, on either road
    int m_nJobIndex = 0;
    int m_nTestCursor = 0;  // position in m_ListedTests during TransferAll
    std::string m_strTargetJob;
    int m_nTestType = 8;

    // The byte bound of a listing that announces `count` lines.
    static std::size_t ListingBound(int count);

private:
    int TransferOnce(const std::string& command);
    // Logs a listing that does not hold what was announced; -1.
    int ListingShort(const std::string& what, int announced, int received, bool cut);
    // Fills the rest of the working test from the listing and the identity before storing.
    void CompleteTest(bool fromListing);
    void ClearUploadLists();
    // Sends a job's list command, again after a pause while the send fails, at most four times
    // more (counted in `attempts`): the last send's result, `whole` when it went out whole.
    int SendListCommand(const std::string& command, int& attempts, int& status, bool& whole);
    // The job's list, the command sent again while the reply is empty or the tester's refusal
    // and the attempts allow: the bytes received, or the code that ended the exchange.
    int ReceiveList(const std::string& command, MemoryFile& reply, std::size_t bound, int attempts, int& status);
    // What the test lists of one listing share, from job to job.
    struct ListingRun {
        UploadMode mode = kUploadAll;
        int result = 0;  // the tests listed, or offered in mode 3
        bool cancelled = false;
        StringId lastMessage = ids::kListedTest;  // shown again for a line the mode drops
        std::vector<ListedTest> pickRows;
    };
    // Reads one job's test list into the listing: the number of its test lines, deleted ones
    // and those the mode drops included.
    int ReadListLines(const std::string& job, MemoryFile& reply, ListingRun& run);
    // The store-all loop both roads share: a job per tester job under `receiving`, then each
    // listed test not yet stored fetched by `fetch` (0 or more taken, comm::kCancelled a stop,
    // other negatives a failure, logged with `failureTag`). The number stored, or -1.
    int StoreListed(const JobChoice& receiving, const std::function<int(const ListedTest&)>& fetch, int failureTag);
    // Offers the test to the choose list (mode 3) or lists it.
    void OfferTest(const ListedTest& test, const std::string& letter, UploadMode mode, std::vector<ListedTest>& pickRows);
    // Shows the choose list and lists the picked rows; false when it was closed without OK.
    bool TakePicked(const std::vector<ListedTest>& pickRows);
    // Decodes the listed test's own record, writes it as transfer text, parses and stores it:
    // 0 stored (or found stored when written), 1 a line refused, -1 no record to decode.
    int TransferTestFromImage(const quorvex::Images& images, const ListedTest& listed,
                              const quorvex::TextSettings& settings);

    quorvex::ParseContext m_recordContext;  // what the lines of the record file read so far left
};
