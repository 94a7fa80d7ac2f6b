// The import of the older program's record files into a real database folder, with a
// simulated tester on the serial port that must hear nothing. The record files are written
// by hand from their line layouts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "database/ProgramGlobals.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/RecordFileImport.h"
#include "tester/TesterFakes.h"
#include "tester/TesterFixture.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

namespace {

namespace fs = std::filesystem;
// An autotest: header, identification, an empty line 3, two lines not read, the cable line,
// the result line and reply lines 1 to 11.
const Strings kTorVikPro = {
    "Torvik Pro Record",
    "\"unused\",\" A1 \",\"Patch 7\",\"8/18/2005 10:15\",\"AU\",\"Ann\",\"unused\",\"ACME, Inc\"",
    "DRAVONE TORVIK PRO (V2.1, 2003) [TP9],more",
    "",
    "not read",
    "not read",
    "CAT5E,(12,36,45,78),X,0.69,90.0,20,9.38,1,100,Channel,24.0,Basic Link,30.1,6.1,85,115,X,X,555,10.0",
    "PASS,X",
    "PASS,12345678S,12345678S",
    "PASS,9.8,9.9,10.1,10.0,X,PPPPX",
    "PASS,91.2,91.0,90.8,91.5,X,PPPPX",
    "PASS,X,X,X,X,15.1,XXXXP",
    "PASS,38.1,39.0,40.2,41.5,37.9,38.8,39.9,40.1,41.0,42.2,38.5,39.6,PPPPPPPPPPPP",
    "PASS,(21.0,100),(20.5,100),(21.3,100),(20.9,100),X,PPPPX",
    "PASS,17.1,18.5,19.0,18.2,PPPPX",
    "UNTESTED",
    "PASS,101,99,100,102,X,PPPPX",
    "PASS,512,515,509,520,11,PPPPP",
    "PASS,X,X,X,X,X",
};

// A QX2731 (13 points per limit curve): wiremap and length lines (mask 5).
Strings Qx2731()
{
    const std::string c = "1,2,3,4,5,6,7,8,9,10,11,12,13";
    return {"QX2731 Record",
            "x,B1,Riser 2,03/05/2024 14:22:05,AU,Bob,y,Widgets",
            "DRAVONE QX2731 QX-0099 (1.400 C) [SN9]",
            "",
            "not read",
            "B1,Riser 2,P",
            "Bob",
            "QX12345,8.2,7.9",
            "69,69,69,69",
            "Complete",
            "CAT6,C6,1300,18,54,69,120,568B,0,2,I,10,5,69,69,69,69,250,1,250,1,250",
            "M,0,1000,0,1150,850,5550,500,560,250,100,4,240," + c,
            "300,5," + c + ",61,3," + c,
            "100,4," + c + ",174,5," + c,
            "12345678S,12345678S,0,P",
            "45.2,P,45.0,P,45.9,P,45.6,P"};
}

void Write(const fs::path& path, const Strings& lines, const std::string& end = "\n", const std::string& tail = "")
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << end;
    out << tail;
}

class RecordFileImport : public TesterFixture {
protected:
    void SetUp() override
    {
        TesterFixture::SetUp();
        strings.texts = {{565, "refused %1"}, {566, "not stored %1"}, {567, "none"}, {568, "%1 %2 %3"}};
        const std::string root = folder.rootKey;
        // An older job of the chosen job's name, under another parent: it must get nothing.
        decoy = folder.MakeJob("Building", folder.MakeJob("Campus", root));
        building = folder.MakeJob("Building", root);
        other = folder.MakeJob("Other", root);
        // The tester the import must not talk to, on the port the drivers hold.
        StartTester();
        ASSERT_EQ(driver->OpenPort(0), 0);
        quorvex = std::make_unique<CQuorvex>(theGlobals, &target, driver.get(), &settings);
    }
    int Import(const fs::path& from)
    {
        ui.messages.clear();
        folder.doc.Upload().SelectJobNode(other, false);  // whatever was current before
        RecordFileImportServices services;
        services.program = &theGlobals;
        services.document = &target;
        services.quorvex = quorvex.get();
        services.makeTorVikPro = [this] {
            return std::make_unique<CTorVikPro>(theGlobals, &target, driver.get(), &settings);
        };
        // As the command's: what was stored is synced (and given its Status) first.
        services.refresh = [this](const std::string& key) {
            EXPECT_TRUE(folder.doc.Durability().MakeDurable());
            refreshed.push_back(key);
        };
        CRecordFileImport import(services, "  " + from.string() + " ", {building, "Building"});
        return import.Run();
    }
    Strings Messages() const
    {
        Strings out;
        for (const auto& m : ui.messages) {
            EXPECT_EQ(m.flags, mb::kOk) << m.text << ": OK only, no icon";
            out.push_back(m.text);
        }
        return out;
    }

