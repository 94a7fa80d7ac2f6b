// The row writers and the duplicate check, on real folders read back by korvdb.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/WholeTest.h"
#include "platform/Durability.h"
#include "platform/xbase/File.h"
#include "support/DocumentFolder.h"

namespace {

const DumpedRow* FindRow(const std::vector<DumpedRow>& rows, const std::string& field, const std::string& value)
{
    for (const DumpedRow& r : rows)
        if (r.fields.at(field) == value) return &r;
    return nullptr;
}

CTestRecord MakeTestFrom(const std::string& jobKey, const std::string& from)
{
    return DocumentFolder::MakeTest(jobKey, from, "B9");
}

// A test stored as the tester's writer stores it: unfinished with a sub-test and a flush, its
// Status ("C", result "P") held for the next MakeDurable. Its key.
std::string StoreHeld(CTessaraDoc& doc, const std::string& job, const std::string& from)
{
    CTestRecord test = MakeTestFrom(job, from);
    test[rec::TestStatus] = "C";
    test[rec::TestResult] = "P";
    TestStoreWriters writers;
    writers.saveTest = [&](CTestRecord& row, const std::string& key) { return doc.Tests().SaveTest(row, key); };
    writers.flush = [&] { return doc.Durability().FlushTables(); };
    writers.finish = [&](const CTestRecord& row, const std::string& key) { doc.Tests().FinishTestWhenDurable(row, key); };
    writers.writeRows = [&](const std::string& key) {
        CSubTestRecord sub{"", key, "Length", "K", "P"};
        return !doc.Tests().SaveSubTest(sub, "").empty();
    };
    std::string key;
    EXPECT_EQ(StoreWholeTest(test, writers, key), TestStore::Written);
    return key;
}

// "Status/Result" of the test, read with the tables open (closing them ends the operation);
// "none" when it is not there.
std::string StatusOf(CTessaraDoc& doc, const std::string& key)
{
    CTestRecord row{};
    if (!doc.Tables().Get<UTests>().ReadRecord(row, key)) return "none";
    return std::string(Trim(row[rec::TestStatus])) + "/" + std::string(Trim(row[rec::TestResult]));
}

}  // namespace

