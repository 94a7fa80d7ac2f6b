#include <filesystem>
#include <random>

#include "database/ErrorCodes.h"
#include "seams/IProgress.h"
#include "support/TestSupport.h"
#include "tester/CommCodes.h"
#include "tester/TesterFixture.h"

namespace {

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Records the busy animation as the user would have seen it.
class FakeAnimation : public IBusyAnimation {
public:
    void Start(const std::string& file, const std::string&) override { shown.push_back(file); running = true; }
    void Stop() override { running = false; }
    std::vector<std::string> shown;
    bool running = false;
};

class ReceiveImagesTest : public TesterFixture {
protected:
    void SetUp() override
    {
        TesterFixture::SetUp();
        sim.m_images["SYM"] = testImage;
        sim.m_images["SYC"] = cableImage;
        sim.m_images["SYCC"] = customImage;
        sim.m_tail128 = true;
        sim.m_xmodemTimeoutMs = 2000;
    }
    int Receive()
    {
        OpenAtTesterFormat();
        driver->SetBusyAnimation(&animation);
        return driver->ReceiveImages(dir.Path("ImageUpload.UPLD"), dir.Path("K1.310.CBL"), dir.Path("Custom.CCBL"),
                                     testLength, cableLength);
    }
    // The one entry a failed receive pushes, naming the image or command; nothing is shown,
    // as the upload tells the user.
    void ExpectFailurePushed(int code, const std::string& naming)
    {
        EXPECT_TRUE(ui.messages.empty());
        const auto& entries = theGlobals.m_ErrorList.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].GetId(), CommErrorId(code));
        EXPECT_NE(entries[0].GetText().find(naming), std::string::npos) << entries[0].GetText();
    }
    std::vector<std::string> CommandsBut(const char* skip) const
    {
        std::vector<std::string> out;
        for (const std::string& c : CommandTexts())
            if (c != skip) out.push_back(c);
        return out;
    }

    std::string testImage = RandomBytes(5 * 1024 + 77, 1);  // 1K blocks and a 128-byte tail
    std::string cableImage = RandomBytes(240 * 7, 2);
    std::string customImage = RandomBytes(2400, 3);
    FakeAnimation animation;
    TempFolder dir;
    int testLength = -1;
    int cableLength = -1;
};

TEST_F(ReceiveImagesTest, ReceivesAllThreeImagesWithoutACache)
{
    EXPECT_EQ(Receive(), 0) << sim.Transcript();
    EXPECT_EQ(testLength, static_cast<int>(testImage.size()));
    EXPECT_EQ(cableLength, static_cast<int>(cableImage.size()));
    EXPECT_TRUE(ReadFileText(dir.Path("ImageUpload.UPLD")) == testImage);
    EXPECT_TRUE(ReadFileText(dir.Path("K1.310.CBL")) == cableImage);
    std::string custom = ReadFileText(dir.Path("Custom.CCBL"));
    EXPECT_TRUE(custom.compare(0, customImage.size(), customImage) == 0);
    EXPECT_EQ(CommandsBut("IDN?"), (std::vector<std::string>{"SMS", "SCZ", "SYM", "SYC", "SYCC"}));
    EXPECT_EQ(animation.shown, std::vector<std::string>{"FileMove.avi"});
    EXPECT_FALSE(animation.running);
    EXPECT_TRUE(ui.messages.empty());
}

struct CacheCase {
    const char* name;
    std::size_t cacheBytes;
    int cableLength;
    std::vector<std::string> commands;
};

void PrintTo(const CacheCase& row, std::ostream* os) { *os << row.name; }

class ReceiveWithCacheTest : public ReceiveImagesTest, public testing::WithParamInterface<CacheCase> {};

