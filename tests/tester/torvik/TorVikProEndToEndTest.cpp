// The TORVIK PRO end to end: the simulator plays the scenario folder's tester on a
// pseudo-terminal, the application's driver table makes the driver, the serial driver talks to
// the tester, and the tests land in a real database folder, read back by korvdb.
#include <gtest/gtest.h>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "sim/HeldSimLine.h"
#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"
#include "support/DocumentFolder.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/TesterFakes.h"
#include "tester/TesterFixture.h"
#include "tester/UploadTesters.h"
#include "tester/quorvex/Quorvex.h"

namespace {

class TorVikProEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        // A scenario folder that failed to load stops the test here, with the simulator's load
        // error as the message, before any job is made.
        ASSERT_TRUE(sim.Ok()) << sim.LoadError();
        std::string error;
        // memory starts as the tests stored in the scenario; a test may still change its fields
        // after SetUp, because it reaches the simulator only when Upload installs it.
        ASSERT_TRUE(LoadTorVikPro(kScenario, memory, error)) << error;
        // These settings reach the identifier alone; the serial driver opens the simulator's
        // device path, which Upload passes to it directly.
        settings.m_strPort = "COM1:";
        settings.m_strBaud = "9600";
        const std::string root = folder.rootKey;
        // An older job of the receiving job's name elsewhere, found first by name.
        decoy = folder.MakeJob("Building", folder.MakeJob("Campus", root));
        building = folder.MakeJob("Building", root);
    }
    void TearDown() override
    {
        // The serial driver is released before the simulator stops; reset on an empty pointer does
        // nothing, so a test that never reached Upload still tears down.
        serial.reset();
        sim.Stop();
    }
    // The upload as the upload command runs the road: identify, the driver the table gives,
    // list, transfer when there is something, "LOCAL" whatever happened. The transcript of
    // the road after the identification is kept.
    int Upload()
    {
        // Installing memory here, just before Start, lets each test change memory after SetUp and
        // still have the simulator answer with the changed contents.
        InstallTorVikPro(sim, memory);
        sim.Start();
        // Only the first device path is the simulator's. The driver is kept in the fixture, not
        // locally, so TearDown can release it before the simulator stops.
        serial = std::make_unique<CSerialDriver>(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""},
                                                 QuickTiming(), HeldSimOpener(sim));
        CQuorvex identifier(theGlobals, &target, serial.get(), &settings,
                            InstrumentContext{&progress, nullptr, nullptr, nullptr});
        CUploadTesters testers(settings, nullptr, nullptr, nullptr);
        testers.SetQuorvex(&identifier);
        TesterIdentity identity;
        // Plain EXPECTs throughout, since a fatal gtest assertion cannot stand in a function
        // returning int; a missing driver is handled by returning 0 just below.
        EXPECT_EQ(testers.IdentifyTester(identity), model::kTorVikPro);
        std::unique_ptr<IUploadDriver> driver = testers.DriverFor(identity);
        EXPECT_NE(driver, nullptr);
        if (!driver) return 0;
        // Everything the simulator logged up to here belongs to the identification; road keeps
        // only what follows, which the first test compares whole.
        const std::size_t identified = sim.Transcript().size();

        // The receiving job is given by key, the same key TransferAll gets below, so the decoy of
        // the same name is never the target.
        folder.doc.Upload().SetUploadJob(building);
        driver->BeginSession();
        // ReadMemory gives the count listed, zero or negative on failure; only a positive count
        // leads to transfers, yet EndSession runs either way.
        int count = driver->ReadMemory(kUploadAll);
        if (count > 0) count = driver->TransferAll({building, "Building"}, kUploadAll);
        driver->EndSession();
        EXPECT_TRUE(folder.doc.Durability().MakeDurable());  // as the upload ends: the tests get their Status
        // Read after EndSession, so it reflects every catalogue line the driver saw.
        unrecognised = driver->UnrecognisedType();
        // "LOCAL" has no answer, so the simulator may still be taking it in when the session
        // ends (a missing LOCAL fails the transcript checks).
        (void)sim.WaitForLastCommand("LOCAL");
        // substr keeps the transcript from the identification's end onward.
        road = sim.Transcript().substr(identified);
        return count;
    }
    // Collects the From field of each test the folder holds under job, in TestsOf's order; an
    // empty list means the job received nothing.
    Strings Froms(const std::string& job)
    {
        Strings out;
        for (const CTestRecord& t : folder.TestsOf(job)) out.push_back(t[rec::TestFrom]);
        return out;
    }

    // A static inline member is ready before any fixture member is built, so sim can load the
    // scenario from it in its own initialiser.
    static inline const std::string kScenario = SourceDir() + "/tests/fixtures/sim/torvik-pro";
    CTesterSim sim{kScenario};
    SimTorVikPro memory;
    DocumentFolder folder;
    FakeUserInterface ui;
    // Installs ui as the user interface for the fixture's life; declared after ui, it is destroyed
    // first, so the installed pointer never outlives the fake.
    ScopedGlobals testerUi{{.userInterface = &ui}};
    SerialSettings settings;
    FakeProgress progress;
    // Stores into folder.doc, so it is declared after folder, which is built first.
    CDocumentUploadTarget target{folder.doc};
    std::unique_ptr<CSerialDriver> serial;
    // building and decoy hold job keys made in SetUp; road is filled by Upload.
    std::string building, decoy, road;
    bool unrecognised = false;
};

