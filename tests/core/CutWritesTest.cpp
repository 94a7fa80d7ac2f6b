// What a write cut short by a kill or a power cut leaves, mended when the folder opens: only the
// rows past the folder's durable point (the last completed sync) that the cut provably left, and
// the engine's temporary files; told to the user with the rows taken out of each table.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/WholeTest.h"
#include "platform/Durability.h"
#include "platform/DurablePoint.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

// The lines of the message that told what the open took out; none when none did.
std::set<std::string> RepairTold(const FakeUserInterface& ui);

std::string Joined(const std::set<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "|";
    return out;
}

std::set<std::string> RepairTold(const FakeUserInterface& ui)
{
    for (const auto& m : ui.messages) {
        if (!m.text.starts_with("<" + std::to_string(ids::kCutWritesRepaired) + ">")) continue;
        std::set<std::string> lines;
        std::istringstream in(m.text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.insert(line);
        return lines;
    }
    return {};
}

// A process id that no process has any more.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The bytes of one row of a table file, written straight into the file as a cut write's disk
// may hold them (the table closed).
void WriteRowBytes(const std::string& dbf, std::uint32_t recno, const std::string& bytes)
{
    std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[12];
    f.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned headerLength = header[8] | (header[9] << 8), recordLength = header[10] | (header[11] << 8);
    ASSERT_EQ(bytes.size(), recordLength);
    f.seekp(headerLength + std::streamoff{recno - 1} * recordLength);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Rows put after a table file's last row and counted in its header, as the disk may hold an
// append cut short: `tail` is their bytes, whole rows or not.
void AppendToTable(const std::string& dbf, const std::string& tail, std::uint32_t counted)
{
    std::string bytes = ReadFileText(dbf);
    const std::size_t headerLength = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const std::size_t recordLength = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    bytes.resize(headerLength + count * recordLength);
    bytes += tail;
    count += counted;
    std::memcpy(bytes.data() + 4, &count, 4);
    WriteFileText(dbf, bytes);
}

class CutWrites : public DocumentTest {
protected:
    void SetUp() override
    {
        strings.texts[ids::kCutRowsOfTable] = "%1: %2";
        strings.texts[ids::kUnfinishedTestsRemoved] = "%1 unfinished";
        Receive(rootKey);
        kept = StoreUpload(MakeTest(rootKey, "A01", "B01"));
        ASSERT_FALSE(kept.empty());
        ASSERT_TRUE(doc.Durability().MakeDurable());  // the durable point covers the first test
    }
    // Leaves the tables as a cut leaves them while korv is writing: a change made inside the
    // command the fixture holds open (the kept test rewritten in place, no row added) has put
    // the mark on the disk, and the tables close without the command's end. What a test then
    // writes into the files lies past the mark, as the rest of that write would.
    void CloseWhileWriting()
    {
        if (!testCommand) testCommand.emplace(doc);  // a test that opened as the user does dropped it
        if (!doc.TablesOpen()) {
            ASSERT_TRUE(doc.OpenTables());  // closed for korvdb's look
        }
        CTestRecord test = TestsOf(rootKey).at(0);
        ASSERT_FALSE(doc.Tests().SaveTest(test, kept).empty());
        ASSERT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Writing);
        ASSERT_TRUE(doc.CloseTables());
    }
    std::string kept;
};

// Rows appended after the last sync and cut off before their fields: a row of a keyed table
// holding only its key, a row of another holding nothing. Taken out and told, once; the tables
// stay writable (a blank customer name left live would refuse every new customer).
TEST_F(CutWrites, BareRowsPastTheDurablePointAreTakenOutAndTold)
{
    CSchemaTable* cut[] = {&doc.Tables().Get<UTests>(), &doc.Tables().Get<USubTests>(), &doc.Tables().Get<UResults>(),
                           &doc.Tables().Get<UCustomer>(), &doc.Tables().Get<UMaster>()};
    for (CSchemaTable* table : cut) ASSERT_EQ(table->AppendRecord(), 0u) << table->Name();
    ASSERT_TRUE(doc.ReopenTables());
    const std::set<std::string> told = RepairTold(ui);
    for (const char* table : {"Master.dbf", "Tests.dbf", "SubTests.dbf", "Results.dbf", "Customer.dbf"})
        EXPECT_TRUE(told.contains(std::string(table) + ": 1")) << table;
    EXPECT_EQ(told.size(), 6u) << "the heading and a line for each table";
    ASSERT_TRUE(doc.ReopenTables());
    EXPECT_EQ(ui.messages.size(), 1u) << "told again by the next open";
    EXPECT_EQ(LiveRows("Tests").size(), 1u);
    ASSERT_TRUE(doc.OpenTables());

    CCustomerRecord acme{};
    acme[rec::CusName] = "Acme";
    EXPECT_FALSE(doc.Jobs().SaveCustomer(acme, "").empty());
    EXPECT_FALSE(MakeJob("Site", rootKey).empty());
    EXPECT_EQ(CheckFolder(), "");
}

// A power cut keeps the writes made since the last sync in any order: a test's Tests row may be
// torn (its bytes never arrived) while its rows reached the disk. The torn row and the rows
// whose owner the disk lost are taken out; the test stored before the point is left whole.
TEST_F(CutWrites, ATornRowAndTheRowsOfAnOwnerTheDiskLostAreTakenOut)
{
    const std::string lost = StoreUpload(MakeTest(rootKey, "A02", "B02", "20240305", "10:16:00"), 2, 3);
    ASSERT_FALSE(lost.empty());
    const std::uint32_t lostRow = doc.Tables().Get<UTests>().RecordCount();
    const std::string dbf = doc.Tables().Get<UTests>().FilePath();
    const std::uint16_t length = static_cast<std::uint16_t>(doc.Tables().Get<UTests>().RowBytes().size());
    ASSERT_TRUE(doc.CloseTables());
    WriteRowBytes(dbf, lostRow, "\x1A" + std::string(length - 1, '\0'));

    ASSERT_TRUE(doc.OpenTables());
    const std::set<std::string> told = RepairTold(ui);
    for (const char* counted : {"Tests.dbf: 1", "SubTests.dbf: 2", "Wiremap.dbf: 1", "Results.dbf: 6"})
        EXPECT_TRUE(told.contains(counted)) << counted << " in " << Joined(told);
    for (const char* table : {"SubTests", "Wiremap"})
        for (const DumpedRow& row : LiveRows(table)) EXPECT_EQ(row.fields.at("Parent"), kept) << table;
    EXPECT_EQ(LiveRows("Results").size(), 4u) << "the kept test's two sub-tests of two rows each";
    EXPECT_EQ(CheckFolder(), "");
}

// Stores tests unfinished, each with its wiremap, as an upload does before its sync; their
// Status waits for the next MakeDurable.
void StoreUnfinished(CTessaraDoc& doc, const std::string& jobKey, std::initializer_list<const char*> froms)
{
    TestStoreWriters writers;
    writers.saveTest = [&doc](CTestRecord& row, const std::string& key) { return doc.Tests().SaveTest(row, key); };
    writers.writeRows = [](const std::string&) { return true; };
    writers.flush = [&doc] { return doc.Durability().FlushTables(); };
    writers.finish = [&doc](const CTestRecord& row, const std::string& key) { doc.Tests().FinishTestWhenDurable(row, key); };
    for (const char* from : froms) {
        CTestRecord test = DocumentTest::MakeTest(jobKey, from, "B02", "20240305", std::string("10:1") + from[2] + ":00");
        std::string key;
        ASSERT_EQ(StoreWholeTest(test, writers, key), TestStore::Written);
        CWiremapRecord wire{};
        wire[rec::WireParent] = key;
        wire[rec::WireData] = "12345678";
        ASSERT_TRUE(doc.Tests().AddWiremap(wire));
        ASSERT_TRUE(doc.Durability().FlushTables());
    }
}

// A test stored unfinished whose upload never reached its sync: it and its rows go, and the
// user hears that the tests being stored are to be uploaded again. The mark its first change
// wrote proves the cut, also in a folder that had no point yet (the first upload after File New
// or a restore).
TEST_F(CutWrites, TestsOfAnUploadThatNeverReachedItsSyncGoWithTheirRows)
{
    for (const bool pointBefore : {true, false}) {
        SCOPED_TRACE(pointBefore ? "after a point" : "in a folder without a point");
        ui.messages.clear();
        if (!pointBefore) {
            ASSERT_TRUE(doc.CloseTables());
            ASSERT_EQ(std::remove(dir.Path(".korv-durable").c_str()), 0);
            ASSERT_TRUE(doc.OpenTables());
        }
        StoreUnfinished(doc, rootKey, {"A02", "A03"});
        ASSERT_TRUE(doc.ReopenTables());  // the upload ends without its sync; the tests stay unfinished
        const std::set<std::string> told = RepairTold(ui);
        EXPECT_TRUE(told.contains("Tests.dbf: 2"));
        EXPECT_TRUE(told.contains("Wiremap.dbf: 2"));
        EXPECT_TRUE(told.contains("2 unfinished"));
        ASSERT_EQ(LiveRows("Tests").size(), 1u);
        EXPECT_EQ(LiveRows("Tests")[0].fields.at("KeyNo"), kept);
        EXPECT_EQ(CheckFolder(), "");
    }
}

// The disk fills up as the point is written, after the tests were stored and synced: the
// failure says so in words, and the next open finds them whole under the mark and keeps them
// without a word.
TEST_F(CutWrites, TestsStoredBeforeAFullDiskStoppedThePointAreKept)
{
    StoreUnfinished(doc, rootKey, {"A02", "A03"});
    durability::InjectIoFailureFor(durability::kPointFileName, ENOSPC);
    EXPECT_FALSE(doc.Durability().MakeDurable());
    durability::InjectIoFailureFor("");
    ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
    const std::string& failure = theGlobals.m_ErrorList.Entries().back().GetText();
    EXPECT_NE(failure.find("<" + std::to_string(ids::kCauseDiskFull) + ">"), std::string::npos) << failure;
    theGlobals.m_ErrorList.DeleteAll();

    ASSERT_TRUE(doc.ReopenTables());
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<DumpedRow> tests = LiveRows("Tests");
    ASSERT_EQ(tests.size(), 3u);
    for (const DumpedRow& test : tests) EXPECT_NE(test.fields.at("Status"), kUnfinishedTestStatus);
    EXPECT_EQ(CheckFolder(), "");
}

// A cut leaves the mark on the disk; the open that finds nothing of the cut left to take out
// records a settled point, so that no mark outlives the session that was cut. A whole test that
// another program (python3-dbf) appends afterwards, in a job of no folder of ours, is then kept
// and told, never taken out as a cut write's.
TEST_F(CutWrites, NoMarkOutlivesTheSessionThatWasCut)
{
    const struct {
        const char* name;
        std::function<void()> cut;
    } cuts[] = {
        {"killed after the mark", [this] { CloseWhileWriting(); }},
        {"the point refused by a full disk",
         [this] {
             StoreUnfinished(doc, rootKey, {"A02"});
             durability::InjectIoFailureFor(durability::kPointFileName, ENOSPC);
             EXPECT_FALSE(doc.Durability().MakeDurable());
             durability::InjectIoFailureFor("");
             theGlobals.m_ErrorList.DeleteAll();
             ASSERT_TRUE(doc.CloseTables());
         }},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        c.cut();
        ASSERT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Writing);
        {
            CTessaraDoc session;  // opened and closed with nothing done
            ASSERT_TRUE(session.OpenTables());
            EXPECT_TRUE(session.CloseTables());
        }
        EXPECT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Settled);
        const std::size_t tests = LiveRows("Tests").size();
        std::string out;
        ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import pathlib, sys; sys.path.insert(0, \"" + SourceDir() +
                                 "/tests/core\"); import damaged_folders as d; d.append_whole_test(pathlib.Path(\"" +
                                 dir.Path() + "\"), b\"0000098\")' 2>&1",
                             &out),
                  0)
            << out;
        std::map<std::string, std::size_t> appended;
        for (const char* table : {"Tests", "SubTests", "Wiremap", "Results"}) appended[table] = LiveRows(table).size();
        ASSERT_EQ(appended["Tests"], tests + 1);
        ui.messages.clear();
        ASSERT_TRUE(doc.OpenTables());
        EXPECT_TRUE(RepairTold(ui).empty()) << Joined(RepairTold(ui));
        const std::string kept = "<" + std::to_string(ids::kRowsKeptUnproved) + ">";
        EXPECT_TRUE(std::any_of(ui.messages.begin(), ui.messages.end(),
                                [&](const auto& m) { return m.text.starts_with(kept); }))
            << "the test kept is told";
        for (const auto& [table, rows] : appended) EXPECT_EQ(LiveRows(table).size(), rows) << table;
        ASSERT_TRUE(doc.OpenTables());
    }
}