TEST_F(DocumentTest, EachWriterStoresItsFields)
{
    TodaySpan today;
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    CTestRecord test = MakeTest(job, "A1", "B1", "20050818");
    const std::string testKey = doc.Tests().SaveTest(test, "");
    ASSERT_EQ(testKey, "0000001");
    EXPECT_EQ(test[rec::TestDateText], "18-Aug-2005") << "the text date follows the CCYYMMDD one";

    CSubTestRecord sub{"ignored", testKey, "Length", "K", "P"};
    const std::string subKey = doc.Tests().SaveSubTest(sub, "");
    CWiremapRecord wire{testKey, "12345678", "P"};
    ASSERT_TRUE(doc.Tests().AddWiremap(wire));
    CResultRecord res{};
    for (std::size_t i = 0; i < res.size(); ++i) res[i] = "e" + std::to_string(i);
    res[rec::ResParent] = subKey;
    ASSERT_TRUE(doc.Tests().AddResults(res));
    CCableRecord cable{};
    cable[rec::CabName] = "Cat 6 Channel";
    cable[rec::CabNvpPair1] = "69.0";  // a working element: never stored
    cable[rec::CabOhmsLmt] = "25.0";
    const std::string cableKey = doc.Tests().SaveCable(cable, "");
    CCustomerRecord customer{};
    customer[rec::CusName] = "Acme";
    customer[rec::CusEmail] = "a@acme.example";
    const std::string customerKey = doc.Jobs().SaveCustomer(customer, "");
    today.End();
    EXPECT_TRUE(ui.lists.empty()) << ui.lists.front().second.front();

    auto tests = LiveRows("Tests");
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].fields["From"], "A1");
    EXPECT_EQ(tests[0].fields["TestDate"], "20050818");
    EXPECT_TRUE(today.Holds(tests[0].fields["Created"])) << tests[0].fields["Created"];
    EXPECT_TRUE(today.Holds(tests[0].fields["DateMod"])) << tests[0].fields["DateMod"];
    EXPECT_EQ(tests[0].fields["NESerialNo"], "NE1234");

    auto subs = LiveRows("SubTests");
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].fields["KeyNo"], subKey) << "the KeyNo comes from the append, not the record";
    EXPECT_EQ(subs[0].fields["Parent"], testKey);
    EXPECT_EQ(subs[0].fields["Name"], "Length");

    auto wires = LiveRows("Wiremap");
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0].fields["Data"], "12345678");

    auto results = LiveRows("Results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].fields["Parent"], subKey);
    EXPECT_EQ(results[0].fields["ColName5"], "e14");
    EXPECT_EQ(results[0].fields["ColData5"], "e15");
    EXPECT_EQ(results[0].fields["ColData6"], "e16") << "columns 6 to 10 travel data first";
    EXPECT_EQ(results[0].fields["ColName6"], "e17");
    EXPECT_EQ(results[0].fields["ColName10"], "e25");

    auto cables = LiveRows("Cable");
    ASSERT_EQ(cables.size(), 1u);
    EXPECT_EQ(cables[0].fields["KeyNo"], cableKey);
    EXPECT_EQ(cables[0].fields["OhmsLmt"], "25.0");
    EXPECT_TRUE(today.Holds(cables[0].fields["Created"])) << cables[0].fields["Created"];
    EXPECT_TRUE(today.Holds(cables[0].fields["DateMod"])) << cables[0].fields["DateMod"];

    auto customers = LiveRows("Customer");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].fields["KeyNo"], customerKey);
    EXPECT_EQ(customers[0].fields["Email"], "a@acme.example");
    EXPECT_TRUE(today.Holds(customers[0].fields["Created"])) << customers[0].fields["Created"];
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(DocumentTest, RewritingAJobChangesOnlyDateMod)
{
    TodaySpan today;
    const std::string job = MakeJob("Floor 1", rootKey);
    UMaster& master = doc.Tables().Get<UMaster>();
    master.SelectTag(master.Tag(0));
    ASSERT_TRUE(master.Seek(job));
    ASSERT_EQ(master.SetDate(master.Field("Created"), "19991231"), 0u);
    ASSERT_EQ(master.SetDate(master.Field("DateMod"), "20000101"), 0u);
    ASSERT_EQ(master.Unlock(), 0u);

    CMasterRecord rec{};
    ASSERT_TRUE(master.ReadNode(rec, job));
    rec[rec::MasNotes] = std::string(70000, 'n');  // a long memo is written whole
    EXPECT_EQ(doc.Jobs().SaveJob(rec, job), job);
    today.End();
    auto rows = LiveRows("Master");
    const DumpedRow* row = FindRow(rows, "KeyNo", job);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fields.at("Created"), "19991231");
    EXPECT_TRUE(today.Holds(row->fields.at("DateMod"))) << row->fields.at("DateMod");
    EXPECT_EQ(row->fields.at("Notes").size(), 70000u);
}