TEST_F(TorVikProEndToEnd, SpeaksTheLineProtocolAndStoresEachTestInTheChosenJob)
{
    // The three catalogue entries, A1 to A3, are each transferred once, giving 3.
    ASSERT_EQ(Upload(), 3);
    const std::string identity = "< DRAVONE TORVIK PRO (V2.1, 2003) [TP9]<0d><0a>\n";
    // This twenty-field cable line follows every transfer reply; all three yield the same cable
    // type, so one Cable row results.
    const std::string cable =
        "CAT5E,(12,36,45,78),X,0.69,90.0,20,9.38,10,1000,Channel,24.0,Basic Link,30.1,6.1,85,115,X,X,555,10.0<0d><0a>";
    // The road: the driver's own IDN? and MEMORY? (count 3, tester id TP-0042), CATALOG?, a fresh
    // IDN? before each TRANSFER?, and LOCAL last.
    const std::string expected =
        "> IDN?<0d><0a>\n" + identity + "> MEMORY?<0d><0a>\n< 1024,512,3,TP-0042<0d><0a>\n" +
        "> IDN?<0d><0a>\n" + identity + "> CATALOG?<0d><0a>\n" +
        "< NAME,TYPE,DATE,TIME,STATUS<0d><0a>A1,AUTOTEST,05/08/18,10:15:00,P<0d><0a>"
        "A2,LINEMAP,05/08/18,10:16:30,F<0d><0a>A3,DCRESISTANCE,05/8/19,09:02:10,P<0d><0a>\n"
        // The transfers begin with a fresh identification, whose "MEMORY?" is checked too.
        "> IDN?<0d><0a>\n" + identity + "> IDN?<0d><0a>\n" + identity +
        "> MEMORY?<0d><0a>\n< 1024,512,3,TP-0042<0d><0a>\n" +
        "> IDN?<0d><0a>\n" + identity + "> TRANSFER? \"A1\", AUTOTEST, CABLE<0d><0a>\n" +
        "< PASS<0d><0a>PASS,12345678S,12345678S<0d><0a>PASS,9.8,9.9,10.1,10.0,X,PPPPX<0d><0a>"
        "PASS,91.2,91.0,90.8,91.5,X,PPPPX<0d><0a>PASS,X,X,X,X,15.1,XXXXP<0d><0a>"
        "PASS,(31.3,38.1,44.1),(27.5,39.0,45.0),(45.0,40.2,41.1),(62.8,41.5,38.8),(31.3,37.9,44.1),"
        "(27.5,38.8,45.0),(45.0,39.9,41.1),(62.8,40.1,38.8),(88.1,41.0,36.5),(12.3,42.2,50.6),(74.0,38.5,37.8),"
        "(99.5,39.6,35.3),PPPPPPPPPPPP<0d><0a>"
        "PASS,(100.0,21.0,24.0),(100.0,20.5,24.0),(100.0,21.3,24.0),(100.0,20.9,24.0),X,PPPPX<0d><0a>"
        "PASS,17.1,18.5,19.0,18.2,PPPPX<0d><0a>"
        "UNTESTED<0d><0a>PASS,101,99,100,102,X,PPPPX<0d><0a>PASS,512,515,509,520,11,PPPPP<0d><0a>"
        "PASS,X,X,X,X,X<0d><0a>" + cable + "\n" +
        "> IDN?<0d><0a>\n" + identity + "> TRANSFER? \"A2\", LINEMAP, CABLE<0d><0a>\n" +
        "< FAIL,12365478S,12345678S<0d><0a>" + cable + "\n" +
        "> IDN?<0d><0a>\n" + identity + "> TRANSFER? \"A3\", DCRESISTANCE, CABLE<0d><0a>\n" +
        "< PASS,9.8,9.9,10.1,10.0,X,PPPPX<0d><0a>" + cable + "\n" +
        "> IDN?<0d><0a>\n" + identity + "> LOCAL<0d><0a>\n";
    // Comparing the whole transcript fixes the order of commands and proves no command is sent
    // more often than shown.
    EXPECT_EQ(road, expected);
    // Every listed type here is known to the driver, so the flag stays clear.
    EXPECT_FALSE(unrecognised);
    EXPECT_TRUE(Froms(decoy).empty()) << "the other job of the same name receives nothing";

    // The rows as korvdb reads them from the files.
    const std::vector<DumpedRow> tests = folder.Dump("Tests");
    // One row per transfer, in the order A1, A2, A3, which the loop's index relies on.
    ASSERT_EQ(tests.size(), 3u);
    struct Expected {
        const char* from;
        const char* type;
        const char* tests;
        const char* result;
        const char* date;
        const char* time;
    };
    // A1's Tests field carries a code per reply line with values, while its return-loss line,
    // UNTESTED, adds none; A3's listed date 05/8/19 has a one-digit month yet becomes 20050819.
    const Expected rows[] = {
        {"A1", "AU", "W:R:L:C:N:T:AC:IM:D:V:", "P", "20050818", "10:15:00"},
        {"A2", "W", "W:", "F", "20050818", "10:16:30"},
        {"A3", "R", "R:", "P", "20050819", "09:02:10"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].from);
        const auto& f = tests[i].fields;
        // Every row hangs under building's key, never the decoy's.
        EXPECT_EQ(f.at("Parent"), building);
        EXPECT_EQ(f.at("From"), rows[i].from);
        EXPECT_EQ(f.at("To"), "");
        EXPECT_EQ(f.at("Type"), rows[i].type);
        EXPECT_EQ(f.at("Tests"), rows[i].tests);
        EXPECT_EQ(f.at("Status"), "C");
        EXPECT_EQ(f.at("Result"), rows[i].result);
        EXPECT_EQ(f.at("TestDate"), rows[i].date);
        EXPECT_EQ(f.at("TestTime"), rows[i].time);
        // Both serial numbers carry the tester id from the MEMORY? answer's last field, TP-0042.
        EXPECT_EQ(f.at("NESerialNo"), "TP-0042");
        EXPECT_EQ(f.at("FESerialNo"), "TP-0042");
        EXPECT_EQ(f.at("TesterType"), "L");
        EXPECT_EQ(f.at("ModelNum"), "<528");
        EXPECT_EQ(f.at("Model"), "TORVIK PRO");
        // NVP comes from the cable line's fourth field, 0.69.
        EXPECT_EQ(f.at("NVP0"), "0.69");
        EXPECT_EQ(f.at("NVP3"), "0.69");
        // All three tests share one cable key, the key of the single Cable row checked below.
        EXPECT_EQ(f.at("CableKey"), tests[0].fields.at("CableKey")) << "one cable type for all three";
    }

    const std::vector<DumpedRow> cables = folder.Dump("Cable");
    ASSERT_EQ(cables.size(), 1u);
    // From the cable line: the pair group (12,36,45,78) is stored third, second, first, fourth;
    // "20" becomes "20.0"; field 9, Channel, gives AttenModel C and field 11, Basic Link,
    // NEXTModel B; the frequencies 10 and 1000 fill both the scan and grid pairs.
    const std::map<std::string, std::string> cableRow = {
        {"Name", "CAT5E"},     {"Type", "CAT5E"},     {"SubType", "T"},      {"Standard", "<539>"},
        {"PairA", "4,5"},      {"PairB", "3,6"},      {"PairC", "1,2"},      {"PairD", "7,8"},
        {"OhmsLmt", "9.38"},   {"LoLngthLmt", "0.0"}, {"HiLngthLmt", "90.0"}, {"CapLmt", "20.0"},
        {"ACRLmt", "6.1"},     {"LoImpLmt", "85"},    {"HiImpLmt", "115"},   {"NEXTModel", "B"},
        {"NEXTLmt", "30.1"},   {"AttenModel", "C"},   {"AttenLmt", "24.0"},  {"ScnStrtFrq", "10"},
        {"ScnStpFrq", "1000"}, {"GrdStrtFrq", "10"},  {"GrdStpFrq", "1000"},  {"RLLmt", "10.0"},
        {"DlyLmt", "555"},     {"SkewLimit", "<528>"},
    };
    for (const auto& [name, value] : cableRow) EXPECT_EQ(cables[0].fields.at(name), value) << name;
    // The Cable row's KeyNo is the CableKey each test stores, tying tests to their cable type.
    EXPECT_EQ(cables[0].fields.at("KeyNo"), tests[0].fields.at("CableKey"));

    // NEXT and attenuation come as (frequency,value,limit) groups: each is a swept row with
    // its frequency and limit.
    std::map<std::string, Strings> swept;  // value, frequency, limit of each row by its name
    // Only rows of five columns with "<236>" as the third column name count as swept; each adds
    // "value frequency limit" under its Name label.
    for (const DumpedRow& r : folder.Dump("Results"))
        if (r.fields.at("NoColumns") == "5" && r.fields.at("ColName3") == "<236>")
            swept[r.fields.at("Name")].push_back(r.fields.at("ColData2") + " " + r.fields.at("ColData3") + " " +
                                                 r.fields.at("ColData4"));
    ASSERT_EQ(swept["<1>"].size(), 12u) << "NEXT";
    // The first NEXT group (31.3,38.1,44.1) gives value 38.1, frequency 31.3 and limit 44.1: a
    // group is read frequency first, then value, then limit.
    EXPECT_EQ(swept["<1>"][0], "38.1 31.3 44.1");
    ASSERT_EQ(swept["<5>"].size(), 4u) << "attenuation";
    EXPECT_EQ(swept["<5>"][0], "21.3 100.0 24.0") << "field 3 first: 5, 3, 2, 1, 4, and 5 is X";
}