// The mark goes to the disk before the change it stands for: one it cannot write refuses the
// change with the cause in words, and nothing of the change is written.
TEST_F(CutWrites, AChangeWhoseMarkCannotBeWrittenIsRefusedWithTheCause)
{
    CMasterRecord job{};
    job[rec::MasParent] = rootKey;
    job[rec::MasName] = "Site";
    job[rec::MasType] = "C";
    durability::InjectIoFailureFor(durability::kPointFileName, ENOSPC);
    EXPECT_EQ(doc.Jobs().SaveJob(job, ""), "");
    durability::InjectIoFailureFor("");
    ASSERT_EQ(ui.lists.size(), 1u);
    const std::string& shown = ui.lists[0].second.at(0);
    EXPECT_NE(shown.find("<" + std::to_string(ids::kCauseDiskFull) + ">"), std::string::npos) << shown;
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Settled);
    EXPECT_EQ(LiveRows("Master").size(), 2u);
    ASSERT_TRUE(doc.OpenTables());
    EXPECT_FALSE(doc.Jobs().SaveJob(job, "").empty()) << "the next change writes the mark first";
    EXPECT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Writing);
}

// Rows below the durable point are never the clean-up's, whatever became of their owner: a
// test gone from under its rows (damage of another kind) leaves them live, and korvdb check
// names them.
TEST_F(CutWrites, RowsBelowThePointWhoseOwnerIsGoneAreKeptAndNamedByTheCheck)
{
    const std::string other = StoreUpload(MakeTest(rootKey, "A02", "B02", "20240305", "10:16:00"), 2, 3);
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(doc.Durability().MakeDurable());
    const std::uint32_t row = doc.Tables().Get<UTests>().RecordCount();
    const std::string dbf = doc.Tables().Get<UTests>().FilePath();
    const std::string bytes(doc.Tables().Get<UTests>().RowBytes().size(), '\xFF');
    ASSERT_TRUE(doc.CloseTables());
    WriteRowBytes(dbf, row, bytes);

    ASSERT_TRUE(doc.OpenTables());
    EXPECT_TRUE(RepairTold(ui).empty());
    EXPECT_EQ(LiveRows("SubTests").size(), 4u);
    EXPECT_EQ(LiveRows("Results").size(), 10u);
    CloseForPeer();
    const std::string check = CheckFolder();
    EXPECT_NE(check.find("Tests.dbf: rows neither live nor deleted (never written whole): 1,"), std::string::npos) << check;
    EXPECT_NE(check.find("SubTests.dbf: live rows whose Parent no live Tests row holds: 2,"), std::string::npos) << check;
}

