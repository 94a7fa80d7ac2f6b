// The application's tester commands over simulated testers and modems on pseudo-terminals:
// the search over ports and rates, the identification and modem test of the port dialog, the
// memory commands, the port dialog's entries and its choice written to the settings, and what
// the user is told when a port would not open or nobody answered on it.
#include "tester/TesterCommands.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/SerialSettings.h"
#include "database/ProgramGlobals.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "sim/HeldSimLine.h"
#include "sim/QuorvexTextSim.h"
#include "sim/TesterSim.h"
#include "support/FakeDocumentSeams.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "tester/NoAccess.h"
#include "tester/TesterFakes.h"
#include "tester/TesterFixture.h"
#include "tester/quorvex/Quorvex.h"

namespace {

constexpr const char* kNoSuchPort = "/dev/korv-no-such-port";

SimFault FaultOn(SimFault::Kind kind, const std::string& command)
{
    SimFault fault;
    fault.kind = kind;
    fault.command = command;
    return fault;
}

class TesterCommandsTest : public testing::Test {
protected:
    TesterCommandsTest()
    {
        strings.texts[ids::kFindTesterAttempt] = "COM%1: %2";
        strings.texts[ids::kPortRefusedMissing] = "missing %1";
        strings.texts[ids::kPortRefusedBusy] = "busy %1";
        strings.texts[ids::kPortRefusedNotSerial] = "not serial %1";
        strings.texts[ids::kPortRefusedPermissionGroup] = "no permission %1, join %2";
        strings.texts[ids::kNoTesterOnPort] = "nobody on %1 (%2) at %3";
        strings.texts[ids::kIdentifyHungUp] = "hung up on %1 (%2) at %3";
        strings.texts[ids::kCauseSentence] = "%1.";
        strings.texts[ids::kPortRefusedOther] = "other %1: %2";
        strings.texts[ids::kPortsThereNow] = "there now:\n%1";
        sim.m_identity = kQuorvexIdentity;
        sim.m_line = {19200, 0, 8, 'N', 1};
        InstallQuorvexText(sim, {});  // answers "ERASE" and "PACK" with "Done"
        settings.m_strBaud = "19200";
        settings.m_strPort = "COM1:";
    }
    ~TesterCommandsTest() override
    {
        commands.reset();
        instrument.reset();
        serial.reset();
        sim.Stop();
    }
    // The application's serial driver over `paths` and the system's `devices`, its tester
    // object and the commands.
    void Make(const SerialDevicePaths& paths)
    {
        serial = std::make_unique<CSerialDriver>(theGlobals, paths, timing, HeldSimOpener(sim),
                                                 [this] { return devices; });
        instrument = std::make_unique<CQuorvex>(theGlobals, nullptr, serial.get(), &settings);
        commands = std::make_unique<CTesterCommands>(theGlobals, *serial, *instrument, settings, profile, windows,
                                                     [this] {
                                                         heardAtSync.push_back(Heard());
                                                         return syncResult;
                                                     });
    }
    // The simulator on COM1; COM2 names no device.
    void MakeOnCom1()
    {
        ASSERT_TRUE(sim.Ok());
        sim.Start();
        Make({sim.DevicePath(), kNoSuchPort, "", ""});
    }
    Strings Heard() const
    {
        Strings out;
        for (const SimCommand& c : sim.Commands()) out.push_back(c.text);
        return out;
    }
    Strings Shown() const
    {
        Strings out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }

