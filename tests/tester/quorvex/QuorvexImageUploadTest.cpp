// The memory-image road end to end: the simulator plays a QX2479 with image firmware on a
// pseudo-terminal (tests/fixtures/sim/quorvex-image, its memory described in text), the
// serial driver receives the images, and the tests land in a real database folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/SerialSettings.h"
#include "database/ErrorCodes.h"
#include "database/ProgramGlobals.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "sim/HeldSimLine.h"
#include "sim/QuorvexImageBuilder.h"
#include "sim/QuorvexImageScript.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/CommCodes.h"
#include "tester/TesterFakes.h"
#include "tester/TesterFixture.h"
#include "tester/quorvex/Quorvex.h"

namespace {

namespace fs = std::filesystem;

// Records the file name of each Start call so a test can check which animation the driver showed
// during a receive; Stop keeps nothing, so `shown` only grows.
class UploadAnimation : public IBusyAnimation {
public:
    void Start(const std::string& file, const std::string&) override { shown.push_back(file); }
    void Stop() override {}
    Strings shown;
};

// The scenario's memory as text.
std::string ScenarioMemory()
{
    // The base text that EachListedTestIsDecodedFromItsOwnRecord extends before building its own
    // images with UseMemory.
    return ReadFileText(SourceDir() + "/tests/fixtures/sim/quorvex-image/memory.txt");
}

// Each test gets its own simulator, document folder, cache folder and fake UI. The driver and
// CQuorvex are built on the first Upload and kept for later Uploads in the same test, so a second
// Upload reuses that session and its cache unless the test resets them first.
class QuorvexImageUpload : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test before anything runs if the simulator's fixture folder failed to load,
        // and prints its load error.
        ASSERT_TRUE(sim.Ok()) << sim.LoadError();
        settings.m_strBaud = "9600";
        settings.m_strPort = "COM1:";
        // `building` is the default receiving job for Upload, made directly under the root.
        building = folder.MakeJob("Building", folder.rootKey);
    }
    void TearDown() override
    {
        // CQuorvex was given `driver.get()`, so it is released before the driver it points at, and
        // the driver before the simulator it talks to stops.
        quorvex.reset();
        driver.reset();
        sim.Stop();
    }
    // Puts the memory described in `text` in place of the scenario's.
    void UseMemory(const std::string& text)
    {
        // A text that fails to build fails the test with the builder's error, and nothing is
        // installed.
        CQuorvexImageBuilder builder;
        std::string error;
        ASSERT_TRUE(BuildQuorvexImages(text, builder, error)) << error;
        builder.Install(sim);
    }
    int Upload(UploadMode mode = kUploadAll, const std::string& receiving = {})
    {
        // The simulator, driver and CQuorvex are only built when none exists; looping tests reset
        // `quorvex` to force a fresh start on the next call.
        if (!quorvex) {
            sim.Start();
            driver = std::make_unique<CSerialDriver>(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""},
                                                     QuickTiming(), HeldSimOpener(sim));
            driver->SetBusyAnimation(&animation);
            quorvex = std::make_unique<CQuorvex>(theGlobals, &target, driver.get(), &settings,
                                                 InstrumentContext{&progress, &picker, nullptr, nullptr});
            // Both places are lambdas that read fixture members at call time, so a test can change
            // `freeBytes` or the cache contents between uploads without rebuilding anything.
            quorvex->m_imagePlaces.cacheFolder = [this] { return std::optional(cache.Path()); };
            quorvex->m_imagePlaces.freeBytes = [this](const std::string&) { return freeBytes; };
        }
        // An empty `receiving` means the `building` job.
        const std::string key = receiving.empty() ? building : receiving;
        folder.doc.Upload().SetUploadJob(key);
        folder.doc.Upload().SelectJobNode(key, false);
        std::string testerId;
        // Returns the number of tests stored; the failure table expects 0 when nothing is stored
        // and -1 or -2 on failures.
        const int stored = quorvex->UploadImage({key, "Building"}, testerId, mode);
        EXPECT_TRUE(folder.doc.Durability().MakeDurable());  // as the upload ends: the tests get their Status
        return stored;
    }
    // Counts the commands with this key in the simulator's log; tests compare either the count or
    // its change across uploads.
    int Sent(const std::string& key) const
    {
        int n = 0;
        for (const SimCommand& c : sim.Commands()) n += c.key == key;
        return n;
    }
    // The text of every message the fake UI was asked to show, in order.
    Strings Shown() const
    {
        Strings out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }
    // The TestFrom of each test in the child job named `job` under `parent`, in the order TestsOf
    // returns them.
    Strings FromsIn(const std::string& parent, const std::string& job)
    {
        Strings out;
        for (const CTestRecord& t : folder.TestsOf(folder.ChildJob(parent, job))) out.push_back(t[rec::TestFrom]);
        return out;
    }
    // The results rows of a test, in order: the first three columns' data and the letter.
    Strings ResultData(const std::string& testKey)
    {
        // First gathers the keys of the sub-tests whose parent is this test, then keeps only the
        // result rows whose parent is one of those keys, so rows of other tests never appear; a
        // row reads like "1,2 45.2 100.0 P".
        std::set<std::string> subTests;
        for (const CSubTestRecord& sub : folder.Rows<USubTests, CSubTestRecord>(folder.doc.Tables().Get<USubTests>()))
            if (sub[rec::SubParent] == testKey) subTests.insert(sub[rec::SubKeyNo]);
        Strings out;
        for (const CResultRecord& row : folder.Rows<UResults, CResultRecord>(folder.doc.Tables().Get<UResults>()))
            if (subTests.count(row[rec::ResParent]))
                out.push_back(row[rec::ResColData0] + " " + row[rec::ResColData1] + " " + row[rec::ResColData2] + " " +
                              row[rec::ResResult]);
        return out;
    }
    Strings ImagesFolder() const
    {
        Strings names;
        std::error_code ec;
        // The error_code overload turns a missing Images folder into an empty list instead of an
        // exception; the names are sorted so comparisons do not depend on directory order.
        for (const auto& e : fs::directory_iterator(folder.dir.Path() + "Images", ec)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The cache file of the tester's images in the temporary cache folder.
    std::string CachePath() const { return cache.Path("K1.300.CBL"); }

    CTesterSim sim{SourceDir() + "/tests/fixtures/sim/quorvex-image"};
    SerialSettings settings;
    FakeProgress progress;
    FakePicker picker;
    UploadAnimation animation;
    TempFolder cache;
    // 1ull << 30 is 1073741824 bytes, a default far above what an upload asks for; nullopt stands
    // for free space that cannot be found.
    std::optional<std::uint64_t> freeBytes = 1ull << 30;
    DocumentFolder folder;
    FakeUserInterface ui;
    // Installs the fake UI as the global user interface for the fixture's lifetime; it is declared
    // after `ui` and so is destroyed before it.
    ScopedGlobals testerUi{{.userInterface = &ui}};
    CDocumentUploadTarget target{folder.doc};
    std::string building;
    std::unique_ptr<CSerialDriver> driver;
    std::unique_ptr<CQuorvex> quorvex;
};

// One expected stored test; `lengths` holds the ResultData strings of that test in row order.
struct ExpectedUpload {
    const char* from;
    const char* to;
    const char* result;
    const char* date;
    const char* time;
    Strings lengths;  // pair, value, limit, letter
};

TEST_F(QuorvexImageUpload, StoresEachTesterJobUnderTheReceivingJobAndKeepsTheCache)
{
    // An existing SITE B under the receiving job sets up the question about that job; answering No
    // sends SITE B's test to a new numbered job.
    const std::string existing = folder.MakeJob("SITE B", building);
    ui.answers = {mb::kIdNo};
    ASSERT_EQ(Upload(), 3) << sim.Transcript();
    // Each of these queries and image requests is sent exactly once in a single full upload.
    for (const char* command : {"SSS", "MAV", "SMS", "SCZ", "SYM", "SYC", "SYCC"})
        EXPECT_EQ(Sent(command), 1) << command;
    EXPECT_EQ(animation.shown, Strings{"FileMove.avi"}) << "the busy animation during the receive";
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "<516>");

    // The deleted A01 is not taken; its re-test is, with its own measurements. SITE B's
    // test goes to the numbered job, the existing one is left alone.
    EXPECT_EQ(FromsIn(building, "SITE A"), (Strings{"A01", "A02"}));
    EXPECT_EQ(FromsIn(building, "SITE B1"), Strings{"B01"});
    EXPECT_TRUE(folder.TestsOf(existing).empty());
    const ExpectedUpload expected[] = {
        {"A01", "PANEL 7", "P", "20240305", "10:00:01", {"1,2 45.2 100.0 P", "3,6 45.0 100.0 P"}},
        {"A02", "PANEL 8", "F", "20240305", "10:00:02", {"1,2 105.2 100.0 F", "3,6 105.0 100.0 F"}},
        {"B01", "ROOM 12", "P", "20240306", "12:00:00", {"1,2 30.1 100.0 P", "3,6 30.2 100.0 P"}},
    };
    // SITE A's tests followed by SITE B1's, in the same order as `expected`.
    std::vector<CTestRecord> stored = folder.TestsOf(folder.ChildJob(building, "SITE A"));
    const std::vector<CTestRecord> b = folder.TestsOf(folder.ChildJob(building, "SITE B1"));
    stored.insert(stored.end(), b.begin(), b.end());
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].from);
        const CTestRecord& t = stored[i];
        EXPECT_EQ(t[rec::TestFrom], expected[i].from);
        EXPECT_EQ(t[rec::TestTo], expected[i].to);
        EXPECT_EQ(t[rec::TestResult], expected[i].result);
        EXPECT_EQ(t[rec::TestDate], expected[i].date);
        EXPECT_EQ(t[rec::TestTime], expected[i].time);
        EXPECT_EQ(t[rec::TestNESerialNo], "QX-0042");
        EXPECT_EQ(t[rec::TestModelNum], "QX24");
        EXPECT_EQ(t[rec::TestTests], "W:L:");
        EXPECT_EQ(ResultData(t[rec::TestKeyNo]), expected[i].lengths);
    }
    // After a successful upload the Images work folder is empty, but the cache file stays at its
    // 240 bytes.
    EXPECT_TRUE(ImagesFolder().empty()) << "the work files go once read";
    EXPECT_EQ(fs::file_size(CachePath()), 240u);
}

