// The QUORVEX memory-image road: the tester's three images received over XMODEM-1K, read
// into memory, and the text road's job list, catalogue and store-all step replayed on them.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <new>

#include "core/AppFolders.h"
#include "core/StatusBarText.h"
#include "database/ProgramServices.h"
#include "platform/DiskSpace.h"
#include "seams/StringIds.h"
#include "tester/CableCache.h"
#include "tester/CommCodes.h"
#include "tester/ITesterLink.h"
#include "tester/IUploadDocument.h"
#include "tester/IUploadPicker.h"
#include "tester/quorvex/Quorvex.h"

namespace {

// The image files are written into this folder under the database folder; only the test and custom
// images are put here, while the cable image goes to the cache folder.
constexpr const char* kWorkFolder = "Images/";
constexpr const char* kTestImageFile = "ImageUpload.UPLD";
constexpr const char* kCustomImageFile = "Custom.CCBL";
// The number of times the margin-mark query "SSS" is sent before the upload falls back to leaving
// the marks on.
constexpr int kMarginQueryTries = 3;

// Fills the first "%d" with `want` and the next with `got`, so "want %d, got %d." with 1024 and
// 512 gives "want 1024, got 512.". A text with fewer "%d" keeps only the values it has room for.
std::string WantGot(const char* text, std::size_t want, std::uintmax_t got)
{
    std::string out = text;
    for (const std::string& value : {std::to_string(want), std::to_string(got)}) {
        const std::size_t at = out.find("%d");
        if (at != std::string::npos) out.replace(at, 2, value);
    }
    return out;
}

// A whole number at the start of a reply (after blanks), as "%d" reads it; nullopt when the
// reply does not begin with one.
std::optional<long long> LeadingNumber(const std::string& text)
{
    // Leading blanks and line ends are skipped and a '+' is taken as the sign. A number too large
    // for long long, or a reply such as "Huh?", gives nullopt. For example, "  1\r\n" gives 1.
    std::size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos) return std::nullopt;
    if (text[at] == '+') ++at;
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), n);
    if (ec != std::errc()) return std::nullopt;
    return n;
}

// Strips every trailing CR and LF, so "Huh?\r\n" compares equal to "Huh?".
std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

// Takes the progress window down on every way out of the store-all step.
class ProgressWindowScope {
public:
    // The window is opened only when an opener is set, and closed only when a closer is set. The
    // places are held by reference and must outlive the scope.
    ProgressWindowScope(const ImageUploadPlaces& places, std::uint32_t captionId) : m_places(places)
    {
        if (m_places.openProgress) m_places.openProgress(captionId);
    }
    ~ProgressWindowScope()
    {
        if (m_places.closeProgress) m_places.closeProgress();
    }
    // Copying is deleted so that the window is closed once, by the single owner.
    ProgressWindowScope(const ProgressWindowScope&) = delete;
    ProgressWindowScope& operator=(const ProgressWindowScope&) = delete;

private:
    const ImageUploadPlaces& m_places;
};

// What went wrong with an image file, for the log, in the order the read meets it; the user
// reads the cause's words (ids::kImageFileUnreadable).
struct ImageFileTexts {
    const char* cannotOpen;
    const char* exception;
    const char* tooShort;  // "want %d, got %d"
    const char* shortRead;
};

const ImageFileTexts kTestImageTexts{"Unable to open file for upload", "Exception on open file for upload",
                                     "Invalid tests file upload length; want %d, got %d.",
                                     "Length of tester memory read is Invalid."};
const ImageFileTexts kCableImageTexts{"Unable to open Cable data file.", "Exception opening Cable data file",
                                      "Invalid Cable data file length: want %d, got %d.",
                                      "Invalid Cable data read length."};
const ImageFileTexts kCustomImageTexts{"Unable to open Custom Cable file.", "Exception on open of Custom Cable file",
                                       "Invalid Custom Cable length: want %d, got %d.",
                                       "Invalid Custom Cable read length."};

