// The text road end to end: the simulator plays a QUORVEX tester on a pseudo-terminal, the
// serial driver talks to it, and the tests land in a real database folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SerialSettings.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "sim/QuorvexTextSim.h"
#include "support/DocumentFolder.h"
#include "support/ScopedGlobals.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/TesterFakes.h"
#include "tester/TesterFixture.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"

namespace {

// Builds one simulated test whose time comes from the name's digits, so "A01" gets "10:00:01" and
// each test of a job has its own time. The letter is passed on unchanged ("P" unless given), and
// the reply is QuorvexReply of the same name.
SimQuorvexTest SimTest(const std::string& name, const std::string& letter = "P")
{
    return {name, "CAT6", "03/05/2024", "10:00:" + name.substr(1), letter, "A", QuorvexReply(name)};
}

// Each test starts from two simulated jobs, SITE A and SITE B, with three tests each. It also
// starts from an empty "Building" job in the folder, which receives those jobs as child jobs.
class QuorvexEndToEnd : public TesterFixture {
protected:
    void SetUp() override
    {
        TesterFixture::SetUp();
        // Only A03 carries "F"; the six tests are the 6 that a full upload returns.
        InstallQuorvexText(sim, {{"SITE A", {SimTest("A01"), SimTest("A02"), SimTest("A03", "F")}},
                                 {"SITE B", {SimTest("B01"), SimTest("B02"), SimTest("B03")}}});
        settings.m_strBaud = "19200";
        settings.m_strPort = "COM1:";
        building = folder.MakeJob("Building", folder.rootKey);
    }
    void TearDown() override
    {
        // The driver object was built with driver.get() and with pointers into this fixture, so it
        // is released before the base fixture tears down.
        quorvex.reset();
        TesterFixture::TearDown();
    }
    // The upload as the document runs it: identify, list, and store when there is something.
    int Upload()
    {
        // The driver object is built on the first call only, so a second Upload in the same test
        // reuses it. The looped tests reset it and the driver so that the next call starts a new
        // tester with the timings they set.
        if (!quorvex) {
            StartTester();
            quorvex = std::make_unique<CQuorvex>(theGlobals, &target, driver.get(), &settings,
                                                 InstrumentContext{&progress, nullptr, nullptr, nullptr});
        }
        std::string name, id, serial, version;
        EXPECT_EQ(quorvex->IdentifyWithSettings(name, id, serial, version), model::kQX2479);
        folder.doc.Upload().SetUploadJob(building);
        folder.doc.Upload().SelectJobNode(building, false);
        // A listing of 0 or a negative value is returned unchanged and TransferAll is not called;
        // only a positive count goes on to the transfer.
        const int listed = quorvex->ReadMemory(kUploadAll);
        const int stored = listed > 0 ? quorvex->TransferAll({building, "Building"}, kUploadAll) : listed;
        // This runs after a failed upload too; the deadline test reads the Status "C" that it
        // gives A01.
        EXPECT_TRUE(folder.doc.Durability().MakeDurable());  // as the upload ends: the tests get their Status
        return stored;
    }
    std::vector<std::string> FromsIn(const std::string& jobName)
    {
        std::vector<std::string> out;
        // Gives the From field of each test in the named child job of building, in the order
        // TestsOf returns them.
        for (const CTestRecord& t : folder.TestsOf(folder.ChildJob(building, jobName))) out.push_back(t[rec::TestFrom]);
        return out;
    }
    // Counts every recorded simulator command with exactly this key. The looped test subtracts a
    // count taken before each upload, so it sees that upload alone.
    int Sent(const std::string& key)
    {
        int n = 0;
        for (const SimCommand& c : sim.Commands()) n += c.key == key;
        return n;
    }

    SerialSettings settings;
    FakeProgress progress;
    DocumentFolder folder;
    // The fixture's user interface, not the folder's, hears from the driver.
    ScopedGlobals testerUi{{.userInterface = &ui}};
    // Declared after folder, so it is constructed after the document it writes into.
    CDocumentUploadTarget target{folder.doc};
    std::string building;
    std::unique_ptr<CQuorvex> quorvex;
};

TEST_F(QuorvexEndToEnd, StoresTwoJobsUnderTheReceivingJobAndNothingTheSecondTime)
{
    // Both jobs are stored under building with their own names, six tests in all.
    ASSERT_EQ(Upload(), 6);
    EXPECT_EQ(FromsIn("SITE A"), (std::vector<std::string>{"A01", "A02", "A03"}));
    EXPECT_EQ(FromsIn("SITE B"), (std::vector<std::string>{"B01", "B02", "B03"}));
    const std::vector<CTestRecord> a = folder.TestsOf(folder.ChildJob(building, "SITE A"));
    // The near-end serial is the tester id from identification, not a value from the test's reply.
    EXPECT_EQ(a[0][rec::TestNESerialNo], "QX-0042") << "the tester id from the identification";
    EXPECT_EQ(a[0][rec::TestModel], "QX2479");
    EXPECT_EQ(a[2][rec::TestTests], "W:L:");

    // A second upload with the same driver returns 0. A01's transfer is sent once in total, SITE A
    // still holds three tests, and no second job such as "SITE A1" appears.
    EXPECT_EQ(Upload(), 0) << "a second upload stores nothing new";
    EXPECT_EQ(Sent("FTX,SITE A,A01,8"), 1);
    EXPECT_EQ(folder.TestsOf(folder.ChildJob(building, "SITE A")).size(), 3u);
    EXPECT_EQ(folder.ChildJob(building, "SITE A1"), "");
}

TEST_F(QuorvexEndToEnd, CutReplyIsFetchedAgainAndStoredWhole)
{
    // The first reply to A02 is cut short. The driver asks again, so the command is counted twice
    // and the test is stored from the whole second reply.
    SimFault cut;
    cut.kind = SimFault::Kind::CutReply;
    cut.command = "FTX,SITE A,A02,8";
    cut.at = 300;
    sim.AddFault(cut);
    ASSERT_EQ(Upload(), 6);
    EXPECT_EQ(Sent("FTX,SITE A,A02,8"), 2);
    const std::vector<CTestRecord> a = folder.TestsOf(folder.ChildJob(building, "SITE A"));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1][rec::TestTests], "W:L:");
    // Four results rows for each of the six tests make 24, so no rows were kept from the cut
    // attempt.
    EXPECT_EQ(folder.Keys(folder.doc.Tables().Get<UResults>()).size(), 6u * 4u);
}