    TempFolder logs;
    std::vector<SerialDeviceInfo> devices;  // what the system lists
    FakeStringSource strings;
    FakeUserInterface ui;
    ScopedGlobals globals{{.logFolder = logs.Path() + "/", .strings = &strings, .userInterface = &ui}};
    FakeTesterWindows windows;
    FakeProfileWriter profile;
    SerialSettings settings;
    SerialTiming timing = QuickTiming();
    CTesterSim sim;
    std::unique_ptr<CSerialDriver> serial;
    std::unique_ptr<CQuorvex> instrument;
    std::unique_ptr<CTesterCommands> commands;
    // What the tester had heard at each sync of the stored files, and what the sync answers.
    std::vector<Strings> heardAtSync;
    Status syncResult;
};

// ---- Find Tester -------------------------------------------------------------------------

class FindTesterTest : public TesterCommandsTest {
protected:
    // COM1 a line where nothing answers, COM2 the tester, answering at 19200 only.
    void MakeTwoPorts()
    {
        ASSERT_TRUE(sim.Ok() && silent.Ok());
        timing.firstByteMs = 250;  // each silent try costs two of these
        sim.Start();
        Make({silent.SlavePath(), sim.DevicePath(), "", ""});
    }
    PtyPair silent;
};

TEST_F(FindTesterTest, TriesEachPortFromTheFastestRateAndStopsAtTheTester)
{
    MakeTwoPorts();
    commands->OnFindTester();

    EXPECT_EQ(windows.sharedCaptions, std::vector<StringId>{ids::kFindTesterTitle});
    EXPECT_EQ(windows.shared.range, (std::pair<long long, long long>{0, 12}));
    EXPECT_EQ(windows.shared.step, 1);
    EXPECT_EQ(windows.shared.messages,
              (Strings{"COM1: 57600", "COM1: 38400", "COM1: 28800", "COM1: 19200", "COM1: 14400", "COM1: 9600",
                       "COM2: 57600", "COM2: 38400", "COM2: 28800", "COM2: 19200"}));
    EXPECT_EQ(windows.shared.steps, 10);
    EXPECT_FALSE(windows.sharedUp);

    EXPECT_EQ(settings.m_strPort, "COM2:");
    EXPECT_EQ(settings.m_strBaud, "19200");
    ASSERT_EQ(windows.testerIds.size(), 1u);
    const TesterIdTexts& shown = windows.testerIds[0];
    EXPECT_EQ((Strings{shown.modelName, shown.testerId, shown.serialNumber, shown.port, shown.baud}),
              (Strings{"QX2479", "QX-0042", "SN12345", "COM2:", "19200"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FindTesterTest, CancelStopsAfterTheAttemptRunning)
{
    MakeTwoPorts();
    windows.shared.cancelAtStep = 2;  // pressed during the second attempt
    commands->OnFindTester();

    EXPECT_EQ(windows.shared.messages, (Strings{"COM1: 57600", "COM1: 38400"}));
    EXPECT_TRUE(sim.Commands().empty()) << "COM2 was never tried";
    EXPECT_TRUE(windows.testerIds.empty());
    EXPECT_EQ(Shown(), Strings{"<225>"});
    EXPECT_EQ(settings.m_strPort, "COM1:");
    EXPECT_FALSE(windows.sharedUp);
}

// A port that would not open is tried once, not at every rate, and the box says why.
TEST_F(FindTesterTest, APortThatWouldNotOpenIsNamedInTheNotFoundBox)
{
    MakeTwoPorts();
    Result<SerialPort> holder = SerialPort::Open(sim.DevicePath());
    ASSERT_TRUE(holder.ok());
    commands->OnFindTester();

    EXPECT_EQ(windows.shared.messages.size(), 6u + 1u) << "COM1 at every rate, COM2 once";
    EXPECT_EQ(Shown(), Strings{"<225>\n\nbusy " + sim.DevicePath()});
    EXPECT_TRUE(sim.Commands().empty());
}

// A tester that hangs up when asked who it is is not tried at the other rates, and the box
// says it hung up rather than that nothing answered.
TEST_F(FindTesterTest, ATesterThatHangsUpIsNamedInTheNotFoundBox)
{
    sim.AddFault(FaultOn(SimFault::Kind::HangUp, "IDN?"));
    MakeTwoPorts();
    commands->OnFindTester();

    EXPECT_EQ(windows.shared.messages.size(), 6u + 4u) << "COM1 at every rate, COM2 down to 19200";
    EXPECT_EQ(Shown(), Strings{"<225>\n\nhung up on COM2: (" + sim.DevicePath() + ") at 19200"});
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

TEST_F(FindTesterTest, WithoutAnyPortTheNotFoundBoxComesAtOnce)
{
    Make({kNoSuchPort, kNoSuchPort, "", ""});
    commands->OnFindTester();
    EXPECT_EQ(windows.shared.range, (std::pair<long long, long long>{0, 0}));
    EXPECT_TRUE(windows.shared.messages.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<225>");
    EXPECT_EQ(ui.messages[0].caption, "<226>") << "titled by the command";
    EXPECT_EQ(ui.messages[0].flags, mb::kOk);
}

// ---- Identify button ---------------------------------------------------------------------

struct IdentifyCase {
    const char* name;
    long testerBaud;
    const char* baud;
    const char* port;
    bool found;
    const char* shown;  // the not-found box; "@" stands for the simulator's device
    bool hangsUp = false;  // the tester hangs up when asked who it is
};
std::string WithDevice(std::string text, const std::string& device)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + device.size()))
        text.replace(at, 1, device);
    return text;
}
void PrintTo(const IdentifyCase& row, std::ostream* os) { *os << row.name; }

class ShowTesterIdTest : public TesterCommandsTest, public testing::WithParamInterface<IdentifyCase> {};

TEST_P(ShowTesterIdTest, ShowsTheIdentityOrTheNotFoundBox)
{
    const IdentifyCase& row = GetParam();
    sim.m_line.baud = row.testerBaud;
    if (row.hangsUp) sim.AddFault(FaultOn(SimFault::Kind::HangUp, "IDN?"));
    MakeOnCom1();
    commands->ShowTesterId(row.baud, row.port);

    if (row.found) {
        ASSERT_EQ(windows.testerIds.size(), 1u);
        EXPECT_EQ(windows.testerIds[0].serialNumber, "SN12345");
        EXPECT_EQ(windows.testerIds[0].port, row.port);  // the texts it was given, as given
        EXPECT_EQ(windows.testerIds[0].baud, row.baud);
        EXPECT_EQ(windows.waitWhenShown, std::vector<int>{0}) << "the wait ends before the dialog";
        EXPECT_TRUE(ui.messages.empty());
    } else {
        EXPECT_TRUE(windows.testerIds.empty());
        EXPECT_EQ(Shown(), Strings{WithDevice(row.shown, sim.DevicePath())});
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "<31920>") << "titled by the command";
        EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "what the identification met is logged, not left";
        if (row.hangsUp) {
            const std::string log = ReadFileText(logs.Path() + "/korv.err");
            EXPECT_NE(log.find("\t" + std::to_string(ids::kCommFirst + 16) + "\t"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(windows.waitCursors, 1);
    EXPECT_EQ(windows.waitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShowTesterIdTest,
                         testing::Values(IdentifyCase{"SavedTexts", 19200, "19200", "COM1:", true, ""},
                                         IdentifyCase{"EmptyTextsAreThePortThereAt57600", 57600, "", "", true, ""},
                                         IdentifyCase{"AnotherRateNamesTheDeviceAndRate", 19200, "57600", "COM1:",
                                                      false, "nobody on COM1: (@) at 57600"},
                                         IdentifyCase{"NotAPortText", 19200, "19200", "LPT1:", false, "<225>"},
                                         IdentifyCase{"PortNotFoundNamesThePortsThere", 19200, "19200", "COM2:",
                                                      false, "missing /dev/korv-no-such-port\n\nthere now:\nCOM1: @"},
                                         // Once told as nobody answering.
                                         IdentifyCase{"HangUpIsToldAsOne", 19200, "19200", "COM1:", false,
                                                      "hung up on COM1: (@) at 19200", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Modem test --------------------------------------------------------------------------

struct ModemCase {
    const char* name;
    bool modem;           // the simulator plays a modem (silent to "IDN?")
    const char* atReply;  // its reply to "AT" instead of the built-in one; null: built-in
    bool silent;          // it does not answer "AT"
    const char* port;
    std::optional<bool> found;  // nullopt: the port would not open, and a box said why
};
void PrintTo(const ModemCase& row, std::ostream* os) { *os << row.name; }

class ModemTest : public TesterCommandsTest, public testing::WithParamInterface<ModemCase> {};

TEST_P(ModemTest, FoundOnlyWhenTheReplyHoldsAResultCode)
{
    const ModemCase& row = GetParam();
    sim.m_modem = row.modem;
    if (row.atReply) sim.m_replies["AT"] = row.atReply;
    if (row.silent) sim.AddFault(FaultOn(SimFault::Kind::Silence, "AT"));
    MakeOnCom1();
    EXPECT_EQ(commands->TestModem("19200", row.port), row.found);
    EXPECT_EQ(Shown(), row.found ? Strings{}
                                 : Strings{"missing /dev/korv-no-such-port\n\nthere now:\nCOM1: " + sim.DevicePath()});
    if (!row.found) {
        EXPECT_EQ(ui.messages.at(0).caption, "<31921>") << "titled by the command";
    }

    const Strings heard = Heard();
    // The modem test alone sends without asking "IDN?" first.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "IDN?"), 0);
    const bool reached = std::string(row.port) == "COM1:";
    EXPECT_EQ(heard, reached ? Strings{"AT"} : Strings{});
    EXPECT_EQ(windows.waitCursors, 1);
    EXPECT_EQ(windows.waitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ModemTest,
    testing::Values(ModemCase{"ModemAnswersOk", true, nullptr, false, "COM1:", true},
                    ModemCase{"NumericResultZero", true, "0\r", false, "COM1:", true},
                    ModemCase{"NoReply", true, nullptr, true, "COM1:", false},
                    ModemCase{"TesterIsNoModem", false, nullptr, false, "COM1:", false},
                    ModemCase{"EmptyPortTextNamesNoPort", true, nullptr, false, "", false},
                    ModemCase{"PortNotFoundIsTold", true, nullptr, false, "COM2:", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// An identification that found nothing leaves the line at the last handshake it tried.
TEST_F(TesterCommandsTest, ModemIsFoundAfterAnIdentifyThatFoundNothing)
{
    sim.m_modem = true;
    MakeOnCom1();
    commands->ShowTesterId("19200", "COM1:");
    EXPECT_EQ(Shown(), Strings{"nobody on COM1: (" + sim.DevicePath() + ") at 19200"});
    EXPECT_EQ(commands->TestModem("19200", "COM1:"), true);
}

// ---- Memory commands ---------------------------------------------------------------------

enum class Tester { Quorvex, TorVikPro, WrongRate };

struct MemoryCase {
    const char* name;
    bool erase;
    int answer;          // to the erase question
    Tester tester;
    bool hangUp;         // the tester hangs up instead of answering the command
    const char* sent;    // the memory command the tester must hear; null: none
    Strings shown;       // message boxes, in order; "@" stands for the simulator's device
};
void PrintTo(const MemoryCase& row, std::ostream* os) { *os << row.name; }

class MemoryCommandTest : public TesterCommandsTest, public testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryCommandTest, SendsOnlyToAQuorvexAndReportsWhatFailed)
{
    const MemoryCase& row = GetParam();
    if (row.tester == Tester::TorVikPro) {
        sim.m_identity = "DRAVONE TORVIK PRO (2.01, B) [TP-9]";
        sim.m_replies["MEMORY?"] = "120,30,TP-77\r";
    }
    if (row.tester == Tester::WrongRate) settings.m_strBaud = "57600";
    if (row.hangUp) sim.AddFault(FaultOn(SimFault::Kind::HangUp, row.sent));
    ui.answers = {row.answer};
    MakeOnCom1();
    commands->TesterMemoryCommand(row.erase);

    const Strings heard = Heard();
    for (const char* command : {"ERASE", "PACK"}) {
        auto at = std::find(heard.begin(), heard.end(), command);
        if (row.sent && std::string(row.sent) == command) {
            ASSERT_NE(at, heard.end()) << command;
            EXPECT_EQ(*std::prev(at), "IDN?") << "the identity check comes first";
        } else {
            EXPECT_EQ(at, heard.end()) << command;
        }
    }
    Strings shown = row.shown;
    for (std::string& text : shown)
        if (std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, sim.DevicePath());
    EXPECT_EQ(Shown(), shown);
    if (row.tester != Tester::Quorvex) {
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().caption, row.erase ? "<557>" : "<558>") << "the not-found box names the command";
    }
    if (row.erase) {
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0].caption, "<557>");
        EXPECT_EQ(ui.messages[0].flags, mb::kOkCancel);
    }
    EXPECT_TRUE(ui.lists.empty()) << "no list of the error list's entries";
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "a report empties the list into the log";
    if (row.sent) {
        EXPECT_EQ(windows.ownCaptions, std::vector<StringId>{row.erase ? ids::kEraseTesterTitle : ids::kPackTesterTitle});
        EXPECT_EQ(windows.own.range, (std::pair<long long, long long>{0, 2}));
        EXPECT_EQ(windows.own.steps, 2);
    }
    EXPECT_EQ(windows.waitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MemoryCommandTest,
    testing::Values(
        MemoryCase{"EraseConfirmedCompletesSilently", true, mb::kIdOk, Tester::Quorvex, false, "ERASE", {"<561>"}},
        MemoryCase{"EraseCancelledSendsNothing", true, mb::kIdCancel, Tester::Quorvex, false, nullptr, {"<561>"}},
        MemoryCase{"PackCompletesSilently", false, mb::kIdOk, Tester::Quorvex, false, "PACK", {}},
        // What failed, and why in words: the tester hung up.
        MemoryCase{"EraseFailureIsReported", true, mb::kIdOk, Tester::Quorvex, true, "ERASE", {"<561>", "<559>\n\n<20716>."}},
        MemoryCase{"PackFailureIsReported", false, mb::kIdOk, Tester::Quorvex, true, "PACK", {"<560>\n\n<20716>."}},
        MemoryCase{"EraseOnTorVikProIsNotFoundAfterTheQuestion", true, mb::kIdOk, Tester::TorVikPro, false, nullptr,
                   {"<561>", "<225>"}},
        MemoryCase{"PackWithoutTesterIsNotFound", false, mb::kIdOk, Tester::WrongRate, false, nullptr,
                   {"nobody on COM1: (@) at 57600"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The tester's memory holds the only other copy of the tests uploaded: it goes only once they
// are synced to the disk, and stays when the sync fails.
TEST_F(TesterCommandsTest, EraseFollowsTheSyncOfTheStoredTests)
{
    ui.answers = {mb::kIdOk};
    MakeOnCom1();
    commands->OnTesterErase();
    ASSERT_EQ(heardAtSync.size(), 1u);
    EXPECT_EQ(std::count(heardAtSync[0].begin(), heardAtSync[0].end(), "ERASE"), 0) << "erased before the sync";
    const Strings heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "ERASE"), 1);
    EXPECT_TRUE(ui.lists.empty());
}

TEST_F(TesterCommandsTest, EraseAfterAFailedSyncIsNotSentAndTheFailureIsReported)
{
    syncResult = Status::Io("sync /db/Results.dbf: Input/output error");
    ui.answers = {mb::kIdOk};
    MakeOnCom1();
    commands->OnTesterErase();
    EXPECT_TRUE(sim.Commands().empty()) << "not even identified";
    ASSERT_EQ(ui.lists.size(), 1u);
    ASSERT_FALSE(ui.lists[0].second.empty());
    EXPECT_EQ(ui.lists[0].second[0].rfind("<401>", 0), 0u) << ui.lists[0].second[0];
    EXPECT_NE(ui.lists[0].second[0].find("Results.dbf"), std::string::npos) << ui.lists[0].second[0];
    EXPECT_EQ(ui.beeps, std::vector<unsigned>{mb::kIconStop});
}

TEST_F(TesterCommandsTest, MemoryCommandWithoutItsWindowSendsNothing)
{
    windows.failOwnProgress = true;
    MakeOnCom1();
    commands->OnTesterPack();
    EXPECT_TRUE(sim.Commands().empty());
    ASSERT_EQ(ui.lists.size(), 1u);
    EXPECT_EQ(ui.lists[0].second[0].rfind("<251>", 0), 0u);
    EXPECT_EQ(windows.waitDepth, 0);
}

// ---- Serial Port -------------------------------------------------------------------------

TEST_F(TesterCommandsTest, PortDialogShowsTheDriversListsAndItsButtonsRunTheCommands)
{
    MakeOnCom1();
    settings.m_strBaud = "9600";
    windows.onPortDialog = [this](const PortDialogRequest& request) {
        ASSERT_EQ(request.ports.size(), 1u);
        EXPECT_EQ(request.ports[0].port, 0);
        EXPECT_EQ(request.ports[0].device, sim.DevicePath());
        EXPECT_EQ(request.baudRates, (std::vector<long>{9600, 14400, 19200, 28800, 38400, 57600}));
        EXPECT_EQ(request.initial.baud, "9600");
        EXPECT_EQ(request.initial.port, "COM1:");
        request.identify({"19200", "COM1:"});
        EXPECT_EQ(request.modemTest({"19200", "COM1:"}), false) << "a tester is no modem";
    };
    windows.portAnswer = PortChoice{" 38400 ", " COM2: "};
    commands->OnSerialPort();

    ASSERT_EQ(windows.testerIds.size(), 1u);
    EXPECT_EQ(windows.testerIds[0].modelName, "QX2479");
    EXPECT_EQ(settings.m_strBaud, "38400");
    EXPECT_EQ(settings.m_strPort, "COM2:");
    EXPECT_EQ(profile.values["SerialPort"]["Baud"], "38400");
    EXPECT_EQ(profile.values["SerialPort"]["Port"], "COM2:");
    EXPECT_EQ(profile.values["SerialPort"]["COM2"], kNoSuchPort) << "the device behind the text is kept with it";
}

TEST_F(TesterCommandsTest, PortDialogCancelledChangesNothing)
{
    Make({"", "", "", ""});
    commands->OnSerialPort();
    ASSERT_EQ(windows.portDialogs.size(), 1u);
    ASSERT_EQ(windows.portDialogs[0].ports.size(), 1u);
    EXPECT_EQ(windows.portDialogs[0].ports[0].state, PortState::Missing) << "the saved port";
    EXPECT_EQ(settings.m_strBaud, "19200");
    EXPECT_EQ(settings.m_strPort, "COM1:");
    EXPECT_EQ(profile.writes, 0);
}

using Entry = std::tuple<int, std::string, std::string, PortState>;
std::vector<Entry> Entries(const PortDialogRequest& request)
{
    std::vector<Entry> out;
    for (const PortEntry& e : request.ports) out.emplace_back(e.port, e.device, e.adapter, e.state);
    return out;
}
constexpr PortState kPresent = PortState::Present;

// The dialog lists the devices there at each opening, each under its COM text; the saved port
// whose device is gone is shown missing, not replaced by another; OK keeps the chosen device
// with its text.
TEST_F(TesterCommandsTest, PortDialogListsTheDevicesThereNowAndKeepsTheChosenDevice)
{
    PtyPair builtIn, adapter;
    ASSERT_TRUE(builtIn.Ok() && adapter.Ok());
    devices = {{builtIn.SlavePath(), "", ""}};
    settings.m_strPort = "COM5:";
    Make({kNoSuchPort, "", "", "", "/dev/korv-unplugged"});
    commands->OnSerialPort();
    devices.push_back({adapter.SlavePath(), "FTDI", "FT232R USB UART"});  // plugged in meanwhile
    windows.portAnswer = PortChoice{"9600", "COM3:"};
    commands->OnSerialPort();

    ASSERT_EQ(windows.portDialogs.size(), 2u);
    EXPECT_EQ(Entries(windows.portDialogs[0]),
              (std::vector<Entry>{{1, builtIn.SlavePath(), "", kPresent}, {4, "/dev/korv-unplugged", "", PortState::Missing}}));
    EXPECT_EQ(Entries(windows.portDialogs[1]),
              (std::vector<Entry>{{1, builtIn.SlavePath(), "", kPresent},
                                  {2, adapter.SlavePath(), "FTDI FT232R USB UART", kPresent},
                                  {4, "/dev/korv-unplugged", "", PortState::Missing}}));
    EXPECT_EQ(windows.portDialogs[1].initial.port, "COM5:");
    EXPECT_EQ(settings.m_strPort, "COM3:");
    EXPECT_EQ(profile.values["SerialPort"]["Port"], "COM3:");
    EXPECT_EQ(profile.values["SerialPort"]["COM3"], adapter.SlavePath());
}

// With no port chosen, each command looks at what is there when it runs: nothing at first,
// then the built-in port before the adapter plugged in beside it. Cancel saves nothing.
TEST_F(TesterCommandsTest, WithNoPortChosenEachCommandLooksAtWhatIsThereNow)
{
    settings.m_strPort = "";
    Make({kNoSuchPort, "", "", ""});
    commands->ShowTesterId("19200", "");
    EXPECT_EQ(Shown(), Strings{"<31991>"});

    PtyPair builtIn, adapter;
    ASSERT_TRUE(builtIn.Ok() && adapter.Ok());
    devices = {{builtIn.SlavePath(), "", ""}, {adapter.SlavePath(), "FTDI", "FT232R USB UART"}};
    commands->OnSerialPort();
    ASSERT_EQ(windows.portDialogs.size(), 1u);
    EXPECT_EQ(windows.portDialogs[0].initial.port, "COM2:");
    EXPECT_EQ(settings.m_strPort, "");
    EXPECT_EQ(profile.writes, 0);
}

// The saved port that is not among the ports: missing only when nothing is there (a port the
// kernel keeps without a UART counts as nothing), else no serial device; a folder is never
// listed as a port. Identify on it names the ports that are there.
enum class Saved { Nothing, Placeholder, File, Folder, NotATerminal };
struct SavedCase {
    const char* name;
    Saved saved;
    PortState shown;
    const char* refused;  // the start of the refusal; the device follows
};
void PrintTo(const SavedCase& row, std::ostream* os) { *os << row.name; }

class SavedPortTest : public TesterCommandsTest, public testing::WithParamInterface<SavedCase> {};

TEST_P(SavedPortTest, IsShownAsWhatIsThereAndIdentifyNamesThePortsThere)
{
    const SavedCase& row = GetParam();
    TempFolder folder;
    PtyPair adapter, placeholder;
    ASSERT_TRUE(adapter.Ok() && placeholder.Ok());
    std::string device;
    switch (row.saved) {
    case Saved::Nothing: device = kNoSuchPort; break;
    case Saved::Placeholder: device = placeholder.SlavePath(); break;  // would even open
    case Saved::File: device = folder.Path("notes.txt"); WriteFileText(device, "COM1"); break;
    case Saved::Folder: device = folder.Path(); break;
    case Saved::NotATerminal: device = "/dev/null"; break;
    }
    devices = {{adapter.SlavePath(), "FTDI", "FT232R USB UART"}};
    if (row.saved == Saved::Placeholder) devices.insert(devices.begin(), {device, "", "", true});
    Make({device, "", "", ""});
    commands->OnSerialPort();
    commands->ShowTesterId("19200", "COM1:");

    ASSERT_EQ(windows.portDialogs.size(), 1u);
    EXPECT_EQ(Entries(windows.portDialogs[0]), (std::vector<Entry>{{0, device, "", row.shown},
                                                                   {1, adapter.SlavePath(), "FTDI FT232R USB UART", kPresent}}));
    EXPECT_EQ(Shown(), Strings{std::string(row.refused) + device + "\n\nthere now:\nCOM2: " + adapter.SlavePath() +
                               " (FTDI FT232R USB UART)"});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SavedPortTest,
    testing::Values(SavedCase{"NothingThere", Saved::Nothing, PortState::Missing, "missing "},
                    SavedCase{"APortWithoutAUart", Saved::Placeholder, PortState::Missing, "missing "},
                    SavedCase{"AFile", Saved::File, PortState::NotSerial, "not serial "},
                    SavedCase{"AFolder", Saved::Folder, PortState::NotSerial, "not serial "},
                    SavedCase{"ADeviceThatIsNoTerminal", Saved::NotATerminal, PortState::NotSerial, "not serial "}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- A port that would not open --------------------------------------------------------

enum class Refusal { UnpluggedSinceTheScan, HeldByAnotherProgram, NoPermission, NotASerialDevice, LinkLoop };
struct RefusalCase {
    const char* name;
    Refusal refusal;
    const char* shown;  // "@" stands for the device
};
void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

class PortRefusalTest : public TesterCommandsTest, public testing::WithParamInterface<RefusalCase> {};

// Identify on a port that would not open says why, naming the device, and writes nothing to it.
TEST_P(PortRefusalTest, IdentifyTellsWhyNamingTheDevice)
{
    const RefusalCase& row = GetParam();
    ASSERT_TRUE(sim.Ok());
    sim.Start();
    TempFolder links;
    std::string device = sim.DevicePath();
    if (row.refusal == Refusal::UnpluggedSinceTheScan) {
        device = links.Path("ttyUSB0");  // a link to the line that can go, as udev's do
        std::filesystem::create_symlink(sim.DevicePath(), device);
    }
    if (row.refusal == Refusal::NotASerialDevice) device = "/dev/null";
    if (row.refusal == Refusal::LinkLoop) {
        device = links.Path("ttyUSB0");  // a link to itself: the system's words say so
        std::filesystem::create_symlink(device, device);
    }
    Make({device, "", "", ""});
    std::optional<Result<SerialPort>> holder;
    std::optional<ScopedNoAccess> noAccess;
    switch (row.refusal) {
    case Refusal::UnpluggedSinceTheScan: std::filesystem::remove(device); break;
    case Refusal::HeldByAnotherProgram: holder.emplace(SerialPort::Open(sim.DevicePath())); break;
    case Refusal::NoPermission:
        // The refusal is logged with the box, while this thread still acts as nobody.
        std::filesystem::permissions(logs.Path(), std::filesystem::perms::all);
        noAccess.emplace(sim.DevicePath());
        break;
    case Refusal::NotASerialDevice: break;
    case Refusal::LinkLoop: break;
    }
    commands->ShowTesterId("19200", "COM1:");
    noAccess.reset();

    std::string shown = row.shown;
    if (std::size_t at = shown.find('@'); at != std::string::npos) shown.replace(at, 1, device);
    if (std::size_t at = shown.find('#'); at != std::string::npos) {
        struct stat st = {};
        ASSERT_EQ(::stat(device.c_str(), &st), 0);
        const struct group* owner = ::getgrgid(st.st_gid);
        ASSERT_NE(owner, nullptr);
        shown.replace(at, 1, owner->gr_name);
    }
    EXPECT_EQ(Shown(), Strings{shown});
    EXPECT_TRUE(windows.testerIds.empty());
    EXPECT_TRUE(sim.Commands().empty());
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty()) << "what the open met is logged, not left for the next failure";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PortRefusalTest,
    testing::Values(RefusalCase{"UnpluggedSinceTheScan", Refusal::UnpluggedSinceTheScan, "missing @"},
                    RefusalCase{"HeldByAnotherProgram", Refusal::HeldByAnotherProgram, "busy @"},
                    RefusalCase{"NoPermissionNamesTheGroupToJoin", Refusal::NoPermission, "no permission @, join #"},
                    RefusalCase{"NotASerialDevice", Refusal::NotASerialDevice, "not serial @"},
                    // The device once, then the system's words alone.
                    RefusalCase{"OtherCauseInTheSystemsWords", Refusal::LinkLoop,
                                "other @: Too many levels of symbolic links"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