TEST_F(QuorvexImageUpload, CacheIsUsedAgainAndAnEmptyOneIsReceivedAgain)
{
    ASSERT_EQ(Upload(), 3);
    // Answers queued for the questions the second upload asks.
    ui.answers = {mb::kIdYes, mb::kIdYes};
    EXPECT_EQ(Upload(), 0) << "a second upload stores nothing new";
    // SCZ and SYC still at one each show that the second upload worked from the cache and did not
    // request those images again.
    EXPECT_EQ(Sent("SCZ"), 1);
    EXPECT_EQ(Sent("SYC"), 1);

    // An empty cache file makes the next upload request the images again, which brings both counts
    // to two.
    WriteFileText(CachePath(), "");
    // A fresh receiving job, so the three tests count as new and are stored again.
    const std::string other = folder.MakeJob("Building 2", folder.rootKey);
    ASSERT_EQ(Upload(kUploadAll, other), 3);
    EXPECT_EQ(Sent("SCZ"), 2);
    EXPECT_EQ(Sent("SYC"), 2);
    EXPECT_EQ(fs::file_size(CachePath()), 240u) << "cut to its length, without the padding";
    const std::vector<CTestRecord> a = folder.TestsOf(folder.ChildJob(other, "SITE A"));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(ResultData(a[0][rec::TestKeyNo]), (Strings{"1,2 45.2 100.0 P", "3,6 45.0 100.0 P"}))
        << "stored with the limits of its cable record";
}