TEST_F(TorVikProEndToEnd, ReplyRefusedFourTimesIsFetchedAgainAndStored)
{
    // A1's transfer is refused four times; its fifth send is answered well.
    memory.lineThirteenSends = 4;
    ASSERT_EQ(Upload(), 3);
    int sends = 0;
    // Counts the exact A1 command text over the whole session.
    for (const SimCommand& c : sim.Commands()) sends += c.text == "TRANSFER? \"A1\", AUTOTEST, CABLE";
    // Four refused sends plus the good one, within the five a test is allowed.
    EXPECT_EQ(sends, 5);
    // The retries store A1 once, and A2 and A3 follow it normally.
    EXPECT_EQ(Froms(building), (Strings{"A1", "A2", "A3"}));
}

TEST_F(TorVikProEndToEnd, IncompleteCatalogueLineTransfersNothingAndStillEndsTheSession)
{
    // One listed line lacks a field a complete catalogue line needs.
    memory.incompleteCatalogLine = true;
    // A negative count marks the failed listing; Upload still runs EndSession.
    EXPECT_LT(Upload(), 0);
    EXPECT_EQ(road.find("TRANSFER?"), std::string::npos);
    EXPECT_TRUE(road.ends_with("> LOCAL<0d><0a>\n")) << road;
    EXPECT_TRUE(Froms(building).empty());
}

}  // namespace
