// The QUORVEX text protocol against an in-memory tester: listing, filtering, picking, one
// receiving job per tester job, skipping stored tests, retries and faults. How a receiving job
// that exists already is answered is CReceivingJobs' and tested there.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/ProgramGlobals.h"
#include "support/TestSupport.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"

namespace {

using QuorvexFault = FakeQuorvexTester::Fault;

// Builds one tester test whose time ends in the name's last two characters, so "A01" gives
// "10:00:01". The name must have at least two characters, or substr is handed an out-of-range
// start. The letter defaults to "P" and the state to "A".
FakeQuorvexTester::Test MakeTest(const std::string& name, const std::string& letter = "P",
                                 const std::string& state = "A")
{
    return {name, "CAT6", "03/05/2024", "10:00:" + name.substr(name.size() - 2), letter, state, QuorvexReply(name)};
}

// Fixture with two tester jobs of three tests each, where B02 carries the letter "F". Tests are
// received into a child "Building" job added under the document's first job.
class QuorvexUpload : public testing::Test {
protected:
    QuorvexUpload()
    {
        tester.jobs = {{"SITE A", {MakeTest("A01"), MakeTest("A02"), MakeTest("A03")}},
                       {"SITE B", {MakeTest("B01"), MakeTest("B02", "F"), MakeTest("B03")}}};
        receiving = {doc.AddJob(doc.jobs[0].key, "Building"), "Building"};
        // Giving the question a text lets its messages be counted. On the second upload, each of
        // the two child jobs found again adds one.
        globals.strings.texts[ids::kJobExistsQuestion] = "%1|%2|%3";
        // As the identification at the start of the transfer would leave them.
        driver.m_strTesterId = "QX0042";
        // Stored as the model number after trimming and keeping four characters: "QX2479" gives
        // "QX24", and " QX2731 " gives "QX27".
        driver.m_strModelName = "QX2479";
    }

