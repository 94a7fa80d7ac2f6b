/*
 * Tests CInstrument's identification of a tester against the fixture's simulated tester.
 * ParseIdentification cuts model, id, serial and version out of an identity reply, and for a
 * TORVIK PRO asks MEMORY? over the open line for the id. Identify tries one baud rate and returns
 * the model kind found, retrying unusable replies and writing working line settings back.
 * IdentifyWithSettings does the same from a saved port and baud text. Each parameterised suite
 * names its cases by their name field, and PrintTo prints that name.
 */
#include "tester/Instrument.h"

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "tester/CommCodes.h"
#include "tester/TesterFixture.h"

namespace {

// Each field starts as an "old" text, so expecting one afterwards shows that the call left that
// field unchanged.
struct Identity {
    std::string modelName = "old name";
    std::string testerId = "old id";
    std::string serialNumber = "old serial";
    std::string version = "old version";
};

}  // namespace

class IdentificationTest : public TesterFixture {
protected:
    // StartTester must run first, and tests set up the simulator and settings before calling this;
    // the instrument writes the line settings it finds into this fixture's settings, which the
    // tests then read.
    void StartInstrument()
    {
        StartTester();
        instrument = std::make_unique<CInstrument>(theGlobals, nullptr, 2, driver.get(), &settings);
    }
    int Identify(long baud, Identity& id)
    {
        // The second argument is 0 here; with 1, PortOutsideTheScanOrRefusedGivesNoTester gets 0
        // and no logged error.
        return instrument->Identify(baud, 0, id.modelName, id.testerId, id.serialNumber, id.version);
    }

    SerialSettings settings;
    std::unique_ptr<CInstrument> instrument;
};

// model is the expected return, 0 when the reply is not accepted; the texts are the expected
// fields afterwards.
struct ParseCase {
    const char* name;
    const char* reply;
    int model;
    const char* modelName;
    const char* testerId;
    const char* serialNumber;
    const char* version;
};

void PrintTo(const ParseCase& row, std::ostream* os) { *os << row.name; }

class ParseQuorvexTest : public IdentificationTest, public testing::WithParamInterface<ParseCase> {};

// The QUORVEX forms need no line: the tester answers everything in its reply.
TEST_P(ParseQuorvexTest, CutsTheFieldsByTheirMarkers)
{
    StartInstrument();
    Identity id;
    const ParseCase& c = GetParam();
    EXPECT_EQ(instrument->ParseIdentification(c.reply, id.modelName, id.testerId, id.serialNumber, id.version),
              c.model);
    EXPECT_EQ(id.modelName, c.modelName);
    EXPECT_EQ(id.testerId, c.testerId);
    EXPECT_EQ(id.serialNumber, c.serialNumber);
    EXPECT_EQ(id.version, c.version);
    // Only an accepted reply sets the driver's kind and the instrument's tester id, so these are
    // checked only for a positive model.
    if (c.model > 0) {
        EXPECT_EQ(driver->GetKind(), c.model);
        EXPECT_EQ(instrument->m_strTesterId, c.testerId);
    }
    // Parsing a QUORVEX reply sends nothing, so the simulator has heard no command.
    EXPECT_TRUE(sim.Commands().empty());
}