// A row past the point whose owner the disk kept is no cut write's, even where that owner was
// deleted since: the owner's key stays in its tags until the pack, and the row stays.
TEST_F(CutWrites, RowsPastThePointWhoseOwnerWasDeletedAreKept)
{
    CWiremapRecord wire{};
    wire[rec::WireParent] = kept;
    wire[rec::WireData] = "12345678";
    ASSERT_TRUE(doc.Tests().AddWiremap(wire));  // past the point, and the mark is on the disk
    UTests& tests = doc.Tables().Get<UTests>();
    ASSERT_TRUE(tests.FindByKey(kept));
    ASSERT_TRUE(tests.DeleteCurrent());
    ASSERT_TRUE(doc.Durability().FlushTables());
    ASSERT_EQ(durability::ReadPoint(dir.Path()).state, durability::PointState::Writing);
    const std::size_t wires = LiveRows("Wiremap").size();
    ASSERT_TRUE(doc.CloseTables());

    ASSERT_TRUE(doc.OpenTables());
    EXPECT_TRUE(RepairTold(ui).empty()) << Joined(RepairTold(ui));
    EXPECT_EQ(LiveRows("Wiremap").size(), wires);
}

// Without a durable point (a folder of another program, or one from before points were kept),
// nothing can be proved to lie past it: nothing is taken out. Unfinished tests are told by job,
// at each open; an open that finds nothing to tell records a settled point, which proves no cut
// but spares the next open the search through every test.
TEST_F(CutWrites, WithoutAPointNothingIsTakenOut)
{
    strings.texts[ids::kUnfinishedTestsKept] = "<unfinished>";
    strings.texts[ids::kUnfinishedTestsOfJob] = "%1: %2";
    struct Row {
        const char* what;
        std::function<void()> write;
        std::size_t liveTests;  // the rows keep what the rows before them wrote
        const char* told;  // the job line, "" for no message
        durability::PointState after;
    };
    const Row rows[] = {
        {"a row holding only its key", [this] { ASSERT_EQ(doc.Tables().Get<UTests>().AppendRecord(), 0u); }, 2, "",
         durability::PointState::Settled},
        {"two unfinished tests", [this] { StoreUnfinished(doc, rootKey, {"A02", "A03"}); }, 4, "KORV: 2",
         durability::PointState::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.write();
        ASSERT_TRUE(doc.CloseTables());
        std::remove(dir.Path(".korv-durable").c_str());
        for (int open = 1; open <= 2; ++open) {
            ui.messages.clear();
            CTessaraDoc fresh;
            ASSERT_TRUE(fresh.OpenTables());
            EXPECT_TRUE(RepairTold(ui).empty());
            ASSERT_EQ(ui.messages.size(), *r.told ? 1u : 0u) << "open " << open;
            if (*r.told) {
                EXPECT_NE(ui.messages[0].text.find(std::string("<unfinished>\n\n") + r.told), std::string::npos)
                    << ui.messages[0].text;
            }
            EXPECT_EQ(durability::ReadPoint(dir.Path()).state, r.after);
            EXPECT_TRUE(fresh.CloseTables());
        }
        EXPECT_EQ(LiveRows("Tests").size(), r.liveTests);
        ASSERT_TRUE(doc.OpenTables());
    }
}

// A header that counts rows the file never received (the count written, the rows not) loses no
// row when it is set right, and is told as what it is; bytes of a row cut short are a row taken out.
TEST_F(CutWrites, TheRowsToldTakenOutAreTheRowsTheFileHeld)
{
    strings.texts[ids::kCutCountCorrected] = "%1: counts %2";
    const std::string dbf = doc.Tables().Get<UTests>().FilePath();
    const std::size_t length = doc.Tables().Get<UTests>().RowBytes().size();
    const struct {
        const char* name;
        std::string tail;
        const char* told;
    } cases[] = {
        {"CountedNeverWritten", "\x1A", "Tests.dbf: counts 1"},
        {"HalfARowWritten", std::string(length / 2, ' '), "Tests.dbf: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWhileWriting();
        AppendToTable(dbf, c.tail, 5);
        ui.messages.clear();
        ASSERT_TRUE(doc.OpenTables());
        const std::set<std::string> told = RepairTold(ui);
        EXPECT_TRUE(told.contains(c.told)) << Joined(told);
        EXPECT_EQ(told.size(), 2u) << "the heading and that one line: " << Joined(told);
        EXPECT_EQ(LiveRows("Tests").size(), 1u);
        EXPECT_EQ(CheckFolder(), "");
    }
}

// A repair at open that the disk refuses says why, as every failed write does: the cause in
// the user's words beside the file. Mending a write cut short past the point, the open goes on
// with the rows read and the next open tries again; mending a table the user agreed to have
// repaired, the open fails with the cause as the reason shown.
TEST_F(CutWrites, ARepairTheDiskRefusesAtOpenSaysItsCause)
{
    const std::string dbf = doc.Tables().Get<UTests>().FilePath();
    const std::string diskFull = "<" + std::to_string(ids::kCauseDiskFull) + ">";
    const struct {
        const char* name;
        std::function<void()> damage;
        bool opens;
    } cases[] = {
        {"CutPastThePoint", [&] { AppendToTable(dbf, "\x1A", 1); }, true},
        {"CutBelowThePoint", [&] { ASSERT_EQ(::truncate(dbf.c_str(), static_cast<off_t>(ReadFileText(dbf).size() - 9)), 0); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWhileWriting();
        // At the table's old time, its index files stay in step: the repair is the first write.
        struct stat before {};
        ASSERT_EQ(::stat(dbf.c_str(), &before), 0);
        c.damage();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, dbf.c_str(), times, 0), 0);
        ui.lists.clear();
        ui.answers = {mb::kIdYes};  // to the repair of a table read in part below the point
        durability::InjectIoFailure(1, durability::kEveryLater, ENOSPC);
        const bool opened = doc.OpenTables();
        durability::InjectIoFailure(0);
        EXPECT_EQ(opened, c.opens);
        if (opened) {
            ASSERT_EQ(ui.lists.size(), 1u);
            const std::string& shown = ui.lists[0].second.at(0);
            EXPECT_EQ(shown.rfind("<" + std::to_string(ids::kCutRepairRefused) + ">", 0), 0u) << shown;
            EXPECT_NE(shown.find(diskFull), std::string::npos) << shown;
            EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "reported once, not left for another failure";
        } else {
            ASSERT_FALSE(theGlobals.m_ErrorList.IsEmpty());
            const std::string& reason = theGlobals.m_ErrorList.Entries().back().GetText();
            EXPECT_NE(reason.find(diskFull), std::string::npos) << reason;
            EXPECT_NE(reason.find("Tests.dbf"), std::string::npos) << reason;
            theGlobals.m_ErrorList.DeleteAll();
        }
        // With room on the disk, the next open mends it.
        ASSERT_TRUE(doc.ReopenTables());
        if (c.opens) {
            EXPECT_EQ(CheckFolder(), "");
        }
    }
}

// Rows of blanks appended past the point by a write cut short share their blank key and name:
// the index builds leave all but one out of the unique tags. Once the repair has taken them
// out, nothing is left to tell of them as rows kept as they are, at this open or a later one.
TEST_F(CutWrites, BlankRowsTakenOutAreNotToldAsKept)
{
    const std::string dbf = doc.Tables().Get<UCustomer>().FilePath();
    const std::size_t length = doc.Tables().Get<UCustomer>().RowBytes().size();
    CloseWhileWriting();
    AppendToTable(dbf, std::string(2 * length, ' ') + "\x1A", 2);
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        ui.messages.clear();
        ASSERT_TRUE(doc.OpenTables());
        for (const auto& m : ui.messages)
            EXPECT_EQ(m.text.find("<" + std::to_string(ids::kRowsFoundUnplaced) + ">"), std::string::npos) << m.text;
        if (open == 1) {
            EXPECT_TRUE(RepairTold(ui).contains("Customer.dbf: 2")) << Joined(RepairTold(ui));
        }
        EXPECT_EQ(CheckFolder(), "") << "the tags as the repair left them";
        WriteFileText(dbf, ReadFileText(dbf));  // written by another program: the indexes are built again
    }
    EXPECT_EQ(CheckFolder(), "");
}

// The open is a command of its own: its done point puts its repairs on the disk and records
// the point over them, but not over a repair the disk refused, even where the open's other
// repairs reached the disk: the mark stays, and the next open takes out the rest of the cut
// write as the first would have, without asking.
TEST_F(CutWrites, AnOpenRecordsItsPointOnlyOverAWholeRepair)
{
    strings.texts[ids::kCutCountCorrected] = "%1: counts %2";
    const std::string tests = doc.Tables().Get<UTests>().FilePath();
    const std::string customers = doc.Tables().Get<UCustomer>().FilePath();
    const std::size_t length = doc.Tables().Get<UCustomer>().RowBytes().size();
    const struct {
        const char* name;
        bool testsRefused;
        durability::PointState after;
    } cases[] = {
        {"AllMended", false, durability::PointState::Settled},
        {"TestsRefused", true, durability::PointState::Writing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseWhileWriting();
        testCommand.reset();  // the opens below are the user's, each a command of its own
        AppendToTable(customers, std::string(2 * length, ' ') + "\x1A", 2);
        // At the table's old time, its index files stay in step: its repair is its first write.
        struct stat before {};
        ASSERT_EQ(::stat(tests.c_str(), &before), 0);
        AppendToTable(tests, "\x1A", 1);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, tests.c_str(), times, 0), 0);
        ui.lists.clear();
        ui.messages.clear();
        if (c.testsRefused) durability::InjectIoFailureFor("/Tests.", ENOSPC);
        ASSERT_TRUE(doc.OpenTables());
        durability::InjectIoFailureFor("");
        EXPECT_EQ(ui.lists.size(), c.testsRefused ? 1u : 0u) << "the refusal, told once";
        EXPECT_TRUE(RepairTold(ui).contains("Customer.dbf: 2")) << Joined(RepairTold(ui));
        EXPECT_FALSE(durability::Pending()) << "the open's repairs are on the disk";
        EXPECT_EQ(durability::ReadPoint(dir.Path()).state, c.after);

        ui.messages.clear();
        ASSERT_TRUE(doc.ReopenTables());
        const std::set<std::string> told = RepairTold(ui);
        if (c.testsRefused) {
            EXPECT_TRUE(told.contains("Tests.dbf: counts 1")) << Joined(told);
            EXPECT_EQ(told.size(), 2u) << "the heading and that one line: " << Joined(told);
        }
        EXPECT_EQ(ui.messages.size(), c.testsRefused ? 1u : 0u) << "nothing asked, nothing told again";
        EXPECT_EQ(CheckFolder(), "");
    }
}