    // Transfers only when the listing found something, so a zero or negative listing count is
    // returned unchanged.
    int Upload(UploadMode mode = kUploadAll)
    {
        int count = driver.ReadMemory(mode);
        return count > 0 ? driver.TransferAll(receiving, mode) : count;
    }
    int CountSent(const std::string& prefix) const
    {
        // rfind(prefix, 0) == 0 is a starts-with test, so "FTX, SITE A" also counts every test
        // sent for that job.
        return static_cast<int>(std::count_if(tester.sent.begin(), tester.sent.end(),
                                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
    Strings ListedNames() const
    {
        Strings names;
        for (const ListedTest& t : driver.m_ListedTests) names.push_back(t.name);
        return names;
    }
    // Each stored test's From field holds the tester's test name, read from the child job of that
    // name under the receiving job.
    Strings FromsOf(const std::string& jobName)
    {
        Strings out;
        for (const CTestRecord* t : doc.TestsOf(doc.FindChildJob(receiving.key, jobName))) out.push_back((*t)[test_el::kFrom]);
        return out;
    }
    bool ErrorListHolds(StringId id) const
    {
        // Reads the global error list, so tests that check it clear it first.
        const auto& e = theGlobals.m_ErrorList.Entries();
        return std::any_of(e.begin(), e.end(), [&](const CError& x) { return x.GetId() == id; });
    }

    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    FakeQuorvexTester tester;
    FakeProgress progress;
    FakePicker picker;
    // The fake progress, picker and tester reach the driver only through the InstrumentContext.
    CQuorvex driver{theGlobals, &doc, nullptr, nullptr, InstrumentContext{&progress, &picker, nullptr, &tester}};
    JobChoice receiving;
};

TEST_F(QuorvexUpload, StoresEachTesterJobInAChildJobAndNothingTwice)
{
    // Six tests are listed, and the caption carries that count.
    ASSERT_EQ(driver.ReadMemory(kUploadAll), 6);
    EXPECT_EQ(progress.caption, "Upload (6 <197>)");
    ASSERT_EQ(driver.TransferAll(receiving, kUploadAll), 6);
    EXPECT_EQ(FromsOf("SITE A"), (Strings{"A01", "A02", "A03"}));
    EXPECT_EQ(FromsOf("SITE B"), (Strings{"B01", "B02", "B03"}));
    // The order is the memory query, the job list, one test list per job, then one file request
    // per test.
    EXPECT_EQ(tester.sent, (Strings{"MAV", "JOB,ALL", "JFL,SITE A,ALL", "JFL,SITE B,ALL", "FTX, SITE A, A01, 8",
                                    "FTX, SITE A, A02, 8", "FTX, SITE A, A03, 8", "FTX, SITE B, B01, 8",
                                    "FTX, SITE B, B02, 8", "FTX, SITE B, B03, 8"}));
    const CTestRecord& first = *doc.TestsOf(doc.FindChildJob(receiving.key, "SITE A"))[0];
    EXPECT_EQ(first[test_el::kNESerialNo], "QX0042");
    // The tester's "03/05/2024" is stored as "20240305", month before day.
    EXPECT_EQ(first[test_el::kTestDate], "20240305");
    EXPECT_EQ(first[test_el::kTestTime], "10:00:01");
    EXPECT_EQ(first[test_el::kModelNum], "QX24");
    EXPECT_EQ(doc.current, receiving.key) << "the upload ends on the receiving job";

    // The second upload finds both jobs (the user adds to them) and every test stored.
    tester.sent.clear();
    EXPECT_EQ(driver.ReadMemory(kUploadAll), 6);
    EXPECT_EQ(driver.TransferAll(receiving, kUploadAll), 0);
    EXPECT_EQ(CountSent("FTX"), 0);
    EXPECT_EQ(doc.tests.size(), 6u);
    EXPECT_EQ(globals.ui.messages.size(), 2u);
}

TEST_F(QuorvexUpload, NoStoredTestsEndsBeforeTheJobList)
{
    // The MAV reply's first field is the count of stored tests. A zero ends the upload right after
    // the query, returning 0 without sending JOB.
    tester.mavAnswer = "0,0,0 MAV\r";
    EXPECT_EQ(Upload(), 0);
    EXPECT_EQ(tester.sent, Strings{"MAV"});
    EXPECT_EQ(progress.caption, "Upload (0 <197>)");
}

TEST_F(QuorvexUpload, JobListOffersTestsNotDeleted)
{
    // ALLGONE has only deleted tests and drops out. SOME counts 2 of its 3. The name with a
    // control character is skipped with an error entry. The empty name and EMPTY are dropped as
    // well.
    tester.jobs = {{"ALLGONE", {MakeTest("A01", "P", "D"), MakeTest("A02", "P", "D")}},
                   {"SOME", {MakeTest("B01"), MakeTest("B02", "P", "D"), MakeTest("B03")}},
                   {"BAD\x01NAME", {MakeTest("C01")}}, {"", {MakeTest("D01")}}, {"EMPTY", {}}};
    ASSERT_GE(driver.ReadJobList(kUploadAll), 0);
    EXPECT_EQ(driver.m_JobNames, Strings{"SOME"});
    EXPECT_EQ(driver.m_JobCounts, std::vector<int>{2});
    EXPECT_TRUE(ErrorListHolds(ids::kBadTesterName)) << "a name unfit for a command is skipped, with an entry";
}

// Counts past any integer once overflowed the job list's arithmetic (undefined behaviour,
// which the sanitizer build aborts on): a count out of range makes its line malformed.
TEST_F(QuorvexUpload, CountOutOfRangeIsAMalformedLine)
{
    // Each JOB,ALL line puts an out-of-range count in its second or fourth field. 1000001 and -1
    // are refused too, so the accepted range lies between them. SITE A is then neither listed nor
    // fetched, while SITE B is still read.
    const char* lines[] = {"SITE A,99999999999999999999,0,0,A\r", "SITE A,3,0,-99999999999999999999,A\r",
                           "SITE A,1000001,0,0,A\r", "SITE A,3,0,-1,A\r"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        theGlobals.m_ErrorList.DeleteAll();
        tester.sent.clear();
        tester.fixedAnswers["JOB,ALL"] = std::string(line) + "SITE B,3,0,0,A\r";
        Upload();
        EXPECT_EQ(CountSent("JFL,SITE A"), 0);
        EXPECT_EQ(CountSent("FTX, SITE A"), 0);
        EXPECT_TRUE(ErrorListHolds(ids::kBadTesterCount));
    }
    tester.fixedAnswers.clear();
    tester.sent.clear();
    // An overlong count in the MAV reply fails the listing before the job list is asked for.
    tester.mavAnswer = "99999999999999999999,0,0 MAV\r";
    EXPECT_LT(Upload(), 0) << "a memory count past any tester is no answer";
    EXPECT_EQ(CountSent("JOB"), 0);
}

// A listing longer than its reply bound was cut without a word (with 3,000 tests announced,
// 2,764 were offered); one shorter than the counts the tester announced went unnoticed too.
struct ListingCase {
    const char* name;
    std::string mav;            // "" for the computed answer
    std::string jobList;        // "" for the computed answer
    int extraLines;             // test lines added to SITE A's list beyond its three
    bool stops;
    const char* entry;          // what the error-list entry says when it stops
};
void PrintTo(const ListingCase& row, std::ostream* os) { *os << row.name; }

class QuorvexListing : public QuorvexUpload, public testing::WithParamInterface<ListingCase> {};

TEST_P(QuorvexListing, StopsWhenTheListDoesNotHoldWhatWasAnnounced)
{
    const ListingCase& c = GetParam();
    if (!c.mav.empty()) tester.mavAnswer = c.mav;
    if (!c.jobList.empty()) tester.fixedAnswers["JOB,ALL"] = c.jobList;
    // Extra tests named X1000, X1001 and so on go to SITE A. The computed job list then announces
    // 3 plus extraLines for it.
    for (int i = 0; i < c.extraLines; ++i) tester.jobs[0].tests.push_back(MakeTest("X" + std::to_string(1000 + i)));
    const int listed = driver.ReadMemory(kUploadAll);
    if (!c.stops) {
        EXPECT_EQ(listed, 6 + c.extraLines);
        return;
    }
    // A stopped listing returns a negative count, logs a kListingShort entry naming the command
    // and both counts, and never fetches a file.
    EXPECT_LT(listed, 0);
    std::string entry;
    for (const CError& e : theGlobals.m_ErrorList.Entries())
        if (e.GetId() == ids::kListingShort) entry = e.GetText();
    EXPECT_NE(entry.find(c.entry), std::string::npos) << entry;
    EXPECT_EQ(CountSent("FTX"), 0);
}

// For example, TestListShorterThanItsJob announces 4 for SITE A while JFL returns 3, so the entry
// reads "4 announced, 3 received". Announcing fewer tests than arrive is accepted at both levels,
// as the two rows with MAV 5 show.
const ListingCase kListings[] = {
    {"TestListShorterThanItsJob", "", "SITE A,4,0,0,A\rSITE B,3,0,0,A\r", 0, true, "JFL,SITE A: 4 announced, 3 received"},
    {"JobListShorterThanTheMemory", "7,0,0 MAV\r", "", 0, true, "JOB,ALL: 7 announced, 6 received"},
    {"JobListLongerThanTheMemory", "5,0,0 MAV\r", "", 0, false, ""},
    {"TestListLongerThanItsJob", "5,0,0 MAV\r", "SITE A,2,0,0,A\rSITE B,3,0,0,A\r", 0, false, ""},
    // The bound grows with the count announced: a long list is taken whole...
    {"LongTestList", "", "", 3000, false, ""},
    // ...but one far longer than announced is cut at its bound, and says so.
    {"TestListPastItsBound", "6,0,0 MAV\r", "SITE A,3,0,0,A\rSITE B,3,0,0,A\r", 3000, true,
     "received, the reply cut at its bound"},
};
// The lambda gives each instance its row's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Counts, QuorvexListing, testing::ValuesIn(kListings),
                         [](const auto& row) { return std::string(row.param.name); });

// A tester that floods a reply or hangs up is given up at once: another attempt would only
// wait it out again, and the cause left for the upload to tell says which it was. A wait the
// user stopped ends the upload as a cancel, keeping what was stored.
TEST_F(QuorvexUpload, TransferThatCannotBeMendedEndsWithoutRetries)
{
    struct Row {
        QuorvexFault fault;
        int result;
        StringId cause;  // 0: none
    };
    // Endless and HangUp end with -1 and their own cause entry. Stopped returns 1, the one test
    // stored before the wait was stopped, and leaves no entry.
    const Row rows[] = {{QuorvexFault::Endless, -1, ids::kCommFirst + 17},
                        {QuorvexFault::HangUp, -1, ids::kCommFirst + 16},
                        {QuorvexFault::Stopped, 1, 0}};
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.fault));
        // A fresh receiving job per row lets A01 be stored and counted anew each time.
        receiving = {doc.AddJob(doc.jobs[0].key, "Receiving " + std::to_string(++n)), "Receiving"};
        theGlobals.m_ErrorList.DeleteAll();
        tester.sent.clear();
        tester.AddFault("FTX, SITE A, A02", r.fault);
        ASSERT_EQ(driver.ReadMemory(kUploadAll), 6);
        EXPECT_EQ(driver.TransferAll(receiving, kUploadAll), r.result);
        // A02 is sent exactly once, meaning no retry, and nothing after it is requested.
        EXPECT_EQ(CountSent("FTX, SITE A, A02"), 1);
        EXPECT_EQ(CountSent("FTX, SITE A, A03"), 0);
        EXPECT_EQ(FromsOf("SITE A"), Strings{"A01"});
        EXPECT_TRUE(globals.ui.messages.empty());
        const auto& entries = theGlobals.m_ErrorList.Entries();
        EXPECT_EQ(entries.empty() ? 0 : entries.back().GetId(), r.cause);
    }
}