TEST_F(QuorvexEndToEnd, RetriesRunOutEndTheUploadWithItsMessage)
{
    // B02 is refused on all five attempts, so the upload returns -1. B03 is never asked for, and
    // SITE B keeps only B01, which was stored before B02.
    SimFault refuse;
    refuse.kind = SimFault::Kind::ErrorReply;
    refuse.command = "FTX,SITE B,B02,8";
    refuse.text = "ERR = 5\r";
    refuse.times = 5;
    sim.AddFault(refuse);
    EXPECT_EQ(Upload(), -1);
    EXPECT_EQ(Sent("FTX,SITE B,B02,8"), 5);
    EXPECT_EQ(Sent("FTX,SITE B,B03,8"), 0);
    EXPECT_EQ(FromsIn("SITE B"), std::vector<std::string>{"B01"});
    // The upload tells it; its cause is the tester not answering as expected.
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_EQ(theGlobals.m_ErrorList.Entries().back().GetId(), ids::kCommFirst);
}

// A tester that keeps sending once held the upload for the byte bound of every read, five
// attempts over (minutes): the first reply still coming at its deadline ends the upload, with the tests
// stored before it whole and nothing of the flooded one.
TEST_F(QuorvexEndToEnd, LineThatKeepsSendingIsGivenUpWithinItsDeadline)
{
    // A flood and an endless reply to A02 are each tried on their own pass, with two-second
    // timings.
    const SimFault faults[] = {{SimFault::Kind::Flood, "FTX,SITE A,A02,8", 1, 0, 0, 0, {}, 4000},
                               {SimFault::Kind::Endless, "FTX,SITE A,A02,8", 1, 0, 0, 0, {}, 4000}};
    for (const SimFault& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        // Released in this order and with the simulator stopped, so the next Upload starts a new
        // tester that picks up the fault and the timings set below.
        quorvex.reset();
        driver.reset();
        sim.Stop();
        sim.AddFault(fault);
        timing.firstByteMs = 2000;
        timing.lineTimeoutMs = 2000;
        timing.replyDeadlineMs = 2000;
        // A new receiving job for each pass keeps each pass's stored tests apart. Emptying the
        // error list makes its last entry belong to this pass.
        building = folder.MakeJob("Building " + std::to_string(static_cast<int>(fault.kind)), folder.rootKey);
        theGlobals.m_ErrorList.DeleteAll();
        const int sentBefore = Sent("FTX,SITE A,A02,8");
        EXPECT_EQ(Upload(), -1);
        EXPECT_EQ(Sent("FTX,SITE A,A02,8") - sentBefore, 1) << "no attempt after the first";
        ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
        EXPECT_EQ(theGlobals.m_ErrorList.Entries().back().GetId(), ids::kCommFirst + 17);  // the tester kept sending
        const std::vector<CTestRecord> a = folder.TestsOf(folder.ChildJob(building, "SITE A"));
        // Only A01, listed before A02, is stored, and it is whole, with the Status that
        // MakeDurable gives.
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0][rec::TestFrom], "A01");
        EXPECT_EQ(a[0][rec::TestStatus], "C");
    }
    // Two passes each store A01's four results rows, 8 in all; nothing of A02 is stored.
    EXPECT_EQ(folder.Keys(folder.doc.Tables().Get<UResults>()).size(), 2u * 4u) << "the rows of A01, once per upload";
}

TEST_F(QuorvexEndToEnd, ListLongerThanAnnouncedIsTakenAndShorterStopsTheUpload)
{
    struct Row {
        int announced;
        int result;
    };
    // With 2 announced, all three listed tests are taken and stored (3). With 4 announced the list
    // falls short, so the upload returns -1 and logs kListingShort.
    const Row rows[] = {{2, 3}, {4, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.announced);
        quorvex.reset();
        driver.reset();
        sim.Stop();
        // The third field is the count the simulator announces; the job holds three tests in both
        // rows.
        SimQuorvexJob site{"SITE", {SimTest("S01"), SimTest("S02"), SimTest("S03")}, r.announced};
        InstallQuorvexText(sim, {site});
        building = folder.MakeJob("Building " + std::to_string(r.announced), folder.rootKey);
        theGlobals.m_ErrorList.DeleteAll();
        EXPECT_EQ(Upload(), r.result);
        const bool logged = std::any_of(theGlobals.m_ErrorList.Entries().begin(), theGlobals.m_ErrorList.Entries().end(),
                                        [](const CError& e) { return e.GetId() == ids::kListingShort; });
        // The shortfall is logged only when the upload fails, and not for the longer list.
        EXPECT_EQ(logged, r.result < 0);
    }
}

}  // namespace