// A cache file counts whole 240-byte records; one without a whole record is received again,
// its length asked, and cut to that length.
TEST_P(ReceiveWithCacheTest, UsesTheCacheFile)
{
    WriteFileText(dir.Path("K1.310.CBL"), std::string(GetParam().cacheBytes, 'c'));
    EXPECT_EQ(Receive(), 0) << sim.Transcript();
    EXPECT_EQ(cableLength, GetParam().cableLength);
    EXPECT_EQ(CommandsBut("IDN?"), GetParam().commands);
    if (GetParam().cacheBytes < 240) {
        EXPECT_TRUE(ReadFileText(dir.Path("K1.310.CBL")) == cableImage);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Caches, ReceiveWithCacheTest,
    testing::Values(CacheCase{"PartRecordDropped", 250, 240, {"SMS", "SYM", "SYCC"}},
                    CacheCase{"ShortCacheReceivedAgain", 100, 240 * 7, {"SMS", "SCZ", "SYM", "SYC", "SYCC"}},
                    CacheCase{"EmptyCacheReceivedAgain", 0, 240 * 7, {"SMS", "SCZ", "SYM", "SYC", "SYCC"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReceiveImagesTest, DamagedBlocksAreResent)
{
    sim.AddFault({SimFault::Kind::BadBlock, "SYM", 1, 0, 0, 2, {}});
    sim.AddFault({SimFault::Kind::BadBlock, "SYM", 2, 0, 0, 6, {}});  // the 128-byte tail, twice
    EXPECT_EQ(Receive(), 0) << sim.Transcript();
    EXPECT_TRUE(ReadFileText(dir.Path("ImageUpload.UPLD")) == testImage);
    EXPECT_EQ(sim.NaksSeen(), 3);
}

// A cable image cut off midway must never become the cache, or every later upload from
// testers of that firmware would read a broken cable table.
TEST_F(ReceiveImagesTest, CableImageCutMidwayLeavesNoCacheFile)
{
    sim.AddFault({SimFault::Kind::CutTransfer, "SYC", 1, 0, 0, 1, {}});
    int r = Receive();
    EXPECT_EQ(r, comm::kTimeout);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"ImageUpload.UPLD"});
    ExpectFailurePushed(comm::kTimeout, "SYC cable data image");
    EXPECT_EQ(CommandsBut("IDN?").back(), "SYC");
}

// A tester that hangs up during a memory image once left the receive spinning at full CPU;
// it now fails at once, and no image file is left to be read as one.
TEST_F(ReceiveImagesTest, HangUpDuringAnImageFailsAtOnceAndLeavesNoFile)
{
    sim.AddFault({SimFault::Kind::HangUp, "SYM", 1, 0, 0, 2, {}});
    timing.xmodemBlockMs = 20000;
    timing.xmodemByteMs = 20000;
    // Waiting the time-outs out would end it as a time-out instead.
    EXPECT_EQ(Receive(), comm::kHungUp);
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
    ExpectFailurePushed(comm::kHungUp, "SYM test image");
}

struct LengthCase {
    const char* name;
    const char* command;   // the length query answered wrongly
    const char* answer;
    int result;
    const char* naming;    // what the pushed entry names
    const char* lastCommand;
};

void PrintTo(const LengthCase& row, std::ostream* os) { *os << row.name; }

class AnnouncedLengthTest : public ReceiveImagesTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(AnnouncedLengthTest, RefusesALengthItCannotTrust)
{
    sim.m_replies[GetParam().command] = GetParam().answer;
    int r = Receive();
    EXPECT_EQ(r, GetParam().result) << sim.Transcript();
    ExpectFailurePushed(GetParam().result, GetParam().naming);
    EXPECT_EQ(CommandsBut("IDN?").back(), GetParam().lastCommand);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("K1.310.CBL")));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnnouncedLengthTest,
    testing::Values(LengthCase{"TestLengthZero", "SMS", "0\r\n", comm::kBadLength, "SMS (", "SMS"},
                    LengthCase{"TestLengthNegative", "SMS", "-5\r\n", comm::kBadLength, "SMS (", "SMS"},
                    LengthCase{"TestLengthNotANumber", "SMS", "Huh?\r\n", comm::kBadLength, "SMS (", "SMS"},
                    LengthCase{"TestLengthAboveCap", "SMS", "999999999\r\n", comm::kBadLength, "SMS (", "SMS"},
                    LengthCase{"TestImageLongerThanAnnounced", "SMS", "1000\r\n", comm::kTransferTooLong,
                               "SYM test image", "SYM"},
                    LengthCase{"CableLengthZero", "SCZ", "0\r\n", comm::kBadLength, "SCZ (", "SCZ"},
                    LengthCase{"CableLongerThanAnnounced", "SCZ", "240\r\n", comm::kTransferTooLong,
                               "SYC cable data image", "SYC"}),
    [](const auto& row) { return std::string(row.param.name); });

// A silent tester: the length query may be tried four times, but the identity check before the
// first gets not a byte to its three queries, and that ends the exchange as a tester that
// stopped answering, well within a long reply deadline as at a short one. Waits are counted,
// not timed.
struct SilenceCase {
    const char* name;
    int deadlineInWaits;  // the reply deadline, in first-byte waits
    int result;
    std::size_t queries;
};
void PrintTo(const SilenceCase& row, std::ostream* os) { *os << row.name; }

class ReceiveImagesSilence : public ReceiveImagesTest, public testing::WithParamInterface<SilenceCase> {};

TEST_P(ReceiveImagesSilence, SilentTesterIsGivenUpByOneDeadlineForTheExchange)
{
    sim.AddFault({SimFault::Kind::Silence, "IDN?", 100, 0, 0, 0, {}});
    timing.replyDeadlineMs = GetParam().deadlineInWaits * timing.firstByteMs;
    OpenAtTesterFormat();
    EXPECT_EQ(driver->ReceiveImages(dir.Path("a"), dir.Path("b"), dir.Path("c"), testLength, cableLength),
              GetParam().result);
    EXPECT_EQ(sim.Commands().size(), GetParam().queries);
}

INSTANTIATE_TEST_SUITE_P(Deadlines, ReceiveImagesSilence,
                         testing::Values(SilenceCase{"WithinTheDeadline", 50, comm::kTimeout, 3},
                                         SilenceCase{"DeadlineReached", 3, comm::kTimeout, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