TEST_F(QuorvexUpload, TestListKeepsWhatTheModeAsks)
{
    FakeQuorvexTester::Test blankLetter = MakeTest("A05"), badDate = MakeTest("A06"), noCable = MakeTest("A07", "p");
    blankLetter.letter = "";
    badDate.date = "2024-03-05";
    noCable.cable = "";
    // Letters compare without case, so "f" counts as failed and "p" as passed. Deleted tests, the
    // blank letter, the dashed date and the control-character name are dropped in every mode.
    tester.jobs = {{"J", {MakeTest("A01", "P"), MakeTest("A02", "f"), MakeTest("A03", "P", "D"), MakeTest("A04", "F"),
                          blankLetter, badDate, noCable, MakeTest("A\x02X")}}};
    struct Row {
        UploadMode mode;
        Strings names;
    };
    const Row rows[] = {{kUploadFailed, {"A02", "A04"}},
                        {kUploadPassed, {"A01", "A07"}},
                        {kUploadAll, {"A01", "A02", "A04", "A07"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // ReadCatalog sends a test list for each name in m_JobNames, so setting it here skips the
        // memory query and job list.
        driver.m_JobNames = {"J"};
        EXPECT_EQ(driver.ReadCatalog(r.mode), static_cast<int>(r.names.size()));
        EXPECT_EQ(ListedNames(), r.names);
        EXPECT_EQ(driver.m_JobCounts, std::vector<int>{static_cast<int>(r.names.size())});
    }
    // After the kUploadAll row, the last listed test is A07. Its empty cable is listed as
    // "CUSTOM", and its date is turned into "20240305".
    EXPECT_EQ(driver.m_ListedTests.back().cable, "CUSTOM");
    EXPECT_EQ(driver.m_ListedTests.back().date, "20240305");
}

// A line the mode drops still asks for a cancel and shows the message the last line left; a
// deleted test and a name unfit for a command pass without a word.
TEST_F(QuorvexUpload, EachTestLineShowsWhatItsFateLeaves)
{
    globals.strings.texts[ids::kListedTest] = "listed %1";
    globals.strings.texts[ids::kSkippedDeletedTest] = "deleted %1";
    // Traced: A01 shows "listed A01". A02, dropped by the passed mode, reuses the listed text. A03
    // is deleted and silent but leaves its text, so A04 shows "deleted A04". The bad name passes
    // silently, and A05 is listed. Each shown line makes one cancel check, four in all.
    tester.jobs = {{"J", {MakeTest("A01", "P"), MakeTest("A02", "F"), MakeTest("A03", "P", "D"), MakeTest("A04", "F"),
                          MakeTest("A\x02X", "P"), MakeTest("A05", "P")}}};
    driver.m_JobNames = {"J"};
    EXPECT_EQ(driver.ReadCatalog(kUploadPassed), 2);
    EXPECT_EQ(ListedNames(), (Strings{"A01", "A05"}));
    EXPECT_EQ(progress.messages, (Strings{"listed A01", "listed A02", "deleted A04", "listed A05"}));
    EXPECT_EQ(progress.checks, 4);
    EXPECT_TRUE(ErrorListHolds(ids::kBadTesterName));
}

TEST_F(QuorvexUpload, PickedTestsOnly)
{
    // Rows 1 and 4 are A02 and B02. The picker's rows hold the name, cable, reformatted date, time
    // and a letter string.
    picker.answer = std::vector<int>{1, 4};
    // ReadMemory still returns the six listed, while m_JobCounts holds the picked count per job.
    ASSERT_EQ(driver.ReadMemory(kUploadPicked), 6) << "the listed rows, not the picked ones";
    EXPECT_EQ(picker.rows[0], "SITE A A01\tCAT6\t05-Mar-2024\t10:00:01\t<135>");
    EXPECT_EQ(picker.rows[4], "SITE B B02\tCAT6\t05-Mar-2024\t10:00:02\t<134>");
    EXPECT_EQ(driver.m_JobCounts, (std::vector<int>{1, 1}));
    EXPECT_EQ(driver.TransferAll(receiving, kUploadPicked), 2);
    EXPECT_EQ(FromsOf("SITE A"), Strings{"A02"});
    EXPECT_EQ(FromsOf("SITE B"), Strings{"B02"});

    // An empty pick transfers nothing. With no answer at all, the pick counts as cancelled and the
    // listing returns -1.
    picker.answer = std::vector<int>{};
    ASSERT_EQ(driver.ReadMemory(kUploadPicked), 6);
    EXPECT_EQ(driver.TransferAll(receiving, kUploadPicked), 0);
    picker.answer.reset();
    EXPECT_EQ(driver.ReadMemory(kUploadPicked), -1) << "the pick list was cancelled";
}

TEST_F(QuorvexUpload, CutReplyIsRetriedAndStoredWhole)
{
    // Halfway through a cable line, and after the wiremap line with the length line missing.
    tester.AddFault("FTX, SITE A, A02", QuorvexFault::Cut);
    tester.AddFault("FTX, SITE A, A02", QuorvexFault::DropLastLine);
    EXPECT_EQ(Upload(), 6);
    EXPECT_EQ(CountSent("FTX, SITE A, A02"), 3);
    const CTestRecord& a02 = *doc.TestsOf(doc.FindChildJob(receiving.key, "SITE A"))[1];
    EXPECT_EQ(a02[test_el::kTests], "W:L:");
    EXPECT_EQ(doc.results.size(), 6u * 4u) << "four length rows per test, none lost or doubled";
}

TEST_F(QuorvexUpload, SilenceIsResentTwiceBeforeTheAttemptFails)
{
    // Three silences: the first attempt's send and two resends all go unanswered and that attempt
    // fails. The next attempt's first send is answered, four sends in all.
    tester.AddFault("FTX, SITE A, A01", QuorvexFault::Silence, 3);
    EXPECT_EQ(Upload(), 6);
    EXPECT_EQ(CountSent("FTX, SITE A, A01"), 4);
}

TEST_F(QuorvexUpload, RetriesRunOutEndTheUploadAndStartAgainPerTest)
{
    // Five error replies use up the five attempts A02 gets, so A03 is never asked for. Only A01,
    // stored before, remains.
    tester.AddFault("FTX, SITE A, A02", QuorvexFault::ErrorReply, 5);
    EXPECT_EQ(Upload(), -1);
    EXPECT_EQ(CountSent("FTX, SITE A, A02"), 5);
    EXPECT_EQ(CountSent("FTX, SITE A, A03"), 0);
    EXPECT_EQ(FromsOf("SITE A"), Strings{"A01"});
    EXPECT_TRUE(globals.ui.messages.empty()) << "the upload tells it";
    ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
    EXPECT_EQ(theGlobals.m_ErrorList.Entries().back().GetId(), ids::kCommFirst);  // not answered as expected

    // A later upload in the same session has its full attempts again.
    theGlobals.m_ErrorList.DeleteAll();
    tester.sent.clear();
    // Four cut replies, then a whole one on the fifth send. The count restarts per upload, so it
    // succeeds. The result is 5 because A01 is already stored, and the document ends with six
    // tests.
    tester.AddFault("FTX, SITE A, A02", QuorvexFault::Cut, 4);
    EXPECT_EQ(Upload(), 5);
    EXPECT_EQ(CountSent("FTX, SITE A, A02"), 5);
    EXPECT_EQ(doc.tests.size(), 6u);
}

TEST_F(QuorvexUpload, TestListErrorIsResentOnce)
{
    // One error reply costs one resend after a recorded pause of 750, and the listing still finds
    // all six.
    tester.AddFault("JFL,SITE A", QuorvexFault::ErrorReply);
    EXPECT_EQ(driver.ReadMemory(kUploadAll), 6);
    EXPECT_EQ(CountSent("JFL,SITE A"), 2);
    EXPECT_EQ(tester.pauses, std::vector<int>{750});

    // Three silences on SITE B's list cost four sends and fail the listing.
    tester.AddFault("JFL,SITE B", QuorvexFault::Silence, 3);
    EXPECT_EQ(driver.ReadMemory(kUploadAll), -1);
    EXPECT_EQ(CountSent("JFL,SITE B"), 4) << "the last resend's answer is never read";
}

TEST_F(QuorvexUpload, TestListSendFailureFailsTheListing)
{
    // A send that keeps failing is tried five times, then the listing fails with an error entry.
    tester.AddFault("JFL,SITE A", QuorvexFault::SendFails, 5);
    EXPECT_LT(driver.ReadMemory(kUploadAll), 0);
    EXPECT_EQ(CountSent("JFL"), 5);
    EXPECT_FALSE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(QuorvexUpload, BrokenMemoryQueryIsAFailureNotAnEmptyTester)
{
    // A query that cannot be sent or gets no answer is a failure with a logged entry, not a tester
    // holding nothing, so JOB is never sent.
    for (QuorvexFault fault : {QuorvexFault::SendFails, QuorvexFault::Silence}) {
        theGlobals.m_ErrorList.DeleteAll();
        tester.sent.clear();
        tester.AddFault("MAV", fault);
        EXPECT_LT(driver.ReadMemory(kUploadAll), 0);
        EXPECT_EQ(CountSent("JOB"), 0);
        EXPECT_FALSE(theGlobals.m_ErrorList.IsEmpty()) << "the failure is logged";
    }
}

TEST_F(QuorvexUpload, CancelKeepsTheTestsStoredSoFar)
{
    ASSERT_EQ(driver.ReadMemory(kUploadAll), 6);
    progress.checks = 0;
    // The transfer is cancelled at the third check. The job loop checks first and each test once
    // after that, so two tests are stored and kept.
    progress.cancelAfter = 3;  // the job loop's check, then two tests' checks
    EXPECT_EQ(driver.TransferAll(receiving, kUploadAll), 2);
    EXPECT_EQ(doc.tests.size(), 2u);
}

TEST(QuorvexMemoryCommand, WaitsForDone)
{
    ScopedTesterGlobals globals;
    struct Row {
        bool erase;
        std::deque<std::string> answers;
        bool expected;
    };
    // Erasing sends ERASE and packing sends PACK. The command succeeds once "Done" arrives, even
    // after "Busy". An error reply or no reply at all makes it fail.
    const Row rows[] = {{true, {"Busy\r", "Done\r"}, true},
                        {false, {"Done\r"}, true},
                        {true, {"Busy\r", "<error>"}, false},
                        {true, {}, false}};
    for (const Row& r : rows) {
        FakeQuorvexTester tester;
        tester.memoryAnswers = r.answers;
        CQuorvex driver(theGlobals, nullptr, nullptr, nullptr, InstrumentContext{nullptr, nullptr, nullptr, &tester});
        EXPECT_EQ(driver.MemoryCommand(r.erase), r.expected);
        EXPECT_EQ(tester.sent.front(), r.erase ? "ERASE" : "PACK");
    }
}

}  // namespace

namespace {

TEST(QuorvexRecordFileStore, StoresOnceAndCompletesTheTest)
{
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    // Without an InstrumentContext, only SaveRecord is exercised here, writing to the fake
    // document.
    CQuorvex driver(theGlobals, &doc, nullptr, nullptr);
    driver.m_strTesterId = "T-77";
    driver.m_strModelName = " QX2731 ";
    // ClearRecord runs first, so each read starts from an empty record before the fields a file
    // would fill are set.
    auto read = [&] {
        driver.ClearRecord();
        driver.m_Test[test_el::kFrom] = "a01";
        driver.m_Test[test_el::kTo] = "Patch 7";
        driver.m_Test[test_el::kTestDate] = "20240305";
        driver.m_Test[test_el::kTestTime] = "14:22:05";
    };
    read();
    // SaveRecord fills the remaining fields itself: type, status, tester id, tester type, model,
    // and the parent taken from the document's current job. It returns 0 when it stores.
    EXPECT_EQ(driver.SaveRecord(), 0);
    ASSERT_EQ(doc.tests.size(), 1u);
    const CTestRecord& t = doc.tests[0];
    EXPECT_EQ(t[test_el::kType], "AU");
    EXPECT_EQ(t[test_el::kStatus], "C");
    EXPECT_EQ(t[test_el::kNESerialNo], "T-77");
    EXPECT_EQ(t[test_el::kTesterType], "C");
    EXPECT_EQ(t[test_el::kModelNum], "QX27");
    EXPECT_EQ(t[test_el::kTestTime], "14:22:05") << "the file's time, not a listing's";
    EXPECT_EQ(t[test_el::kParent], doc.current);
    read();
    // Saving the same record again returns 1 and adds no second test.
    EXPECT_EQ(driver.SaveRecord(), 1) << "already stored";
    EXPECT_EQ(doc.tests.size(), 1u);
}

}  // namespace