    FakeStringSource strings;
    DocumentFolder folder;
    ScopedGlobals texts{{.strings = &strings, .userInterface = &ui}};
    CDocumentUploadTarget target{folder.doc};
    SerialSettings settings;
    std::unique_ptr<CQuorvex> quorvex;
    TempFolder files;
    std::string building, decoy, other;
    Strings refreshed;
};

TEST_F(RecordFileImport, ReadsEachFamilyIntoTheChosenJobAndSkipsWhatItCannotRead)
{
    const fs::path dir = fs::path(files.Path());
    // CRLF line ends and the old editors' Ctrl-Z at the end.
    Write(dir / "a.kv", kTorVikPro, "\r\n", "\x1A");
    Write(dir / "B.KV", Qx2731());
    Strings line3 = kTorVikPro;
    line3[3] = "text";
    Write(dir / "c.KV", line3);
    Strings family = kTorVikPro;
    family[0] = "Torvik Pro Record ";
    Write(dir / "d.KV", family);
    fs::create_directory(dir / "X.KV");
    Write(dir / "X.KV" / "inner.KV", kTorVikPro);
    fs::create_directory(dir / "sub");
    Write(dir / "sub" / "e.KV", Qx2731());
    ASSERT_EQ(mkfifo((dir / "y.KV").c_str(), 0600), 0);
    Write(dir / "notes.txt", kTorVikPro);

    ASSERT_EQ(Import(dir), 1);
    EXPECT_EQ(Messages(), (Strings{"refused " + (dir / "c.KV").string(), "refused " + (dir / "d.KV").string(),
                                 "6 2 0"}));
    EXPECT_EQ(refreshed, Strings{building});
    EXPECT_TRUE(sim.Transcript().empty()) << sim.Transcript();

    folder.CloseForPeer();
    const std::vector<DumpedRow> tests = folder.Dump("Tests");
    ASSERT_EQ(tests.size(), 2u);
    struct Expected {
        const char *from, *to, *date, *time, *serial, *testerType, *company, *result, *model;
    };
    // The TORVIK PRO's serial number stays empty: no tester was asked for it. Its result line's
    // "PASS" is stored as the live upload stores it.
    const Expected expected[] = {
        {"A1", "Patch 7", "20050818", "10:15", "", "L", "ACME, Inc", "P", "TORVIK PRO"},
        {"B1", "Riser 2", "20240305", "14:22:05", "QX-0099", "C", "Widgets", "P", "QX2731"},
    };
    for (const Expected& e : expected) {
        auto it = std::find_if(tests.begin(), tests.end(), [&](const DumpedRow& r) { return r.fields.at("From") == e.from; });
        ASSERT_NE(it, tests.end()) << e.from;
        const auto& f = it->fields;
        EXPECT_EQ(f.at("Parent"), building) << e.from;
        EXPECT_EQ(f.at("To"), e.to);
        EXPECT_EQ(f.at("TestDate"), e.date);
        EXPECT_EQ(f.at("TestTime"), e.time);
        EXPECT_EQ(f.at("NESerialNo"), e.serial);
        EXPECT_EQ(f.at("TesterType"), e.testerType);
        EXPECT_EQ(f.at("Company"), e.company);
        EXPECT_EQ(f.at("Result"), e.result);
        EXPECT_EQ(f.at("Model"), e.model);
    }
}

TEST_F(RecordFileImport, ASecondRunFindsEveryTestHeld)
{
    Write(fs::path(files.Path()) / "a.KV", kTorVikPro);
    Write(fs::path(files.Path()) / "b.KV", Qx2731());
    ASSERT_EQ(Import(fs::path(files.Path())), 1);
    ASSERT_EQ(Messages(), Strings{"2 2 0"});
    ASSERT_EQ(Import(fs::path(files.Path())), 1);
    EXPECT_EQ(Messages(), Strings{"2 0 2"});
    EXPECT_EQ(folder.TestsOf(building).size(), 2u);
}

