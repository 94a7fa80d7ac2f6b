// The TORVIK PRO protocol against an in-memory tester: the memory query, the catalogue and
// its filters, the pick list, the transfers with their line-index walk and retries, the
// receiving job, cancels and faults.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/ProgramGlobals.h"
#include "support/FakeMainFrame.h"
#include "support/TestSupport.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/torvik/TorVikPro.h"

namespace {

using TorVikFault = FakeTorVikProTester::Fault;

// A passed autotest listing whose time ends in the name after its first character, so "A1" is
// listed at "10:15:1"; the name must not be empty, since substr(1) on an empty string throws.
FakeTorVikProTester::Test Autotest(const std::string& name, const std::string& status = "P")
{
    return {name, "AUTOTEST", "05/08/18", "10:15:" + name.substr(1), status, TorVikAutotestReply()};
}

// The exact text the fake records for a transfer, quotes around the name only, for example
// TRANSFER? "A2", LINEMAP, CABLE.
std::string Transfer(const std::string& name, const std::string& type = "AUTOTEST")
{
    return "TRANSFER? \"" + name + "\", " + type + ", CABLE";
}

// A fake document with a root, a Wastebasket, an older Building under Site and the receiving
// Building; a fake tester listing A1, A2 (a failed line map) and A3; one driver shared by most
// tests.
class TorVikProUpload : public testing::Test {
protected:
    TorVikProUpload()
    {
        // jobs[0] is the root under which the constructor hangs every new job.
        const std::string root = doc.jobs[0].key;
        wastebasket = doc.AddJob(root, "Wastebasket", "T");
        // A job of the receiving job's name elsewhere, older and first by name.
        decoy = doc.AddJob(doc.AddJob(root, "Site"), "Building");
        // receiving pairs the job's key with its name; TransferAll is given both.
        receiving = {doc.AddJob(root, "Building"), "Building"};
        // As the upload command leaves them before the driver lists.
        doc.SetUploadJob(receiving.key, receiving.name);
        tester.tests = {Autotest("A1"), {"A2", "LINEMAP", "05/08/18", "10:16:00", "F", TorVikLinemapReply("F")},
                        Autotest("A3")};
    }

    // The driver's part of the upload command's road, "LOCAL" last whatever happened.
    int Upload(UploadMode mode = kUploadAll)
    {
        // ReadMemory's count decides whether TransferAll runs; EndSession always follows, so LOCAL
        // is sent whatever happened.
        int count = driver.ReadMemory(mode);
        if (count > 0) count = driver.TransferAll(receiving, mode);
        driver.EndSession();
        return count;
    }
    // TestsOf gives pointers into doc.tests in stored order; this copies their From fields.
    Strings Froms(const std::string& jobKey) const
    {
        Strings out;
        for (const CTestRecord* t : doc.TestsOf(jobKey)) out.push_back((*t)[test_el::kFrom]);
        return out;
    }
    // The names kept by the driver's last listing.
    Strings Listed() const { return driver.m_arrCatalogNames; }
    // Counts error list entries with the given id, so logging twice shows as 2.
    int Entries(StringId id) const
    {
        const auto& e = theGlobals.m_ErrorList.Entries();
        return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const CError& x) { return x.GetId() == id; }));
    }

    // Members are built in declaration order: globals and the installed main frame exist before
    // driver, which takes theGlobals and the fakes.
    ScopedTesterGlobals globals;
    FakeMainFrame frame;
    ScopedGlobals framed{{.mainFrame = &frame}};
    FakeUploadDocument doc;
    FakeTorVikProTester tester;
    FakeProgress progress;
    FakePicker picker;
    // Progress, picker and tester travel in InstrumentContext; the driver reaches the fake tester
    // only through it.
    CTorVikPro driver{theGlobals, &doc, nullptr, nullptr, InstrumentContext{&progress, &picker, nullptr, &tester}};
    std::string wastebasket;
    std::string decoy;
    JobChoice receiving;
};