TEST_F(DocumentTest, AWriterThatCannotWriteReportsItsOwnMessage)
{
    struct Case {
        const char* name;
        std::function<std::string(CTessaraDoc&)> write;
        std::string shown;
    } cases[] = {
        {"test", [](CTessaraDoc& d) { CTestRecord r{}; return d.Tests().SaveTest(r, "0000042"); }, "<401> Tests.dbf"},
        {"sub-test", [](CTessaraDoc& d) { CSubTestRecord r{}; return d.Tests().SaveSubTest(r, "0000042"); }, "<401> SubTests.dbf"},
        {"cable", [](CTessaraDoc& d) { CCableRecord r{}; return d.Tests().SaveCable(r, "0000042"); }, "<401> Cable.dbf"},
        {"customer", [](CTessaraDoc& d) { CCustomerRecord r{}; return d.Jobs().SaveCustomer(r, "0000042"); }, "<401> Customer.dbf"},
        {"job", [](CTessaraDoc& d) { CMasterRecord r{}; return d.Jobs().SaveJob(r, "0000042"); }, "<401> Master.dbf"},
        // a part of a key would find another row by its prefix
        {"part of a key", [](CTessaraDoc& d) { CMasterRecord r{}; return d.Jobs().SaveJob(r, "00000"); }, "<401> Master.dbf"},
        // the append-only writers fail at the append when their table cannot take a row
        {"wiremap",
         [](CTessaraDoc& d) {
             (void)d.Tables().Get<UWiremap>().Close();
             CWiremapRecord r{"0000001", "12", "P"};
             return d.Tests().AddWiremap(r) ? std::string("written") : std::string();
         },
         "<401> Wiremap.dbf"},
        {"results",
         [](CTessaraDoc& d) {
             (void)d.Tables().Get<UResults>().Close();
             CResultRecord r{};
             return d.Tests().AddResults(r) ? std::string("written") : std::string();
         },
         "<401> Results.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.lists.clear();
        EXPECT_EQ(c.write(doc), "");
        EXPECT_EQ(Reports(), std::vector<std::string>{c.shown});
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "the report empties the list into the log";
    }
    EXPECT_EQ(LiveRows("Master").size(), 2u) << "nothing was written";
}

// A write the system refuses is told with its cause in words, the file it refused and the
// system's own words: a full disk once read "401 Could not write to the database: - Table 372",
// and then "Could not write to the database: Job", naming a table where a user knows a file.
TEST_F(DocumentTest, AWriteTheSystemRefusesIsToldWithItsCauseAndTheFile)
{
    const struct {
        const char* name;
        int err;
        StringId cause;
    } cases[] = {
        {"DiskFull", ENOSPC, ids::kCauseDiskFull},     {"QuotaUsedUp", EDQUOT, ids::kCauseQuota},
        {"ReadOnlyDisk", EROFS, ids::kCauseReadOnlyDisk}, {"NotAllowed", EACCES, ids::kCauseNotAllowed},
        {"DiskError", EIO, ids::kCauseDiskError},       {"AnyOther", EFBIG, ids::kCauseRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.lists.clear();
        CMasterRecord job{};
        job[rec::MasParent] = rootKey;
        job[rec::MasName] = "Site";
        job[rec::MasType] = "C";
        durability::InjectIoFailureFor("/Master", c.err);  // its first change, before any row
        EXPECT_EQ(doc.Jobs().SaveJob(job, ""), "");
        durability::InjectIoFailureFor("");
        ASSERT_EQ(ui.lists.size(), 1u);
        const std::string& shown = ui.lists[0].second.at(0);
        EXPECT_TRUE(shown.starts_with("<401> Master.dbf\n")) << "the file, not the table: " << shown;
        EXPECT_NE(shown.find("<" + std::to_string(c.cause) + ">"), std::string::npos) << shown;
        EXPECT_NE(shown.find(dir.Path("Master")), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::strerror(c.err)), std::string::npos) << shown;
    }
    EXPECT_EQ(LiveRows("Master").size(), 2u) << "nothing was written";
}

// A text the folder's code page cannot hold ("Łódź" under cp1252) fails the writer before
// anything is written: no row, not even a deleted one, and the user is told as for any failed
// write.
TEST_F(DocumentTest, AWriterRefusesTextTheCodePageCannotHoldAndWritesNothing)
{
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    const std::string stored = StoreUpload(MakeTest(job, "A1", "B1"), 1, 1);
    ASSERT_FALSE(stored.empty());
    const std::vector<std::string> tables = {"Master", "Tests", "SubTests", "Wiremap", "Results", "Customer", "Cable"};
    std::map<std::string, std::size_t> rowsBefore;
    for (const std::string& t : tables) rowsBefore[t] = Dump(t).size();

    struct Case {
        const char* name;
        std::function<bool(CTessaraDoc&)> write;  // true when the writer answered success
        std::string shown;
    } cases[] = {
        {"new job", [&](CTessaraDoc& d) { CMasterRecord r{}; r[rec::MasParent] = job; r[rec::MasName] = lodz; return !d.Jobs().SaveJob(r, "").empty(); }, "<401> Master.dbf"},
        {"job notes", [&](CTessaraDoc& d) { CMasterRecord r{}; r[rec::MasName] = "Floor 1"; r[rec::MasNotes] = lodz; return !d.Jobs().SaveJob(r, job).empty(); }, "<401> Master.dbf"},
        {"test", [&](CTessaraDoc& d) { CTestRecord r = MakeTestFrom(job, lodz); return !d.Tests().SaveTest(r, "").empty(); }, "<401> Tests.dbf"},
        {"customer", [&](CTessaraDoc& d) { CCustomerRecord r{}; r[rec::CusName] = lodz; return !d.Jobs().SaveCustomer(r, "").empty(); }, "<401> Customer.dbf"},
        {"sub-test", [&](CTessaraDoc& d) { CSubTestRecord r{}; r[rec::SubParent] = stored; r[rec::SubName] = lodz; return !d.Tests().SaveSubTest(r, "").empty(); }, "<401> SubTests.dbf"},
        {"wiremap", [&](CTessaraDoc& d) { CWiremapRecord r{stored, lodz, "P"}; return d.Tests().AddWiremap(r); }, "<401> Wiremap.dbf"},
        {"results", [&](CTessaraDoc& d) { CResultRecord r{}; r[rec::ResParent] = stored; r[rec::ResColName0] = lodz; return d.Tests().AddResults(r); }, "<401> Results.dbf"},
        {"cable", [&](CTessaraDoc& d) { CCableRecord r{}; r[rec::CabName] = lodz; return !d.Tests().SaveCable(r, "").empty(); }, "<401> Cable.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.lists.clear();
        EXPECT_FALSE(c.write(doc));
        EXPECT_EQ(Reports(), std::vector<std::string>{c.shown});
    }
    for (const std::string& t : tables) EXPECT_EQ(Dump(t).size(), rowsBefore[t]) << t;
    EXPECT_EQ(LiveRows("Master")[2].fields["Notes"], "") << "the job's row is as it was";
    EXPECT_EQ(CheckFolder(), "");
}

// A memo field refuses the memo end mark 0x1A: the row write fails and says which field and
// why, a new row is taken out again and a rewritten one keeps what it held.
TEST_F(DocumentTest, AFieldTheTableRefusesFailsTheWholeRow)
{
    const std::string note = "pasted\x1Atext";
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    CMasterRecord old{};
    old[rec::MasParent] = rootKey;
    old[rec::MasName] = "Floor 1";
    old[rec::MasNotes] = "kept";
    ASSERT_EQ(doc.Jobs().SaveJob(old, job), job);
    struct Case {
        const char* name;
        std::function<bool(CTessaraDoc&)> write;  // true when the writer answered success
        std::string shown, field;
    } cases[] = {
        {"new job", [&](CTessaraDoc& d) { CMasterRecord r{}; r[rec::MasParent] = job; r[rec::MasName] = "New"; r[rec::MasNotes] = note; return !d.Jobs().SaveJob(r, "").empty(); }, "<401> Master.dbf", "::Notes:"},
        {"job rewritten", [&](CTessaraDoc& d) { CMasterRecord r = old; r[rec::MasNotes] = note; return !d.Jobs().SaveJob(r, job).empty(); }, "<401> Master.dbf", "::Notes:"},
        {"new test", [&](CTessaraDoc& d) { CTestRecord r = MakeTestFrom(job, "A1"); r[rec::TestNotes] = note; return !d.Tests().SaveTest(r, "").empty(); }, "<401> Tests.dbf", "::Notes:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.lists.clear();
        EXPECT_FALSE(c.write(doc));
        EXPECT_EQ(Reports(), std::vector<std::string>{c.shown});
        ASSERT_EQ(ui.lists.size(), 1u);
        const std::string& detail = ui.lists.front().second.front();
        EXPECT_NE(detail.find(c.field), std::string::npos) << detail;
        EXPECT_NE(detail.find("0x1A"), std::string::npos) << detail;
    }
    // Nothing of the refused rows is live (a new one is deleted again).
    EXPECT_EQ(LiveRows("Tests").size(), 0u);
    const std::vector<DumpedRow> jobs = LiveRows("Master");
    EXPECT_EQ(FindRow(jobs, "Name", "New"), nullptr);
    const DumpedRow* row = FindRow(jobs, "KeyNo", job);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fields.at("Notes"), "kept");
    EXPECT_EQ(CheckFolder(), "");
}

// A cp932 folder stores a name and labels of sixteen kanji, 32 bytes, whole: another xBase
// reader (korvdb) reads them back as typed.
TEST(Cp932Folder, SixteenKanjiFillA32ByteFieldAndReadBackWhole)
{
    DocumentFolder folder(CodePage::Cp932);
    std::string kanji;
    for (int i = 0; i < 16; ++i) kanji += "\xE6\x97\xA5";
    const std::string job = folder.MakeJob(kanji, folder.rootKey);
    folder.Receive(job);
    ASSERT_FALSE(folder.StoreUpload(DocumentFolder::MakeTest(job, kanji, kanji)).empty());
    EXPECT_EQ(folder.LiveRows("Master")[2].fields["Name"], kanji);
    const auto tests = folder.LiveRows("Tests");
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].fields.at("From"), kanji);
    EXPECT_EQ(tests[0].fields.at("To"), kanji);
    EXPECT_EQ(folder.CheckFolder(), "");
}