TEST_F(DocumentTest, TemporaryFilesOfAGoneProcessAreRemovedAtOpen)
{
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getppid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    const Leftover files[] = {
        {"Tests.NTX.tmp" + gone + "-0", true},
        {"Master.dbf.tmp" + gone + "-12", true},
        {"Backup.zip.tmp" + gone + "-2", true},
        {"Backup.zip.tmp" + gone + "-3.a2hipk", true},                  // libzip's own, beside ours
        {"Backup.zip.tmp" + alive + "-3.x9Qk2b", false},
        {"master.dbt.tmp" + std::to_string(::getpid()) + "-3", true},  // this process's own
        {"SubTests.NTX.tmp" + alive + "-1", false},                     // another writer's work
        {"notes.txt.tmp" + gone + "-0", false},                         // not beside a table
        {"Tests.NTX.tmp" + gone, false},                                // not a name of ours
    };
    ASSERT_TRUE(doc.CloseTables());
    for (const Leftover& f : files) std::ofstream(dir.Path(f.name)) << "half";
    ASSERT_TRUE(doc.OpenTables());
    for (const Leftover& f : files)
        EXPECT_EQ(access(dir.Path(f.name).c_str(), F_OK) != 0, f.removed) << f.name;
    EXPECT_NE(ReadFileText(dir.Path("korv.err")).find("5 temporary files; rows: none"), std::string::npos);
    EXPECT_TRUE(RepairTold(ui).empty()) << "files alone are not the user's concern";
}

}  // namespace