// From "DRAVONE QX2479 QX-0042 (1.310 B2) [SN12345]\r\n" the model follows the family word, the id
// is the next word, the version runs from after "(" to the end without the line ending, and the
// serial is trimmed from between "[" and "]". "QXJ2426" is reported as "QX2426" and "QX2731E"
// keeps its suffix.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseQuorvexTest,
    testing::Values(
        ParseCase{"QX2479", "DRAVONE QX2479 QX-0042 (1.310 B2) [SN12345]\r\n", 3, "QX2479", "QX-0042", "SN12345",
                  "1.310 B2) [SN12345]"},
        ParseCase{"QX2314", "DRAVONE QX2314  T1 ( 0.9 ) [ 77 ]", 1, "QX2314", "T1", "77", "0.9 ) [ 77 ]"},
        ParseCase{"ModelWithSuffix", "DRAVONE QX2731E LAB-7 (2.100 x) [9]", 4, "QX2731E", "LAB-7", "9",
                  "2.100 x) [9]"},
        ParseCase{"NationalVariant", "DRAVONE QXJ2426 JP-1 (1.400 J) [88]", 2, "QX2426", "JP-1", "88",
                  "1.400 J) [88]"},
        ParseCase{"QX2753", "DRAVONE QX2753 A (3.0) [1]", 5, "QX2753", "A", "1", "3.0) [1]"},
        ParseCase{"SerialWithoutClose", "DRAVONE QX2426 B (1.2) [SN9", 2, "QX2426", "B", "SN9", "1.2) [SN9"},
        ParseCase{"UnknownModelLeavesAll", "DRAVONE QX2999 X (1.0) [2]", 0, "old name", "old id", "old serial",
                  "old version"},
        ParseCase{"NoFamilyEmptiesAllButVersion", "DRAVONE METER (1.0) [2]", 0, "", "", "", "old version"}),
    [](const auto& row) { return std::string(row.param.name); });

struct TorVikCase {
    const char* name;
    const char* memoryReply;
    int model;
    const char* testerId;
};

void PrintTo(const TorVikCase& row, std::ostream* os) { *os << row.name; }

class ParseTorVikTest : public IdentificationTest, public testing::WithParamInterface<TorVikCase> {};

TEST_P(ParseTorVikTest, AsksTheTesterForItsId)
{
    // Here the id comes from the tester, so the port is opened and given its data format before
    // parsing.
    sim.m_identity = "DRAVONE TORVIK PRO (V2.1, 2003) [TP9]";
    sim.m_replies["MEMORY?"] = GetParam().memoryReply;
    StartInstrument();
    ASSERT_EQ(driver->OpenPort(0), 0);
    ASSERT_EQ(driver->SetDataFormat(19200, 'N', 8, 1), 0);
    Identity id;
    EXPECT_EQ(instrument->ParseIdentification(sim.m_identity, id.modelName, id.testerId, id.serialNumber,
                                              id.version),
              GetParam().model);
    EXPECT_EQ(id.modelName, "TORVIK PRO");
    EXPECT_EQ(id.version, "V2.1, 2003) [TP9]");
    EXPECT_EQ(id.serialNumber, "TP9");
    EXPECT_EQ(id.testerId, GetParam().testerId);
    EXPECT_EQ(driver->GetKind(), model::kTorVikPro);
    EXPECT_EQ(CommandTexts(), (std::vector<std::string>{"IDN?", "MEMORY?"}));
}