TEST_F(TorVikProUpload, StoresEveryListedTestInTheReceivingJobOnce)
{
    ASSERT_EQ(driver.ReadMemory(kUploadAll), 3);
    // The caption carries the listed count, 3, before the text id.
    EXPECT_EQ(progress.caption, "Upload (3 <197>)");
    EXPECT_EQ(progress.loaded, std::vector<std::uint32_t>{ids::kAskingTestCount});
    ASSERT_EQ(driver.TransferAll(receiving, kUploadAll), 3);
    driver.EndSession();
    // One MEMORY?, one CATALOG?, one TRANSFER? per listed test in listing order, and LOCAL last.
    EXPECT_EQ(tester.sent, (Strings{"MEMORY?", "CATALOG?", Transfer("A1"), Transfer("A2", "LINEMAP"), Transfer("A3"),
                                    "LOCAL"}));
    EXPECT_EQ(tester.pauses, (std::vector<int>{500, 2000})) << "after CATALOG? and before LOCAL";
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2", "A3"}));
    EXPECT_EQ(progress.messages.back(), "<514>") << "the fake texts have no inserts";
    EXPECT_EQ(progress.steps, 3);

    const CTestRecord& a1 = *doc.TestsOf(receiving.key)[0];
    EXPECT_EQ(a1[test_el::kType], "AU");
    // A1's codes come from the lines of TorVikAutotestReply, one per recording line.
    EXPECT_EQ(a1[test_el::kTests], "W:R:L:");
    EXPECT_EQ(a1[test_el::kStatus], "C");
    EXPECT_EQ(a1[test_el::kResult], "P");
    EXPECT_EQ(a1[test_el::kTestDate], "20050818");
    // The time is stored as listed, with no padding.
    EXPECT_EQ(a1[test_el::kTestTime], "10:15:1");
    EXPECT_EQ(a1[test_el::kNESerialNo], "TP-0042");
    EXPECT_EQ(a1[test_el::kFESerialNo], "TP-0042");
    EXPECT_EQ(a1[test_el::kTesterType], "L");
    EXPECT_EQ(a1[test_el::kModelNum], "<528");
    EXPECT_EQ(a1[test_el::kNVP3], "0.69");
    // The wire map alone: its line and the cable line; the line after them is never read.
    const CTestRecord& a2 = *doc.TestsOf(receiving.key)[1];
    EXPECT_EQ(a2[test_el::kType], "W");
    EXPECT_EQ(a2[test_el::kTests], "W:");
    EXPECT_EQ(a2[test_el::kResult], "F");
    // Index 1 because A1's reply wrote the first wiremap record.
    EXPECT_EQ(doc.wiremaps[1][wiremap_el::kResult], "F");

    // A second upload finds every test stored and transfers none.
    tester.sent.clear();
    // Every listed test is found already stored, so the count is 0 and no TRANSFER? goes out; the
    // last message reports it.
    EXPECT_EQ(Upload(), 0);
    EXPECT_EQ(tester.sent, (Strings{"MEMORY?", "CATALOG?", "LOCAL"}));
    EXPECT_EQ(progress.messages.back(), "<533>");
    EXPECT_EQ(doc.tests.size(), 3u);
}