// The counts the user reads are the rows stored: a retest of a cable run (same From and To,
// another time) is a test of its own, a test the job holds is counted as held and not stored
// again. Read back by python3-dbf.
TEST_F(RecordFileImport, ItsCountsAreTheRowsStoredWithARetestAndADuplicate)
{
    const fs::path first = fs::path(files.Path()) / "first", second = fs::path(files.Path()) / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    Write(first / "b.KV", Qx2731());
    ASSERT_EQ(Import(first), 1);
    ASSERT_EQ(Messages(), Strings{"1 1 0"});

    Strings retest = kTorVikPro;
    retest[1] = "\"unused\",\" A1 \",\"Patch 7\",\"8/18/2005 10:40\",\"AU\",\"Ann\",\"unused\",\"ACME, Inc\"";
    Write(second / "a.KV", kTorVikPro);
    Write(second / "a-retest.KV", retest);
    Write(second / "b.KV", Qx2731());  // held by the job already
    ASSERT_EQ(Import(second), 1);
    EXPECT_EQ(Messages(), Strings{"3 2 1"}) << "files read, tests stored, tests the job held";

    folder.CloseForPeer();
    Strings stored;
    const Strings from = StoredFieldBytes(folder.dir.Path() + "/Tests.dbf", "From");
    const Strings time = StoredFieldBytes(folder.dir.Path() + "/Tests.dbf", "TestTime");
    ASSERT_EQ(from.size(), time.size());
    for (std::size_t i = 0; i < from.size(); ++i) stored.push_back(from[i] + " " + time[i]);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (Strings{"A1 10:15", "A1 10:40", "B1 14:22:05"})) << "one row before, two stored";
}

// A test whose rows the writer refuses (a language whose column names this database's code page
// cannot hold) is told once, by the writer, and is no imported test: it stays unfinished.
TEST_F(RecordFileImport, ATestTheWriterCouldNotStoreWholeIsToldOnceAndNotCounted)
{
    strings.texts[ids::kColPair] = "\xE3\x83\x9A\xE3\x82\xA2";  // ペア: no cp1252 character
    Write(fs::path(files.Path()) / "a.KV", kTorVikPro);
    ASSERT_EQ(Import(fs::path(files.Path())), 1);
    EXPECT_EQ(ui.lists.size(), 1u) << "the writer's one report";
    EXPECT_EQ(Messages(), Strings{"1 0 0"});
    const std::vector<CTestRecord> tests = folder.TestsOf(building);
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0][rec::TestStatus], "E") << "left unfinished for the next import to overwrite";
}

// Testers write 8-bit text in the database's code page: the labels are stored as the bytes in
// the file (a byte cp1252 leaves undefined too), and a second run finds every test again.
TEST_F(RecordFileImport, LabelsAreStoredAsTheFileHoldsThemAndFoundAgain)
{
    struct Label {
        std::string from, to;
    };
    const Label torvik{"B\xFCro 5", "Ca\xF1o \xDF\x81"}, quorvex{"Caf\xE9 1", "Stra\xDF" "e"};
    Strings t = kTorVikPro;
    t[1] = "\"unused\",\"" + torvik.from + "\",\"" + torvik.to + "\",\"8/18/2005 10:15\",\"AU\",\"Ann\",\"unused\",\"x\"";
    Strings q = Qx2731();
    q[1] = "x," + quorvex.from + "," + quorvex.to + ",03/05/2024 14:22:05,AU,Bob,y,Widgets";
    q[5] = quorvex.from + "," + quorvex.to + ",P";
    Write(fs::path(files.Path()) / "a.KV", t);
    Write(fs::path(files.Path()) / "b.KV", q);

    ASSERT_EQ(Import(fs::path(files.Path())), 1);
    EXPECT_EQ(Messages(), Strings{"2 2 0"});
    ASSERT_EQ(Import(fs::path(files.Path())), 1);
    EXPECT_EQ(Messages(), Strings{"2 0 2"});

    folder.CloseForPeer();
    std::vector<std::string> from = StoredFieldBytes(folder.dir.Path() + "/Tests.dbf", "From");
    std::vector<std::string> to = StoredFieldBytes(folder.dir.Path() + "/Tests.dbf", "To");
    std::sort(from.begin(), from.end());
    std::sort(to.begin(), to.end());
    EXPECT_EQ(from, (Strings{torvik.from, quorvex.from}));
    EXPECT_EQ(to, (Strings{torvik.to, quorvex.to}));
}