// The id is the trimmed text after the last comma: "512,100, TP-77 " gives "TP-77". A reply whose
// only comma leads, or that has none, gives 0 and leaves the id as it was.
INSTANTIATE_TEST_SUITE_P(MemoryReplies, ParseTorVikTest,
                         testing::Values(TorVikCase{"LastComma", "512,100, TP-77 \r\n", 5, "TP-77"},
                                         TorVikCase{"OnlyLeadingComma", ",TP-77\r\n", 0, "old id"},
                                         TorVikCase{"NoComma", "TP-77\r\n", 0, "old id"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(IdentificationTest, FailedIdQueryReturnsItsMessageId)
{
    StartInstrument();  // the port stays closed, as for an imported record file's line
    Identity id;
    int r = instrument->ParseIdentification("DRAVONE TORVIK PRO (V2) [1]", id.modelName, id.testerId,
                                            id.serialNumber, id.version);
    // With the line closed the id query fails, and the call returns the first communication
    // message id instead of a model. That id is greater than model::kTorVikPro, and one error
    // naming Instrument 421 is logged.
    EXPECT_EQ(r, static_cast<int>(ids::kCommFirst));
    EXPECT_GT(r, model::kTorVikPro);
    ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), 1u);
    EXPECT_NE(theGlobals.m_ErrorList.Entries().front().GetText().find("Instrument 421"), std::string::npos);
    EXPECT_EQ(id.testerId, "old id");
}

// The tester search walks the baud rates; a tester that answers only at 19200 baud with
// hardware handshake is found there, and the working settings go back to the application.
TEST_F(IdentificationTest, SearchFindsTheTesterAtItsBaudAndHandshake)
{
    sim.m_line.handshake = 1;
    StartInstrument();
    int found = 0;
    long foundBaud = 0;
    Identity id;
    // The loop searches as the application does: the driver's baud rates in order, stopping at the
    // first positive model.
    for (long baud : driver->m_BaudRates) {
        found = Identify(baud, id);
        if (found > 0) {
            foundBaud = baud;
            break;
        }
    }
    EXPECT_EQ(found, model::kQX2479);
    EXPECT_EQ(foundBaud, 19200);
    EXPECT_EQ(id.modelName, "QX2479");
    EXPECT_EQ(id.testerId, "QX-0042");
    EXPECT_EQ(id.serialNumber, "SN12345");
    EXPECT_EQ(id.version, "1.310 B2) [SN12345]");
    // The working handshake (1 in and out), 8 data bits and no parity are written back into the
    // settings.
    EXPECT_EQ(settings.m_nModeIn, 1);
    EXPECT_EQ(settings.m_nModeOut, 1);
    EXPECT_EQ(settings.m_nDataBits, 8);
    EXPECT_EQ(settings.m_cParity, 'N');
    EXPECT_TRUE(driver->IsOpen());
    // Two handshakes at 9600 and 14400 went unheard, then (0,0) and (1,1) at 19200.
    std::vector<SimCommand> heard = sim.Commands();
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_TRUE(heard.back().answered);
}

struct ModelCase {
    const char* name;
    const char* identity;
    int model;
    const char* modelName;
    const char* testerId;
};
void PrintTo(const ModelCase& row, std::ostream* os) { *os << row.name; }

class IdentifyModelTest : public IdentificationTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(IdentifyModelTest, IdentifiesFamilyAndModelOverTheLine)
{
    // Only the TORVIK PRO takes its id from this reply, so its case expects "TP-5" while the
    // others keep the id from the identity line.
    sim.m_identity = GetParam().identity;
    sim.m_replies["MEMORY?"] = "1024,77,TP-5\r\n";
    StartInstrument();
    Identity id;
    EXPECT_EQ(Identify(19200, id), GetParam().model);
    EXPECT_EQ(id.modelName, GetParam().modelName);
    EXPECT_EQ(id.testerId, GetParam().testerId);
    EXPECT_EQ(driver->GetKind(), GetParam().model);
}

// "QXJ2731" is reported as QX2731 with kind kQX2731, and QX2753 keeps its name but gives the
// kTorVikPro kind.
INSTANTIATE_TEST_SUITE_P(
    Models, IdentifyModelTest,
    testing::Values(ModelCase{"QX2314", "DRAVONE QX2314 A1 (0.900 x) [1]", model::kQX2314, "QX2314", "A1"},
                    ModelCase{"QX2426", "DRAVONE QX2426 A2 (1.300 x) [2]", model::kQX2426, "QX2426", "A2"},
                    ModelCase{"QX2479", "DRAVONE QX2479 A3 (1.310 x) [3]", model::kQX2479, "QX2479", "A3"},
                    ModelCase{"QX2731", "DRAVONE QX2731 A4 (2.100 x) [4]", model::kQX2731, "QX2731", "A4"},
                    ModelCase{"QX2753", "DRAVONE QX2753 A5 (3.000 x) [5]", model::kTorVikPro, "QX2753", "A5"},
                    ModelCase{"QXJ2731", "DRAVONE QXJ2731 J4 (2.100 j) [6]", model::kQX2731, "QX2731", "J4"},
                    ModelCase{"TorVikPro", "DRAVONE TORVIK PRO (V2.1, 2003) [7]", model::kTorVikPro, "TORVIK PRO",
                              "TP-5"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(IdentificationTest, UnusableRepliesAreRetriedFourTimes)
{
    // Noise and a reply naming no known model both count as unusable and are asked again; QX2479
    // is still returned after five commands on the line.
    sim.AddFault({SimFault::Kind::ErrorReply, "IDN?", 2, 0, 0, 0, "noise\r\n"});
    sim.AddFault({SimFault::Kind::ErrorReply, "IDN?", 2, 0, 0, 0, "DRAVONE UNKNOWN (1)\r\n"});
    StartInstrument();
    Identity id;
    EXPECT_EQ(Identify(19200, id), model::kQX2479);
    EXPECT_EQ(sim.Commands().size(), 5u);
}

TEST_F(IdentificationTest, FiveUnusableRepliesGiveNoTester)
{
    // Every reply names an unknown model, so after five commands the result is kNone and m_nModeIn
    // is still 0.
    sim.m_identity = "DRAVONE QX2999 X (1) [2]";
    StartInstrument();
    Identity id;
    EXPECT_EQ(Identify(19200, id), model::kNone);
    EXPECT_EQ(sim.Commands().size(), 5u);
    EXPECT_EQ(settings.m_nModeIn, 0);
}

// Silence at every handshake ends an identification; the next one, as the search or the
// user's retry makes it, finds the tester once it answers.
TEST_F(IdentificationTest, SilentTesterIsFoundByTheNextAttempt)
{
    // The first identification meets silence and gives kNone; the second call at the same baud
    // finds the tester.
    sim.AddFault({SimFault::Kind::Silence, "IDN?", 1, 0, 0, 0, {}});
    StartInstrument();
    Identity id;
    EXPECT_EQ(Identify(19200, id), model::kNone);
    EXPECT_EQ(Identify(19200, id), model::kQX2479);
}

TEST_F(IdentificationTest, PortOutsideTheScanOrRefusedGivesNoTester)
{
    StartInstrument();
    Identity id;
    // This call returns 0 without logging anything.
    EXPECT_EQ(instrument->Identify(19200, 1, id.modelName, id.testerId, id.serialNumber, id.version), 0);
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
    // Another program holds COM1: the open fails and is logged.
    CSerialDriver holder(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""}, QuickTiming());
    ASSERT_EQ(holder.OpenPort(0), 0);
    EXPECT_EQ(Identify(19200, id), 0);
    ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), 1u);
    EXPECT_NE(theGlobals.m_ErrorList.Entries().front().GetText().find("Instrument 296"), std::string::npos);
    EXPECT_TRUE(sim.Commands().empty());
}

struct SettingsCase {
    const char* name;
    const char* port;
    const char* baud;
    int model;
};

void PrintTo(const SettingsCase& row, std::ostream* os) { *os << row.name; }

class IdentifyWithSettingsTest : public IdentificationTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(IdentifyWithSettingsTest, UsesTheSavedPortAndBaud)
{
    settings.m_strPort = GetParam().port;
    settings.m_strBaud = GetParam().baud;
    StartInstrument();
    Identity id;
    EXPECT_EQ(instrument->IdentifyWithSettings(id.modelName, id.testerId, id.serialNumber, id.version),
              GetParam().model);
    // The open state is checked only for failures on ports other than "COM1:"; the wrong-baud case
    // on "COM1:" is not checked.
    if (GetParam().model == 0 && std::string(GetParam().port) != "COM1:") {
        EXPECT_FALSE(driver->IsOpen());
    }
}

// Only "COM1:" at "19200" finds the tester; an empty port, a non-COM text, "COM2:" or 57600 baud
// give 0.
INSTANTIATE_TEST_SUITE_P(Texts, IdentifyWithSettingsTest,
                         testing::Values(SettingsCase{"Com1", "COM1:", "19200", model::kQX2479},
                                         SettingsCase{"EmptyPort", "", "19200", 0},
                                         SettingsCase{"NotAPort", "LPTX:", "19200", 0},
                                         SettingsCase{"Com2Missing", "COM2:", "19200", 0},
                                         SettingsCase{"WrongBaud", "COM1:", "57600", 0}),
                         [](const auto& row) { return std::string(row.param.name); });