// Reads one image file into `out`: 0, or -1, -2 or -3 after pushing what went wrong.
int ReadImageFile(const std::string& path, std::size_t length, std::vector<std::uint8_t>& out,
                  const ImageFileTexts& texts, IProgramServices& program)
{
    // Every failure empties `out`, so the caller never gets a partial image, and adds the detail
    // under the same user-facing cause.
    auto unreadable = [&](const std::string& detail, int result) {
        out.clear();
        program.Errors().AddDetail(ids::kImageFileUnreadable, detail + " (Quorvex " + std::to_string(__LINE__) + ")");
        return result;
    };
    out.clear();
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            // errno is read at once, before building the error text can change it.
            const int err = errno;
            return unreadable(std::string(texts.cannotOpen) + " " + FailureText(program, IoError("open " + path, err)), -1);
        }
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A size that cannot be read is reported as "got 0". Both a size error and a file shorter
        // than announced return -2.
        if (ec || size < length) return unreadable(WantGot(texts.tooShort, length, ec ? 0 : size) + " " + path, -2);
        // A file longer than announced holds the receiver's padding: only the announced
        // length is the image.
        out.resize(length);
        // Reads exactly the announced length. gcount then catches a file that shrank after its
        // size was taken.
        file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(length));
        if (static_cast<std::size_t>(file.gcount()) != length) return unreadable(texts.shortRead + (" " + path), -3);
    } catch (const std::exception&) {
        // An exception from the stream or filesystem also gives -2, the same code as a short file.
        return unreadable(texts.exception + (" " + path), -2);
    }
    return 0;
}

}  // namespace

// Returns -1 when the database folder's free space is unknown or below kImageUploadFreeBytes.
// Returns -2 when the work folder cannot be made or no cache folder is known. On 0 the three paths
// are set. The first parameter is not used.
int CQuorvex::PrepareUploadFiles(std::string&, std::string& testPath, std::string& cachePath, std::string& customPath)
{
    const std::string& database = m_program.DatabaseFolder();
    const std::optional<std::uint64_t> free = m_imagePlaces.freeBytes(database);
    if (!free || *free < kImageUploadFreeBytes) {
        m_program.Errors().Add(ids::kImageNoRoom, "%s: %s of %llu bytes free (%s %d)", database.c_str(),
                               free ? std::to_string(*free).c_str() : "none known",
                               static_cast<unsigned long long>(kImageUploadFreeBytes), "Quorvex", __LINE__);
        return -1;
    }
    const std::string work = database + kWorkFolder;
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    const std::optional<std::string> cache = m_imagePlaces.cacheFolder();
    // is_directory also rejects a path that exists but is not a folder. The detail names the I/O
    // failure, or else which folder is missing.
    if (ec || !std::filesystem::is_directory(work, ec) || !cache) {
        const std::string detail = ec ? FailureText(m_program, IoError("create " + work, ec.value()))
                                      : (cache ? work : std::string("the cache folder")) + " not made";
        m_program.Errors().AddDetail(ids::kImageFolderFailed, detail + " (Quorvex " + std::to_string(__LINE__) + ")");
        return -2;
    }
    testPath = work + kTestImageFile;
    customPath = work + kCustomImageFile;
    // The cable cache's file name depends on the tester's version, so each version keeps its own
    // cache.
    cachePath = *cache + CableCacheFileName(m_strVersion);
    return 0;
}