TEST_F(DocumentTest, ARefusedCustomerLeavesNoBlankRowBehind)
{
    CCustomerRecord acme{};
    acme[rec::CusName] = "Acme";
    ASSERT_FALSE(doc.Jobs().SaveCustomer(acme, "").empty());
    // The Name tag is unique: the append succeeds, the commit of the same name is refused.
    EXPECT_EQ(doc.Jobs().SaveCustomer(acme, ""), "");
    EXPECT_EQ(Reports(), std::vector<std::string>{"<401> Customer.dbf"});
    CCustomerRecord other{};
    other[rec::CusName] = "Brown";
    EXPECT_FALSE(doc.Jobs().SaveCustomer(other, "").empty()) << "a blank row left behind refuses every new customer";
    auto rows = LiveRows("Customer");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fields["Name"], "Acme");
    EXPECT_EQ(rows[1].fields["Name"], "Brown");
    EXPECT_EQ(CheckFolder(), "");
}

// Each case stores a first test, then a second one of the same job; `second` changes it. The
// first is stored by an earlier command, unless `sameCommand`: a test the running command
// stored is unfinished only until its end, and is never taken for a cut write's leftover.
struct DuplicateCase {
    const char* name;
    std::string firstStatus;
    std::function<void(CTestRecord&)> second;
    bool receiveKnownJob;
    int rows;         // live test rows afterwards
    bool sameKey;     // the second save answered the first row's key
    bool stored;      // the second save wrote something
    bool sameCommand = false;
};