// Each value selects the single change made to the simulator or fixture before that row's upload.
enum class Arrange { MavZero, ShortCustom, ShortTestImage, CutDuringSym, LittleSpace, SpaceUnknown, FolderBlocked };

struct FailureRow {
    const char* name;
    Arrange arrange;
    int result;
    StringId cause;      // the oldest entry pushed; 0: none
    const char* detail;  // what that entry says went wrong, for the log
    Strings imagesLeft;
};

// One row per failure the tester or the machine can bring about: the result, the cause pushed
// for the upload to tell (nothing is shown here), what its entry logs, and which work files
// stay for a look.
TEST_F(QuorvexImageUpload, EachFailureIsPushedAndLeavesTheWorkFilesAsDocumented)
{
    const FailureRow rows[] = {
        {"NothingStored", Arrange::MavZero, 0, 0, "", {}},
        {"ShortCustomImage", Arrange::ShortCustom, -2, ids::kImageFileUnreadable,
         "Invalid Custom Cable length: want 2400, got 1024.", {"Custom.CCBL", "ImageUpload.UPLD"}},
        {"TestImageShorterThanAnnounced", Arrange::ShortTestImage, -2, ids::kImageFileUnreadable,
         "Invalid tests file upload length; want 99999, got ", {"Custom.CCBL", "ImageUpload.UPLD"}},
        {"ReceiveCutDuringSYM", Arrange::CutDuringSym, -2, CommErrorId(comm::kTimeout), "SYM test image", {}},
        {"TooLittleSpace", Arrange::LittleSpace, -1, ids::kImageNoRoom, " of 3145728 bytes free", {}},
        {"FreeSpaceUnknown", Arrange::SpaceUnknown, -1, ids::kImageNoRoom, "none known of 3145728 bytes free", {}},
        {"WorkFolderNotMade", Arrange::FolderBlocked, -1, ids::kImageFolderFailed, "<31616> - create ", {}},
    };
    // The scenario's replies and images are copied once, so each row starts again from them before
    // applying its own change.
    const auto replies = sim.m_replies;
    const auto images = sim.m_images;
    for (const FailureRow& r : rows) {
        SCOPED_TRACE(r.name);
        quorvex.reset();
        driver.reset();
        sim.Stop();
        sim.m_replies = replies;
        sim.m_images = images;
        // Turned back off for every row; only CutDuringSym sets it.
        sim.m_tail128 = false;
        freeBytes = 1ull << 30;
        std::error_code ec;
        // Each row starts without a work folder, so `imagesLeft` lists only what that row's upload
        // left behind.
        fs::remove_all(folder.dir.Path() + "Images", ec);
        ui.messages.clear();
        switch (r.arrange) {
        case Arrange::MavZero: sim.m_replies["MAV"] = "0,0,0 MAV\r\n"; break;
        case Arrange::ShortCustom: sim.m_images["SYCC"] = std::string(1000, 'c'); break;
        case Arrange::ShortTestImage: sim.m_replies["SMS"] = "99999\r\n"; break;
        case Arrange::CutDuringSym:
            sim.m_tail128 = true;  // the short image in several blocks
            sim.AddFault({SimFault::Kind::CutTransfer, "SYM", 1, 0, 0, 1, {}, 0});
            break;
        case Arrange::LittleSpace: freeBytes = quorvex->kImageUploadFreeBytes - 1; break;
        case Arrange::SpaceUnknown: freeBytes = std::nullopt; break;
        // A plain file named Images sits where the work folder has to be made.
        case Arrange::FolderBlocked: WriteFileText(folder.dir.Path() + "Images", "a file in the way"); break;
        }
        // Cleared so the entries checked below come only from this row's upload.
        theGlobals.m_ErrorList.DeleteAll();
        EXPECT_EQ(Upload(), r.result);
        // None of these failures is shown to the user here.
        EXPECT_EQ(Shown(), Strings{});
        const auto& entries = theGlobals.m_ErrorList.Entries();
        if (r.cause == 0) {
            EXPECT_TRUE(entries.empty());
        } else {
            ASSERT_FALSE(entries.empty());
            // The last entry in the list must carry the row's id, and its text must contain the
            // row's detail.
            EXPECT_EQ(entries.back().GetId(), r.cause);
            EXPECT_NE(entries.back().GetText().find(r.detail), std::string::npos) << entries.back().GetText();
        }
        // For the blocked row, Images is the file placed there rather than a work folder, so its
        // contents are not compared.
        if (r.arrange != Arrange::FolderBlocked) {
            EXPECT_EQ(ImagesFolder(), r.imagesLeft);
        }
        // No row stores a test, including the MAV reply that announces none.
        EXPECT_TRUE(folder.TestsOf(folder.ChildJob(building, "SITE A")).empty());
        // Removes the blocking file, or an empty work folder, before the next row.
        fs::remove(folder.dir.Path() + "Images", ec);
    }
}