// Identify, settle the margin flag, ask for the stored count, prepare the files, receive the three
// images, read them, then build the job list, the catalogue and the stores in that order. Returns
// 0 when there is nothing to upload, -1 or -2 on preparation or receive failure, a ReadImageFile
// code on a bad image, else the store step's result.
int CQuorvex::UploadImage(const JobChoice& receiving, std::string& testerId, UploadMode mode)
{
    m_nStored = 0;  // an upload that fails before storing has stored nothing
    std::string serial;
    IdentifyWithSettings(m_strModelName, m_strTesterId, serial, m_strVersion);
    testerId = m_strTesterId;
    int status = 0;

    // The margin marks: a tester that does not know the query leaves them on.
    bool settled = false;
    // A failed send, an empty or "Huh?" reply, or an answer other than 0 or 1 uses up one try.
    for (int attempt = 0; attempt < kMarginQueryTries && !settled; ++attempt) {
        std::string command = "SSS";
        if (m_pLink->SendCommand(command, status) != static_cast<int>(command.size())) continue;
        std::string reply;
        m_pLink->ReadReply(reply, status);
        reply = WithoutLineEnd(reply);
        if (reply == "Huh?" || reply.empty()) continue;
        if (const std::optional<long long> flag = LeadingNumber(reply); flag && (*flag == 0 || *flag == 1)) {
            m_nMarginMarkFlag = static_cast<int>(*flag);
            settled = true;
        }
    }
    if (!settled) m_nMarginMarkFlag = 1;

    // Nothing stored, no answer, or an answer that names no count: nothing to upload.
    {
        std::string command = "MAV";
        // A failed send, no reply, a reply with no leading number, or a count of zero or less all
        // end the upload with 0 before any file is made.
        if (m_pLink->SendCommand(command, status) != static_cast<int>(command.size())) return 0;
        std::string reply;
        if (m_pLink->ReadReply(reply, status) <= 0) return 0;
        const std::optional<long long> stored = LeadingNumber(reply);
        if (!stored || *stored <= 0) return 0;
    }

    std::string testPath, cachePath, customPath;
    if (PrepareUploadFiles(testerId, testPath, cachePath, customPath) < 0) return -1;
    int testLength = 0;
    int cableLength = 0;
    // ReceiveImages sets both lengths. A cancel is not reported as an error but still returns -2.
    if (const int r = m_pLink->ReceiveImages(testPath, cachePath, customPath, testLength, cableLength); r < 0) {
        // The memory was not read; the receive named the image, the upload tells the user.
        if (r != comm::kCancelled) m_program.Errors().AddCommError(r, 0, "%s %d", "Quorvex", __LINE__);
        return -2;
    }

    // Read whole, the images live only for this upload.
    quorvex::Images images;
    if (int r = ReadImageFile(testPath, static_cast<std::size_t>(testLength), images.test, kTestImageTexts,
                              m_program);
        r < 0)
        return r;
    if (int r = ReadImageFile(cachePath, static_cast<std::size_t>(cableLength), images.cable, kCableImageTexts,
                              m_program);
        r < 0)
        return r;
    // Integer division, so a trailing partial record is not counted.
    images.cableRecords = cableLength / static_cast<int>(qimage::kCableRecordBytes);
    std::vector<std::uint8_t> custom;
    // The custom image's length is fixed rather than announced. After a successful read `custom`
    // holds exactly kCustomImageBytes, so the copy stays in range.
    if (int r = ReadImageFile(customPath, qimage::kCustomImageBytes, custom, kCustomImageTexts, m_program); r < 0)
        return r;
    std::copy_n(custom.begin(), qimage::kCustomImageBytes, images.custom.begin());
    quorvex::RectifyImages(images, cableLength);

    ReadImageJobList(images, mode);
    // Only a -1 from the catalogue, which comes when the picker takes no tests, skips the stores
    // and makes the result 0. The job list's own return value is not checked.
    int result = ReadImageCatalog(images, mode);
    result = result == -1 ? 0 : TransferAllFromImage(images, receiving, mode);

    // Only the cache is worth keeping.
    std::error_code ec;
    // Remove errors are ignored. The cache file is left in place.
    std::filesystem::remove(testPath, ec);
    std::filesystem::remove(customPath, ec);
    return result;
}

// Fills the job names, counts and record positions as parallel lists indexed by job;
// m_JobAnnounced is cleared and left empty. Returns the number of jobs, -1 when none is named, or
// kDriverFailure when memory runs out.
int CQuorvex::ReadImageJobList(const quorvex::Images& images, UploadMode)
{
    CStatusBarText statusText(ids::kReadingTestList);
    m_JobNames.clear();
    m_JobCounts.clear();
    m_JobRecords.clear();
    m_JobAnnounced.clear();
    try {
        // Read from the records themselves rather than their text, so that each job keeps its
        // record; a job without a name could not be told apart from the text's blank line.
        const std::span<const std::uint8_t> image(images.test);
        for (quorvex::ImagePos job = quorvex::NextActiveJobRecord(image, std::nullopt); job;
             job = quorvex::NextActiveJobRecord(image, job)) {
            const std::string name = TesterText(quorvex::ImageJobName(image, *job));
            // A job whose name decodes to nothing is left out of all three lists.
            if (name.empty()) continue;
            int tests = 0;
            int passed = 0;
            quorvex::CountJobTests(image, *job, true, tests, passed);
            m_JobNames.push_back(name);
            m_JobCounts.push_back(tests);
            m_JobRecords.push_back(job);
        }
    } catch (const std::bad_alloc&) {
        m_JobNames.clear();
        m_JobCounts.clear();
        m_JobRecords.clear();
        return kDriverFailure;
    }
    return m_JobNames.empty() ? -1 : static_cast<int>(m_JobNames.size());
}