class DuplicateCheck : public DocumentTest, public testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateCheck, StoresAppendsOrOverwrites)
{
    const DuplicateCase& c = GetParam();
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(c.receiveKnownJob ? job : std::string("0000099"));
    tree.SetCurrentNode(NodeOf(job));
    const std::string first = StoreUpload(MakeTest(job, "A1", "B1", "20240305", "10:15:00", "NE1234", c.firstStatus));
    ASSERT_FALSE(first.empty());
    if (!c.sameCommand) {
        ASSERT_TRUE(doc.Durability().MakeDurable());
    }
    CTestRecord again = MakeTest(job, "A1", "B1");
    c.second(again);
    const std::string second = doc.Tests().SaveTest(again, "");
    EXPECT_TRUE(ui.lists.empty()) << "a duplicate is no failure";
    EXPECT_EQ(!second.empty(), c.stored);
    EXPECT_EQ(second == first, c.sameKey);
    EXPECT_EQ(LiveRows("Tests").size(), static_cast<std::size_t>(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, DuplicateCheck,
    testing::Values(
        DuplicateCase{"SameTestTwice", "P", [](CTestRecord&) {}, true, 1, false, false},
        DuplicateCase{"FinishedRowOtherTime", "F", [](CTestRecord& t) { t[rec::TestTime] = "11:00:00"; }, true, 2,
                      false, true},
        DuplicateCase{"FinishedRowOtherSerial", "P", [](CTestRecord& t) { t[rec::TestNESerialNo] = "NE9"; }, true, 2,
                      false, true},
        DuplicateCase{"LetterCaseDiffers", "P", [](CTestRecord& t) { t[rec::TestFrom] = "a1"; t[rec::TestTo] = "b1"; },
                      true, 1, false, false},
        DuplicateCase{"UnfinishedRowIsOverwritten", "E", [](CTestRecord& t) { t[rec::TestTime] = "23:59:59"; }, true,
                      1, true, true},
        DuplicateCase{"EmptyStatusIsUnfinished", "", [](CTestRecord& t) { t[rec::TestDate] = "20250101"; }, true, 1,
                      true, true},
        DuplicateCase{"LongerToIsAnotherCableRun", "E", [](CTestRecord& t) { t[rec::TestTo] = "B1X"; }, true, 2, false,
                      true},
        // the stored To "B1" begins with the new To "B": the seek finds it, the check must not
        DuplicateCase{"StoredToLongerIsAnotherCableRun", "E", [](CTestRecord& t) { t[rec::TestTo] = "B"; }, true, 2,
                      false, true},
        DuplicateCase{"UnknownReceivingJobAppendsEvenACopy", "P", [](CTestRecord&) {}, false, 2, false, true},
        // a retest stored by the same upload as the test it follows
        DuplicateCase{"RetestOfThisCommandsUnfinishedTestIsAFurtherRow", "E",
                      [](CTestRecord& t) { t[rec::TestTime] = "11:00:00"; }, true, 2, false, true, true},
        DuplicateCase{"ThisCommandsUnfinishedTestStoredAgainIsADuplicate", "E", [](CTestRecord&) {}, true, 1, false,
                      false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of the same cable run in other jobs stand among the receiving job's rows in the From/To
// tag: the check passes over them, neither taking one for a duplicate nor overwriting one.
TEST_F(DocumentTest, OtherJobsRowsOfTheSameCableRunAreNotExamined)
{
    const std::string unfinished = MakeJob("Floor 1", rootKey), finished = MakeJob("Floor 2", rootKey);
    const std::string job = MakeJob("Floor 3", rootKey);
    Receive(unfinished);
    ASSERT_FALSE(StoreUpload(MakeTest(unfinished, "A1", "B1", "20240305", "10:15:00", "NE1234", "E")).empty());
    Receive(finished);
    ASSERT_FALSE(StoreUpload(MakeTest(finished, "A1", "B1")).empty());
    Receive(job);
    EXPECT_EQ(doc.Tests().CheckDuplicateTest("NE1234", "A1" + std::string(30, ' ') + "B1", "20240305", "10:15:00"), 1);
    ASSERT_FALSE(StoreUpload(MakeTest(job, "A1", "B1")).empty());
    EXPECT_EQ(doc.Tests().CheckDuplicateTest("NE1234", "A1" + std::string(30, ' ') + "B1", "20240305", "10:15:00"), 0);
    EXPECT_EQ(TestsOf(unfinished).size(), 1u);
    EXPECT_EQ(TestsOf(unfinished)[0][rec::TestStatus], "E") << "another job's unfinished row is left alone";
    EXPECT_EQ(TestsOf(job).size(), 1u);
}

TEST_F(DocumentTest, OverwritingAnUnfinishedTestReplacesItsMeasurements)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    const std::string first = StoreUpload(MakeTest(job, "A1", "B1", "20240305", "10:15:00", "NE1", "E"), 3, 2, "old");
    UTests& tests = doc.Tables().Get<UTests>();
    tests.SelectTag(tests.Tag(0));
    ASSERT_TRUE(tests.Seek(first));
    ASSERT_EQ(tests.SetDateText(tests.Field("Created"), "01-Feb-2020"), 0u);
    ASSERT_EQ(tests.Unlock(), 0u);
    ASSERT_TRUE(doc.Durability().MakeDurable());  // left unfinished by an earlier command

    CTestRecord fresh = MakeTest(job, "A1", "B1", "20240306", "08:00:00", "NE2", "P");
    EXPECT_EQ(StoreUpload(fresh, 1, 1, "new"), first);

    auto rows = LiveRows("Tests");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fields["KeyNo"], first);
    EXPECT_EQ(rows[0].fields["Created"], "20200201") << "the row keeps its Created date";
    EXPECT_EQ(rows[0].fields["TestDate"], "20240306");
    EXPECT_EQ(rows[0].fields["NESerialNo"], "NE2");
    EXPECT_EQ(rows[0].fields["Status"], "P");
    for (const char* table : {"Wiremap", "SubTests", "Results"}) {
        SCOPED_TRACE(table);
        auto live = LiveRows(table);
        EXPECT_EQ(live.size(), 1u) << "old and new measurements mixed";
        for (const DumpedRow& r : live)
            for (const auto& [name, value] : r.fields) EXPECT_EQ(value.find("-old"), std::string::npos) << name;
    }
    EXPECT_EQ(CheckFolder(), "");
}

TEST_F(DocumentTest, AStoredCableIsFoundAgainForAnIdenticalCable)
{
    // The tester's writer looks a cable up by name and compares the limit fields: what the
    // cable writer stores must compare equal to the record it was given.
    CCableRecord cable{};
    cable[rec::CabName] = "Cat 6 Channel";
    cable[rec::CabType] = "UTP";
    cable[rec::CabSubType] = "T";
    cable[rec::CabPairA] = "1-2";
    cable[rec::CabNEXTLmt] = "39.9";
    cable[rec::CabBandWidth] = "250";
    cable[rec::CabNextList] = "1,2,3";  // working elements take no part
    const std::string key = doc.Tests().SaveCable(cable, "");
    UCable& table = doc.Tables().Get<UCable>();
    table.SelectTag(table.Tag(1));
    ASSERT_TRUE(table.Seek("Cat 6 Channel"));
    EXPECT_TRUE(table.CompareRecord(cable));
    cable[rec::CabNEXTLmt] = "40.0";
    EXPECT_FALSE(table.CompareRecord(cable));
    CCableRecord stored{};
    ASSERT_TRUE(table.ReadRecord(stored, key));
    EXPECT_EQ(stored[rec::CabBandWidth], "250");
}

TEST_F(DocumentTest, LabelsWithAccentedLettersAreMatchedAsStored)
{
    // From is padded to its stored width (bytes of the table's code page), not to UTF-8 bytes.
    const std::string job = MakeJob("Büro", rootKey);
    Receive(job);
    ASSERT_FALSE(StoreUpload(MakeTest(job, "Büro 1 Dose 2", "Verteiler Süd")).empty());
    EXPECT_EQ(StoreUpload(MakeTest(job, "Büro 1 Dose 2", "Verteiler Süd")), "");
    EXPECT_EQ(StoreUpload(MakeTest(job, "BÜRO 1 DOSE 2", "VERTEILER SÜD")), "") << "letter case of accented letters";
    EXPECT_EQ(LiveRows("Tests").size(), 1u);
}

// A test stored whole is given its Status only once its rows are synced: until the operation's
// sync it shows as unfinished, so that a disk keeping writes out of order never holds the Status
// of a test without its rows. One whose operation never synced is taken out at the next open.
TEST_F(DocumentTest, AStoredTestGetsItsStatusAtTheSyncThatFollowsItsRows)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    auto store = [&](const std::string& from) { return StoreHeld(doc, job, from); };
    auto statusOf = [&](const std::string& key) { return StatusOf(doc, key); };

    const std::string first = store("A1");
    EXPECT_EQ(statusOf(first), "E/");
    ASSERT_TRUE(doc.Durability().MakeDurable());
    EXPECT_EQ(statusOf(first), "C/P");

    // Closed without its sync (the operation cut off): past the durable point and unfinished,
    // the next open takes it out with its rows, and it is stored again whole.
    const std::string second = store("A2");
    EXPECT_EQ(statusOf(second), "E/");
    ASSERT_TRUE(doc.CloseTables());
    ASSERT_TRUE(doc.OpenTables());
    EXPECT_EQ(statusOf(second), "none");
    Receive(job);
    const std::string again = store("A2");
    ASSERT_TRUE(doc.Durability().MakeDurable());
    EXPECT_EQ(statusOf(again), "C/P");
    EXPECT_EQ(LiveRows("Tests").size(), 2u);
    EXPECT_EQ(LiveRows("SubTests").size(), 2u) << "the rows of the test cut off are gone";
}

// Two tests stored, the first one's Status refused once (an I/O error): the second still gets
// its own, and the first stays held for a later MakeDurable. The failure is told once, naming
// the test, and leaves nothing else on the error list for a later report to show. No durable
// point covers a test still held at a failed MakeDurable, so that a cut in between leaves it
// past the point.
TEST_F(DocumentTest, AHeldStatusThatFailsIsToldOnceMadeLaterAndTheOthersAreMadeAnyway)
{
    const std::string job = MakeJob("Floor 1", rootKey);
    Receive(job);
    durability::Hold(this, dir.Path("Tests.dbf"), [] {
        durability::InjectIoFailureFor("/Tests.dbf");  // the write of the held change after it
        return Status();
    });
    const std::string first = StoreHeld(doc, job, "A1"), second = StoreHeld(doc, job, "A2");
    const std::uint32_t pointBefore = durability::ReadPoint(dir.Path()).tables.at("tests.dbf").rows;

    EXPECT_FALSE(doc.Durability().MakeDurable());
    EXPECT_EQ(StatusOf(doc, second), "C/P") << "a held change after the failed one was not made";
    ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), 1u) << "the refused write left entries of its own behind";
    const std::string told = theGlobals.m_ErrorList.Entries().front().GetText();
    EXPECT_NE(told.find("test " + first), std::string::npos) << told;
    EXPECT_NE(told.find("Tests.dbf"), std::string::npos) << told;
    theGlobals.m_ErrorList.DeleteAll();
    EXPECT_TRUE(durability::Pending()) << "the failed change is held no more";
    EXPECT_EQ(durability::ReadPoint(dir.Path()).tables.at("tests.dbf").rows, pointBefore);