// The margin marks follow "SSS": 0 or 1 as answered, else on. A tester that does not know
// the query is asked three times.
TEST_F(QuorvexImageUpload, MarginMarksFollowTheAnswerToSSS)
{
    struct Row {
        const char* answer;
        int flag;
        int asked;
    };
    // Each row gives the reply to SSS, the flag expected afterwards, and how many times SSS is
    // sent in one upload.
    const Row rows[] = {{"Huh?", 1, 3}, {"0", 0, 1}, {"1", 1, 1}, {"7", 1, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        quorvex.reset();
        driver.reset();
        sim.Stop();
        const int before = Sent("SSS");
        sim.m_replies["SSS"] = std::string(r.answer) + "\r\n";
        // With this MAV reply no test is taken, so each upload ends after the queries.
        sim.m_replies["MAV"] = "0,0,0 MAV\r\n";
        Upload();
        // The flag is set to the opposite of the expected value, so the second upload must be the
        // one that sets it.
        quorvex->m_nMarginMarkFlag = r.flag == 1 ? 0 : 1;
        EXPECT_EQ(Upload(), 0);
        EXPECT_EQ(quorvex->m_nMarginMarkFlag, r.flag);
        // Two uploads per row, so "Huh?" asked three times each gives 6 sends and "0" gives 2.
        EXPECT_EQ(Sent("SSS") - before, 2 * r.asked);
    }
}

TEST_F(QuorvexImageUpload, ModesTakeTheirTests)
{
    struct Row {
        UploadMode mode;
        // Row indices the picker returns; nullopt stands for the choose list closed without OK.
        std::optional<std::vector<int>> picked;
        int result;
        Strings siteA, siteB;
    };
    const Row rows[] = {
        {kUploadPassed, std::nullopt, 2, {"A01"}, {"B01"}},
        {kUploadFailed, std::nullopt, 1, {"A02"}, {}},
        {kUploadPicked, std::vector<int>{1}, 1, {"A02"}, {}},
        {kUploadPicked, std::nullopt, 0, {}, {}},  // the choose list closed without OK
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(n);
        picker.answer = r.picked;
        // A new receiving job per row keeps each row's tests apart; the session and cache stay
        // from row to row because nothing is reset.
        const std::string receiving = folder.MakeJob("Mode " + std::to_string(n++), folder.rootKey);
        EXPECT_EQ(Upload(r.mode, receiving), r.result);
        EXPECT_EQ(FromsIn(receiving, "SITE A"), r.siteA);
        EXPECT_EQ(FromsIn(receiving, "SITE B"), r.siteB);
        EXPECT_TRUE(ImagesFolder().empty());
    }
    EXPECT_EQ(picker.rows.size(), 3u);
}

TEST_F(QuorvexImageUpload, AnExistingJobIsAddedToRenamedOrEndsTheUpload)
{
    struct Row {
        int answer;
        int result;
        Strings inExisting, inNumbered;
    };
    // Yes adds SITE B's test to the existing job, No moves it to SITE B1, and Cancel ends the
    // upload with -1 after SITE A has already been stored.
    const Row rows[] = {{mb::kIdYes, 3, {"B01"}, {}}, {mb::kIdNo, 3, {}, {"B01"}}, {mb::kIdCancel, -1, {}, {}}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        const std::string receiving = folder.MakeJob("Answer " + std::to_string(n++), folder.rootKey);
        // Each receiving job gets its own existing SITE B for the question to be asked about.
        folder.MakeJob("SITE B", receiving);
        ui.answers = {r.answer};
        EXPECT_EQ(Upload(kUploadAll, receiving), r.result);
        EXPECT_EQ(FromsIn(receiving, "SITE A"), (Strings{"A01", "A02"})) << "stored before the question";
        EXPECT_EQ(FromsIn(receiving, "SITE B"), r.inExisting);
        EXPECT_EQ(FromsIn(receiving, "SITE B1"), r.inNumbered);
    }
}

// Two tests of one name (a re-test) each keep their own measurements, and a job without a
// name does not shift the tests of the jobs after it.
TEST_F(QuorvexImageUpload, EachListedTestIsDecodedFromItsOwnRecord)
{
    std::string memory = ScenarioMemory();
    // Puts a job with no name before SITE B, so SITE B's tests only land correctly if job numbers
    // are not shifted.
    memory.insert(memory.find("job 2 SITE B"), "job 3\n");
    // A second B01 in job 2 with length values 401 and 402, which should be stored as 40.1 and
    // 40.2, and a test X01 in the nameless job 3.
    memory += R"(
test
  job = 2
  seconds = 1078574401
  cableCode = 400
  flags = 0x0005
  pairCodes = 0x12 0x36 0 0
  from = "B01"
  wiremap.pins = 0 1 2 3 4 5 6 7 0
  length.values = 401 402
test
  job = 3
  seconds = 1078574402
  cableCode = 400
  flags = 0x0005
  pairCodes = 0x12 0x36 0 0
  from = "X01"
  length.values = 11 12
)";
    UseMemory(memory);
    sim.m_replies["MAV"] = "5,0,0 MAV\r\n";
    // The added records count toward the stored total, so it rises from three to four.
    ASSERT_EQ(Upload(), 4);
    const std::vector<CTestRecord> b = folder.TestsOf(folder.ChildJob(building, "SITE B"));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(ResultData(b[0][rec::TestKeyNo]), (Strings{"1,2 30.1 100.0 P", "3,6 30.2 100.0 P"}));
    // The re-test keeps its own lengths and does not repeat the first B01's 30.1 and 30.2.
    EXPECT_EQ(ResultData(b[1][rec::TestKeyNo]), (Strings{"1,2 40.1 100.0 P", "3,6 40.2 100.0 P"}));
    EXPECT_EQ(FromsIn(building, "SITE A"), (Strings{"A01", "A02"}));
}

}  // namespace