// Each line shows the message of the first rule that holds: an unknown type before the
// mode, the mode before the name; a line the mode leaves out or an unfit name shows none.
TEST_F(TorVikProUpload, EachCatalogueLineShowsTheMessageOfItsRule)
{
    // Under kUploadPassed: A1 is kept; TX's unknown type is checked first, so it shows a message
    // though its F would drop it; A2 and B"Q fail, so the mode drops them silently with the name
    // unchecked; C"Q passes and its quote logs kBadTesterName.
    tester.tests = {{"A1", "AUTOTEST", "05/08/18", "08:00:00", "P", ""},
                    {"TX", "SPECTRUM", "05/08/18", "08:01:00", "F", ""},
                    {"A2", "AUTOTEST", "05/08/18", "08:02:00", "F", ""},
                    {"B\"Q", "AUTOTEST", "05/08/18", "08:03:00", "F", ""},
                    {"C\"Q", "AUTOTEST", "05/08/18", "08:04:00", "P", ""}};
    EXPECT_EQ(driver.ReadMemory(kUploadPassed), 1);
    EXPECT_EQ(driver.m_arrCatalogNames, Strings{"A1"});
    // "<515>" is TX's message and "<532>" the listing's own; C"Q's unfit name goes to the error
    // list, not here.
    EXPECT_EQ(progress.messages, (Strings{"<515>", "<532>"}));
    EXPECT_EQ(Entries(ids::kBadTesterName), 1) << "only the unfit name the mode keeps";
    EXPECT_TRUE(driver.UnrecognisedType());
}