    EXPECT_TRUE(doc.Durability().MakeDurable());
    EXPECT_EQ(StatusOf(doc, first), "C/P");
    EXPECT_FALSE(durability::Pending());
    EXPECT_EQ(durability::ReadPoint(dir.Path()).tables.at("tests.dbf").rows, pointBefore + 2);
}

// A stored test whose upload failed at its done point, then a change of the user's to that test,
// each a command of its own. The held Status is set on the row as it stands when it is made at a
// later done point, never a copy of the row as it was stored, so the user's change stays; a test
// deleted since is let go, and only the first done point fails. After its rows' sync failed, the
// held Status is never made: the test stays unfinished rather than claim rows the disk may have
// lost, and the user's later change is done without a word of the failure already told.
struct HeldFailureCase {
    const char* name;
    bool rowsSyncFails;  // else the held Status's own write is refused once
    std::function<void(DocumentFolder&, const std::string& test, const std::string& otherJob)> change;
    const char* left;    // the test's job and labels afterwards; "none" when it is gone
    const char* status;  // its "Status/Result" afterwards
};

class HeldStatusAfterAFailedDonePoint : public DocumentTest, public testing::WithParamInterface<HeldFailureCase> {
protected:
    std::string JobAndLabels(const std::string& key)
    {
        CTestRecord row{};
        CMasterRecord job{};
        if (!doc.Tables().Get<UTests>().ReadRecord(row, key)) return "none";
        if (!doc.Tables().Get<UMaster>().ReadNode(job, row[rec::TestParent])) return "no job";
        return std::string(Trim(job[rec::MasName])) + " " + std::string(Trim(row[rec::TestFrom])) + "-" +
               std::string(Trim(row[rec::TestTo]));
    }
};