// Each listed job's tests are written as catalogue lines and read back through the text road's
// field parser, one line per test. The job name and the record positions are attached to each kept
// test, so the store step can unpack it without searching again. Returns the number of tests
// offered, -1 when picking fails, or 0 after running out of memory.
int CQuorvex::ReadImageCatalog(const quorvex::Images& images, UploadMode mode)
{
    std::vector<int> offered;
    ClearUploadLists();
    CStatusBarText statusText(ids::kReadingTestList);
    if (mode == kUploadPicked && m_ctx.picker) m_ctx.picker->Reset();
    std::vector<ListedTest> pickRows;
    int result = 0;
    try {
        for (std::size_t j = 0; j < m_JobNames.size(); ++j) {
            int jobCount = 0;
            // The size check gives a job with no record position no tests.
            const quorvex::ImagePos job = j < m_JobRecords.size() ? m_JobRecords[j] : std::nullopt;
            for (quorvex::ImagePos test = job ? quorvex::NextTestOfJob(images.test, *job, std::nullopt) : std::nullopt;
                 test; test = quorvex::NextTestOfJob(images.test, *job, test)) {
                // One test's line at a time, so that it stays with its record.
                MemoryFile line;
                quorvex::WriteCatalogEntry(images, *test, line);
                if (line.data.empty()) continue;
                // Catalogue lines always end in a line feed, so this removes exactly that
                // terminator before the split.
                line.data.pop_back();  // its line feed
                std::vector<std::string> fields;
                SplitString(fields, TesterText(line.data), ',');
                std::optional<quorvex::CatalogueEntry> entry = quorvex::ReadCatalogueFields(fields);
                // Tests that do not parse, that the upload mode leaves out, or that are marked
                // deleted are not offered and not counted.
                if (!entry || !quorvex::KeptByMode(entry->letter, mode) || entry->deleted) continue;
                entry->test.job = m_JobNames[j];
                entry->test.jobRecord = job;
                entry->test.testRecord = test;
                OfferTest(entry->test, entry->letter, mode, pickRows);
                ++result;
                ++jobCount;
            }
            offered.push_back(jobCount);
        }
        // After this the per-job counts are the tests offered, not the tests that CountJobTests
        // found.
        m_JobCounts = std::move(offered);
        if (mode == kUploadPicked && result > 0 && !TakePicked(pickRows)) result = -1;
    } catch (const std::bad_alloc&) {
        m_JobNames.clear();
        m_JobRecords.clear();
        ClearUploadLists();
        m_program.Errors().AddCommError(kDriverFailure, 0, "%s %d", "Quorvex", 5034);
        return 0;
    }
    return result;
}

int CQuorvex::TransferAllFromImage(const quorvex::Images& images, const JobChoice& receiving, UploadMode)
{
    // The progress window stays up for the whole store and is closed on any return.
    ProgressWindowScope window(m_imagePlaces, ids::kUploadProgressTitle);
    // The settings are built once and shared by every test stored in this pass.
    const quorvex::TextSettings settings{m_strModelName, quorvex::BuildFrequencyPlan(m_strModelName), m_nMarginMarkFlag};
    return StoreListed(
        receiving, [&](const ListedTest& listed) { return TransferTestFromImage(images, listed, settings); }, 5196);
}

// Returns -1 when the test has no record position or its record cannot be unpacked, 1 when its
// written text does not parse, and otherwise 0. A failed save still returns 0 and simply does not
// add to m_nStored.
int CQuorvex::TransferTestFromImage(const quorvex::Images& images, const ListedTest& listed,
                                    const quorvex::TextSettings& settings)
{
    // Clearing first keeps the previous test's values out of this one.
    ClearRecord();
    quorvex::ImageTest test;
    if (!listed.testRecord || !quorvex::UnpackTestRecord(images.test, *listed.testRecord, test.work)) return -1;
    // Decoding comes before writing, since the text is written from the decoded sections.
    quorvex::DecodeSections(test.work);
    MemoryFile text;
    quorvex::WriteTestText(text, test, images, settings, m_program.Errors());
    std::optional<ParsedTest> parsed = quorvex::ParseImageText(TesterText(text.data), NewParseContext());
    if (!parsed) return 1;
    m_Parsed = std::move(*parsed);
    CompleteTest(true);
    if (SaveTest() == 0) ++m_nStored;
    m_nRetry = 0;
    return 0;
}