TEST_F(RecordFileImport, AFolderWithoutRecordFilesChangesNothing)
{
    fs::create_directory(fs::path(files.Path()) / "empty");
    Write(fs::path(files.Path()) / "empty" / "a.txt", kTorVikPro);
    EXPECT_EQ(Import(fs::path(files.Path()) / "missing"), 0);
    EXPECT_EQ(Messages(), Strings{"none"});
    EXPECT_EQ(Import(fs::path(files.Path()) / "empty"), 1);
    EXPECT_EQ(Messages(), Strings{"none"});
    EXPECT_TRUE(refreshed.empty());
    EXPECT_TRUE(folder.TestsOf(building).empty());
}

TEST(TorVikProRecordLines, HeaderStampAndTheLinesThatMustBeEmpty)
{
    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    CTorVikPro driver(theGlobals, &doc, nullptr, nullptr);
    struct Case {
        const char* header;
        const char* date;
        const char* time;
    } stamps[] = {
        {"0,a,b,8/1/2005 10:15,AU,op,6,co", "20050801", "10:15"},
        {"0,a,b,12/31/1999 23:59:59,AU,op,6,co", "19991231", "23:59:59"},
        {"0,a,b,2005-08-18 10:15,AU,op,6,co", "", "10:15"},  // no three parts: no date
        {"0,a,b,8/18/2005,AU,op,6,co", "", ""},              // no time: neither
    };
    for (const Case& c : stamps) {
        driver.ClearRecord();
        EXPECT_EQ(driver.ParseRecordLine(c.header, 1), 0) << c.header;
        EXPECT_EQ(driver.m_Test[test_el::kTestDate], c.date) << c.header;
        EXPECT_EQ(driver.m_Test[test_el::kTestTime], c.time) << c.header;
    }
    driver.ClearRecord();
    EXPECT_EQ(driver.ParseRecordLine("a,b,c", 1), 0) << "a short header is taken and sets nothing";
    EXPECT_EQ(driver.m_Test[test_el::kFrom], "");
    EXPECT_EQ(driver.ParseRecordLine("", 3), 0);
    EXPECT_EQ(driver.ParseRecordLine("text", 3), 1);
    EXPECT_EQ(driver.ParseRecordLine("", 19), 0);
    EXPECT_EQ(driver.ParseRecordLine("text", 19), 1);
}

TEST(RecordFileLines, ReadAsTheOldTextModeGaveThem)
{
    TempFolder dir;
    struct Case {
        const char* name;
        std::string bytes;
        Strings lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"no end on the last line", "a\nb", {"a", "b"}},
        {"ctrl-z ends the file", "a\r\n\x1A" "b\r\n", {"a"}},
        {"empty lines count", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"a lone cr stays", "a\rb\n", {"a\rb"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const fs::path path = fs::path(dir.Path()) / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(ReadRecordFileLines(path, 100), std::optional<Strings>(c.lines)) << c.name;
    }
    std::ofstream(fs::path(dir.Path()) / "big", std::ios::binary) << std::string(101, 'x');
    EXPECT_FALSE(ReadRecordFileLines(fs::path(dir.Path()) / "big", 100)) << "over the cap";
    ASSERT_EQ(mkfifo((fs::path(dir.Path()) / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadRecordFileLines(fs::path(dir.Path()) / "fifo", 100)) << "a FIFO is no file and must not block";
    EXPECT_FALSE(ReadRecordFileLines(fs::path(dir.Path()), 100)) << "a folder";
}

TEST_F(RecordFileImport, ATestThatWouldNeedASubTestKeyPastTheLastStopsTheImportWritingNothing)
{
    // A folder whose SubTests keys have reached 9999999: the first test would need one more.
    // Nothing of it is written, the files after it are not read, one message; the import tried
    // twice more writes nothing either.
    strings.texts[ids::kKeysUsedUp] = "no keys left in %1";
    ASSERT_FALSE(folder.StoreUpload(folder.MakeTest(other, "X1", "Y1"), 1, 1).empty());
    folder.RenumberLastRow(folder.doc.Tables().Get<USubTests>(), "9999999");
    Write(fs::path(files.Path()) / "a.KV", kTorVikPro);
    Write(fs::path(files.Path()) / "b.KV", Qx2731());
    const auto before = TableFilesSnapshot(folder.dir.Path());

    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ui.messages.clear();
        (void)Import(fs::path(files.Path()));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "no keys left in SubTests");
        EXPECT_TRUE(ui.lists.empty()) << "no window per refused row";
        EXPECT_TRUE(folder.TestsOf(building).empty());
        EXPECT_EQ(TableFilesSnapshot(folder.dir.Path()), before) << "a table was written";
    }
    EXPECT_EQ(folder.CheckFolder(), "");
}

}  // namespace