TEST_P(HeldStatusAfterAFailedDonePoint, KeepsTheUsersLaterChangeAndFailsNothingTwice)
{
    const HeldFailureCase& c = GetParam();
    const std::string job = MakeJob("Floor 1", rootKey), other = MakeJob("Floor 2", rootKey);
    Receive(job);
    testCommand.reset();
    std::string test;
    {
        CTessaraDoc::CCommand upload(doc);
        if (!c.rowsSyncFails)
            durability::Hold(this, dir.Path("Tests.dbf"), [] {
                durability::InjectIoFailureFor("/Tests.dbf");  // the write of the held Status after it
                return Status();
            });
        test = StoreHeld(doc, job, "A1");
        if (c.rowsSyncFails) durability::InjectIoFailureFor("/SubTests.dbf");
        EXPECT_FALSE(upload.Done()) << "the failure was not told";
    }
    theGlobals.m_ErrorList.DeleteAll();  // the upload tells it its own way

    c.change(*this, test, other);
    EXPECT_TRUE(ui.lists.empty()) << "the user's later change failed for a failure already told";
    EXPECT_TRUE(doc.Durability().MakeDurable());
    EXPECT_TRUE(doc.Durability().MakeDurable());
    EXPECT_EQ(Reports(), std::vector<std::string>{}) << "a later command failed";
    EXPECT_FALSE(durability::Pending()) << "still held";
    EXPECT_EQ(JobAndLabels(test), c.left) << "the held Status undid the user's change";
    EXPECT_EQ(StatusOf(doc, test), c.status);
}

void MoveTo(DocumentFolder& f, const std::string& test, const std::string& job)
{
    EXPECT_TRUE(f.window.MoveTest(test, job));
}

void EditLabels(DocumentFolder& f, const std::string& test, const std::string&)
{
    f.ShowInGrid({test});
    f.dialogs.onTest = [](TestDialogData& data) {
        data.from = "A1 new";
        return true;
    };
    f.doc.Tests().EditCurrentTest();
}

void Delete(DocumentFolder& f, const std::string& test, const std::string&)
{
    EXPECT_TRUE(f.doc.Tests().DeleteTest(test));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, HeldStatusAfterAFailedDonePoint,
    testing::Values(HeldFailureCase{"MovedToAnotherJob", false, MoveTo, "Floor 2 A1-B9", "C/P"},
                    HeldFailureCase{"LabelsEdited", false, EditLabels, "Floor 1 A1 new-B9", "C/P"},
                    HeldFailureCase{"Deleted", false, Delete, "none", "none"},
                    HeldFailureCase{"RowsSyncFailedThenMoved", true, MoveTo, "Floor 2 A1-B9", "E/"}),
    [](const auto& info) { return std::string(info.param.name); });