TEST_F(TorVikProUpload, CatalogueKeepsWhatTheModeAsksAndKnows)
{
    // T90 and T91 check the year split, 20900102 and 19910102; " p " and "f" pass and fail after
    // trimming, in any case; SPECTRUM is never kept, FIBERDIAG is.
    tester.tests = {{"T90", "AUTOTEST", "90/01/02", "08:00:00", "P", ""},
                    {"T91", "autotest", "91/01/02", "08:01:00", "F", ""},
                    {"TP", "LENGTH", "05/8/18", "08:02:00", " p ", ""},
                    {"TX", "SPECTRUM", "05/08/18", "08:03:00", "F", ""},
                    {"TF", "FIBERDIAG", "05/08/18", "08:04:00", "f", ""}};
    struct Row {
        UploadMode mode;
        Strings names;
        Strings dates;
    };
    const Row rows[] = {
        {kUploadPassed, {"T90", "TP"}, {"20900102", "20050818"}},
        {kUploadFailed, {"T91", "TF"}, {"19910102", "20050818"}},
        {kUploadAll, {"T90", "T91", "TP", "TF"}, {"20900102", "19910102", "20050818", "20050818"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // A fresh driver per mode, so its catalogue arrays start empty and its flag is not left
        // over from the previous row.
        CTorVikPro fresh{theGlobals, &doc, nullptr, nullptr, InstrumentContext{&progress, &picker, nullptr, &tester}};
        EXPECT_EQ(fresh.ReadMemory(r.mode), static_cast<int>(r.names.size()));
        EXPECT_EQ(fresh.m_arrCatalogNames, r.names);
        EXPECT_EQ(fresh.m_arrCatalogDates, r.dates);
        EXPECT_TRUE(fresh.UnrecognisedType()) << "the unknown type sets the flag whether or not the mode takes it";
    }
    CTorVikPro last{theGlobals, &doc, nullptr, nullptr, InstrumentContext{&progress, &picker, nullptr, &tester}};
    // kUploadAll keeps every line but SPECTRUM's: 4.
    ASSERT_EQ(last.ReadMemory(kUploadAll), 4);
    EXPECT_EQ(last.m_arrCatalogTypes[1], "autotest") << "kept as listed";
    EXPECT_EQ(last.m_arrCatalogStatus[2], "p") << "trimmed";
    EXPECT_EQ(last.m_arrCatalogTimes[0], "08:00:00");
    // Four listings ran: three in the loop and this one.
    EXPECT_EQ(std::count(progress.messages.begin(), progress.messages.end(), "<532>"), 4) << "once per listing";

    // A lower-case keyword is found when transferring too, and the command carries it as listed.
    tester.tests[1].reply = TorVikAutotestReply();
    // Setting the arrays directly skips a listing, so T91 alone is transferred.
    last.m_arrCatalogNames = {"T91"};
    last.m_arrCatalogTypes = {"autotest"};
    ASSERT_EQ(last.TransferAll(receiving, kUploadAll), 1);
    EXPECT_EQ(tester.sent.back(), Transfer("T91", "autotest"));
    EXPECT_EQ(doc.TestsOf(receiving.key).back()->at(test_el::kType), "AU");
}

TEST_F(TorVikProUpload, BrokenCatalogueLineEndsTheListingAsAFailure)
{
    struct Row {
        const char* what;
        FakeTorVikProTester::Test broken;
    };
    const Row rows[] = {
        {"no status", {"B1", "LENGTH", "05/08/18", "09:00:00", "", ""}},
        {"a date of four parts", {"B1", "LENGTH", "05/08/18/01", "09:00:00", "P", ""}},
        {"a one-digit year", {"B1", "LENGTH", "5/08/18", "09:00:00", "P", ""}},
        {"no name", {"", "LENGTH", "05/08/18", "09:00:00", "P", ""}},
    };
    // Each broken line ends the listing before any transfer, though A1 before it is good.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The error list and the sent log are cleared per row so each row's counts cover that row
        // alone.
        theGlobals.m_ErrorList.DeleteAll();
        tester.sent.clear();
        tester.tests = {Autotest("A1"), r.broken, Autotest("A3")};
        EXPECT_LT(Upload(), 0);
        EXPECT_EQ(tester.sent, (Strings{"MEMORY?", "CATALOG?", "LOCAL"})) << "nothing of a broken listing is fetched";
        EXPECT_TRUE(Listed().empty());
        EXPECT_EQ(Entries(20700), 1) << "the driver's failure, logged";
        EXPECT_TRUE(doc.tests.empty());
    }
}

TEST_F(TorVikProUpload, MemoryAnswerDecidesWhetherThereIsAListing)
{
    struct Row {
        const char* what;
        std::string answer;
        std::string knownId;  // what the identification left
        int result;
        Strings sent;
        std::string id;  // the tester id afterwards
    };
    const Strings all = {"MEMORY?", "CATALOG?", Transfer("A1"), Transfer("A2", "LINEMAP"), Transfer("A3"), "LOCAL"};
    const Row rows[] = {
        {"none stored", "1024,512,0,TP-0042\r\n", "", 0, {"MEMORY?", "LOCAL"}, "TP-0042"},
        {"empty count", "1024,512,,TP-0042\r\n", "", 0, {"MEMORY?", "LOCAL"}, "TP-0042"},
        {"no id anywhere", "1024,512,3\r\n", "", 0, {"MEMORY?", "LOCAL"}, ""},
        {"id from the answer", "1024,512,3, TP-7 \r\n", "", 3, all, "TP-7"},
        {"id from the identification stays", "1024,512,3,TP-7\r\n", "IDN-ID", 3, all, "IDN-ID"},
        {"no answer", "", "", 0, {"MEMORY?", "LOCAL"}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CTorVikPro fresh{theGlobals, &doc, nullptr, nullptr, InstrumentContext{&progress, &picker, nullptr, &tester}};
        // The id left by the identification is set before ReadMemory; a non-empty one wins over
        // the answer's.
        fresh.m_strTesterId = r.knownId;
        tester.sent.clear();
        tester.memoryAnswer = r.answer;
        // The no-answer row makes MEMORY? go unanswered; the row still expects zero tests and no
        // error entry.
        if (r.answer.empty()) tester.AddFault("MEMORY?", TorVikFault::Silence);
        int count = fresh.ReadMemory(kUploadAll);
        if (count > 0) count = fresh.TransferAll(receiving, kUploadAll);
        fresh.EndSession();
        EXPECT_EQ(count, r.result);
        EXPECT_EQ(tester.sent, r.sent);
        EXPECT_EQ(fresh.m_strTesterId, r.id);
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
        // Clears this row's stored tests, so the next row starts with none stored and transfers
        // all three again.
        doc.tests.clear();
    }
}

TEST_F(TorVikProUpload, FailedExchangesEndTheUploadAsAFailure)
{
    struct Row {
        const char* what;
        const char* command;
        Strings stored;
        Strings sent;
    };
    const Row rows[] = {
        {"MEMORY? not sent", "MEMORY?", {}, {"MEMORY?", "LOCAL"}},
        {"CATALOG? not sent", "CATALOG?", {}, {"MEMORY?", "CATALOG?", "LOCAL"}},
        {"TRANSFER? not sent", "TRANSFER? \"A2\"", {"A1"},
         {"MEMORY?", "CATALOG?", Transfer("A1"), Transfer("A2", "LINEMAP"), "LOCAL"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        theGlobals.m_ErrorList.DeleteAll();
        doc.tests.clear();
        tester.sent.clear();
        // Only the named command fails to send; it still shows in the sent log, LOCAL follows, and
        // in the third row A1 was stored before A2 failed.
        tester.AddFault(r.command, TorVikFault::SendFails);
        EXPECT_LT(Upload(), 0);
        EXPECT_EQ(tester.sent, r.sent);
        EXPECT_EQ(Froms(receiving.key), r.stored) << "the tests stored before the failure stay";
        // At least one entry, since a failed exchange may be logged more than once.
        EXPECT_GE(Entries(20702), 1) << "the port's failure, logged";
    }
}

TEST_F(TorVikProUpload, RefusedReplyIsFetchedAgainUpToFiveTimesPerTest)
{
    // A1: refused four times, then good. A2: refused three times, then silent once, then good:
    // a send without an answer is one of its five. A3: refused four times, then good.
    tester.tests[1] = Autotest("A2");
    tester.AddFault(Transfer("A1"), TorVikFault::LineThirteen, 4);
    tester.AddFault(Transfer("A2"), TorVikFault::LineThirteen, 3);
    // After A2's three refusals this silent send is its fourth, leaving one send for the good
    // reply.
    tester.AddFault(Transfer("A2"), TorVikFault::Silence);
    tester.AddFault(Transfer("A3"), TorVikFault::LineThirteen, 4);
    EXPECT_EQ(Upload(), 3);
    EXPECT_EQ(tester.CountSent(Transfer("A1")), 5);
    EXPECT_EQ(tester.CountSent(Transfer("A2")), 5);
    EXPECT_EQ(tester.CountSent(Transfer("A3")), 5);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2", "A3"}));
    EXPECT_EQ(doc.results.size(), 3u * 8u) << "each test's rows once, from its good reply alone";
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(TorVikProUpload, RefusedFiveTimesEndsTheUploadKeepingTheTestsBefore)
{
    globals.strings.texts[ids::kTestReplyUnreadableDetail] = "test %1, %2 sends";
    // A9 goes in at index 2, after A1 and A2 and before A3.
    tester.tests.insert(tester.tests.begin() + 2, Autotest("A9"));
    // Five refusals use every send A9 is allowed.
    tester.AddFault(Transfer("A9"), TorVikFault::LineThirteen, 5);
    EXPECT_LT(Upload(), 0) << "the user is told the upload failed";
    EXPECT_EQ(tester.CountSent(Transfer("A9")), 5);
    // The upload ends at A9, so A3 is never requested.
    EXPECT_EQ(tester.CountSent(Transfer("A3")), 0);
    EXPECT_EQ(tester.sent.back(), "LOCAL");
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2"}));
    // The tester answered each time: the entry says its reply was unreadable, for which test,
    // how often; the upload's own failure follows it.
    ASSERT_EQ(Entries(ids::kTestReplyUnreadable), 1);
    const CError& refused = theGlobals.m_ErrorList.Entries().back();
    EXPECT_EQ(refused.GetId(), ids::kTestReplyUnreadable) << "the oldest entry, shown to the user";
    // The two inserts take the test name, A9, and the send count, 5.
    EXPECT_NE(refused.GetText().find("test A9, 5 sends"), std::string::npos) << refused.GetText();
    EXPECT_EQ(Entries(20700), 1) << "logged once, by the loop that ends the upload";
}

// An empty reply is the tester saying it holds no such test: nothing is stored and the next test
// follows. No reply at all is no such answer: the test is sent again, and a test its five sends
// leave unanswered ends the upload as a failure instead of a success without it.
TEST_F(TorVikProUpload, EmptyReplyStoresNothingAndTheNextTestFollows)
{
    // An empty reply costs one send with no retry; A2 and A3 follow, giving 2.
    tester.AddFault(Transfer("A1"), TorVikFault::EmptyReply);
    EXPECT_EQ(Upload(), 2);
    EXPECT_EQ(tester.CountSent(Transfer("A1")), 1);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A2", "A3"}));
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(TorVikProUpload, UnansweredSendsAreSentAgainAndFiveEndTheUploadAsAFailure)
{
    // A1's single silent send is followed by a good one, two sends in all; A3's five silent sends
    // end the upload with A1 and A2 stored.
    tester.AddFault(Transfer("A1"), TorVikFault::Silence);
    tester.AddFault(Transfer("A3"), TorVikFault::Silence, 5);
    EXPECT_LT(Upload(), 0);
    EXPECT_EQ(tester.CountSent(Transfer("A1")), 2);
    EXPECT_EQ(tester.CountSent(Transfer("A3")), 5);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2"}));
    EXPECT_GE(Entries(20704), 1) << "the tester stopped answering";
    EXPECT_EQ(Entries(ids::kTestReplyUnreadable), 0) << "nothing was refused";
}

TEST_F(TorVikProUpload, CancelBetweenTransfersKeepsTheStoredTests)
{
    ASSERT_EQ(driver.ReadMemory(kUploadAll), 3);
    // Checks in the transfers: before A1, after A1's reply, before A2 (cancel).
    progress.checks = 0;
    progress.cancelAfter = 2;
    EXPECT_EQ(driver.TransferAll(receiving, kUploadAll), -1);
    EXPECT_EQ(Froms(receiving.key), Strings{"A1"});
    EXPECT_EQ(tester.CountSent("TRANSFER?"), 1);
    // The main frame's status shows the cancel message.
    EXPECT_EQ(frame.status, "<513>");
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "a cancel is no failure of the line";

    // Cancel after a good reply: nothing of that test is stored.
    progress.checks = 0;
    progress.cancelAfter = 3;
    // Setting the arrays resumes with A2 and A3 without listing again.
    driver.m_arrCatalogNames = {"A2", "A3"};
    driver.m_arrCatalogTypes = {"LINEMAP", "AUTOTEST"};
    EXPECT_EQ(driver.TransferAll(receiving, kUploadAll), -1);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2"}));
    EXPECT_EQ(tester.CountSent(Transfer("A3")), 1);

    // Cancel while listing.
    progress.checks = 0;
    // During the listing the third check cancels, and ReadMemory returns -1.
    progress.cancelAfter = 2;
    EXPECT_EQ(driver.ReadMemory(kUploadAll), -1);
}

TEST_F(TorVikProUpload, PickedTestsOnly)
{
    // The picker's answer holds zero-based row indexes: {1} chooses the second row, A2.
    picker.answer = std::vector<int>{1};
    ASSERT_EQ(Upload(kUploadPicked), 1);
    // Rows are tab-separated: name, type label, date as day, month name and year, time as listed,
    // then a status label differing for P and F.
    EXPECT_EQ(picker.rows, (Strings{"A1\t<AU>\t18-Aug-2005\t10:15:1\t<135>", "A2\t<W>\t18-Aug-2005\t10:16:00\t<134>",
                                    "A3\t<AU>\t18-Aug-2005\t10:15:3\t<135>"}));
    EXPECT_EQ(picker.second, PickSecondColumn::TestType) << "the column is headed by what it holds";
    EXPECT_EQ(Froms(receiving.key), Strings{"A2"});

    picker.answer = std::vector<int>{};
    tester.sent.clear();
    // A2 was stored by the first pick, so only A1 and A3 are offered: 2.
    EXPECT_EQ(driver.ReadMemory(kUploadPicked), 2) << "the number offered, though none was picked";
    EXPECT_EQ(driver.TransferAll(receiving, kUploadPicked), 0);
    // No row chosen, so no transfer is sent.
    EXPECT_EQ(tester.CountSent("TRANSFER?"), 0);

    // An empty optional means the list was not confirmed.
    picker.answer.reset();
    EXPECT_EQ(driver.ReadMemory(kUploadPicked), -1) << "the pick list was not confirmed";
}

TEST_F(TorVikProUpload, NameThatCannotBeSentIsSkippedAndLogged)
{
    // A quote and a control character each make a name unsendable; each such test is skipped and
    // logged once, leaving A1 alone transferred.
    tester.tests = {Autotest("A1"), Autotest("A\"2"), Autotest("A\x01" "3")};
    EXPECT_EQ(Upload(), 1);
    EXPECT_EQ(tester.sent, (Strings{"MEMORY?", "CATALOG?", Transfer("A1"), "LOCAL"}));
    EXPECT_EQ(Entries(ids::kBadTesterName), 2);
    EXPECT_EQ(Froms(receiving.key), Strings{"A1"});
}

TEST_F(TorVikProUpload, TestsLandInTheChosenJobByItsKey)
{
    ASSERT_EQ(Upload(), 3);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2", "A3"}));
    for (const CTestRecord& t : doc.tests) EXPECT_EQ(t[test_el::kParent], receiving.key);
    // The decoy shares the receiving job's name yet gets nothing, since tests follow the key.
    EXPECT_TRUE(doc.TestsOf(decoy).empty()) << "the older job of the same name";
    EXPECT_TRUE(doc.TestsOf(wastebasket).empty());
    // The document's current job ends on the receiving job.
    EXPECT_EQ(doc.current, receiving.key);
}

TEST_F(TorVikProUpload, NoReceivingJobStoresNothing)
{
    ASSERT_EQ(driver.ReadMemory(kUploadAll), 3);
    // No job has this key: TransferAll fails without sending anything and logs kNoReceivingJob
    // once.
    EXPECT_LT(driver.TransferAll({"0000099", "Gone"}, kUploadAll), 0);
    EXPECT_EQ(tester.CountSent("TRANSFER?"), 0);
    EXPECT_TRUE(doc.tests.empty());
    EXPECT_EQ(Entries(ids::kNoReceivingJob), 1);
}

TEST_F(TorVikProUpload, StoredTestsAreLookedForInTheReceivingJob)
{
    // A1 is stored in the job the tree showed when the upload began, not in the receiving job.
    const std::string shown = doc.AddJob(doc.jobs[0].key, "Shown");
    doc.current = shown;
    // The record matches A1's From, Status, serial, date and time and differs only in its parent;
    // all three are still transferred, so a copy in another job does not count as stored.
    CTestRecord a1{};
    a1[test_el::kFrom] = "A1";
    a1[test_el::kStatus] = "C";
    a1[test_el::kNESerialNo] = "TP-0042";
    a1[test_el::kTestDate] = "20050818";
    a1[test_el::kTestTime] = "10:15:1";
    a1[test_el::kParent] = shown;
    doc.tests.push_back(a1);
    EXPECT_EQ(Upload(), 3);
    EXPECT_EQ(Froms(receiving.key), (Strings{"A1", "A2", "A3"}));
}

TEST_F(TorVikProUpload, TypeUnknownAtTransferSendsNothing)
{
    driver.m_arrCatalogNames = {"Z1"};
    // An unknown type returns 0 and sends nothing; kTransferFormat is the command pattern
    // TransferTest is given.
    EXPECT_EQ(driver.TransferTest(CTorVikPro::kTransferFormat, "Z1", "SPECTRUM"), 0);
    EXPECT_TRUE(tester.sent.empty());
}

}  // namespace
