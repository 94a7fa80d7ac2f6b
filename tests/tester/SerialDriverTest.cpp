#include "database/ProgramGlobals.h"
#include "tester/SerialDriver.h"

#include <filesystem>

#include "platform/SerialPort.h"
#include "database/StringHelpers.h"
#include "sim/PtyPair.h"
#include "support/TestSupport.h"
#include "tester/CommCodes.h"
#include "tester/TesterFixture.h"

using SerialDriverTest = TesterFixture;

TEST_F(SerialDriverTest, ScanListsOnlyThePortsThatOpen)
{
    StartTester();
    EXPECT_EQ(driver->m_Ports, std::vector<int>{0});
    EXPECT_TRUE(driver->IsPortAvailable(0));
    for (int port : {-1, 1, 2, 3, 4}) EXPECT_FALSE(driver->IsPortAvailable(port)) << port;

    CSerialDriver none(theGlobals, SerialDevicePaths{"", "", "", ""}, QuickTiming());
    EXPECT_TRUE(none.m_Ports.empty());
    EXPECT_FALSE(none.IsPortAvailable(0));
}

// The machine's devices beside those the settings name: a device the settings name, even
// through a link, keeps that COM text; another takes the first COM text that names no device
// and keeps it for the run, also while it is unplugged, so a new device never takes its place.
TEST_F(SerialDriverTest, ListedDevicesKeepTheirComTexts)
{
    auto adapter = std::make_unique<PtyPair>();
    PtyPair builtIn, later;
    ASSERT_TRUE(adapter->Ok() && builtIn.Ok() && later.Ok());
    TempFolder links;
    std::filesystem::create_symlink(builtIn.SlavePath(), links.Path("com2"));
    // The adapter's node is a name of the test's own, so that unplugging it takes the name away
    // for sure: a pseudo-terminal's number, once freed, may be taken at once by another test.
    const std::string adapterNode = links.Path("ttyUSB0");
    std::filesystem::create_symlink(adapter->SlavePath(), adapterNode);
    std::vector<SerialDeviceInfo> devices{{adapterNode, "FTDI", "FT232R USB UART"}, {builtIn.SlavePath(), "", ""}};
    CSerialDriver serial(theGlobals, SerialDevicePaths{"/dev/korv-no-such-port", links.Path("com2"), "", ""},
                         QuickTiming(), {}, [&] { return devices; });
    EXPECT_EQ(serial.m_Ports, (std::vector<int>{1, 2}));
    EXPECT_EQ(serial.DevicePath(1), links.Path("com2"));
    EXPECT_EQ(serial.DevicePath(2), adapterNode);
    EXPECT_EQ(serial.AdapterName(2), "FTDI FT232R USB UART");
    EXPECT_EQ(serial.AdapterName(1), "");

    std::filesystem::remove(adapterNode);
    adapter.reset();
    devices = {{builtIn.SlavePath(), "", ""}, {later.SlavePath(), "", "USB 2341:0043"}};
    serial.ScanPorts();
    EXPECT_EQ(serial.m_Ports, (std::vector<int>{1, 3}));
    EXPECT_EQ(serial.DevicePath(2), adapterNode);
    EXPECT_EQ(serial.AdapterName(3), "USB 2341:0043");
    std::optional<PortRefusal> gone = serial.WhyRefused(2);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->cause, PortRefusalCause::Missing);
    EXPECT_EQ(gone->device, adapterNode);
    EXPECT_FALSE(serial.WhyRefused(3).has_value());
    EXPECT_EQ(serial.OpenPort(3), 0);
}

TEST_F(SerialDriverTest, EveryOperationOnAClosedPortFails)
{
    StartTester();
    std::string text = "MAV";
    std::uint16_t status = 7;
    MemoryFile file;
    std::vector<unsigned> cursors;
    int testLength = 1, cableLength = 1;
    EXPECT_EQ(driver->SendCommand(text, status), comm::kDriverFailure);
    EXPECT_EQ(driver->ReadRaw(text, status, 10), comm::kDriverFailure);
    EXPECT_EQ(driver->ReadReply(text, status), comm::kDriverFailure);
    EXPECT_EQ(driver->ReadLine(text, status), comm::kDriverFailure);
    EXPECT_EQ(driver->ReceiveBlock(file, status, 10), comm::kDriverFailure);
    EXPECT_EQ(driver->SetDataFormat(19200, 'N', 8, 1), comm::kDriverFailure);
    EXPECT_EQ(driver->SetHandshake(0, 0), comm::kDriverFailure);
    EXPECT_EQ(driver->CommError(status), comm::kDriverFailure);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(driver->AutodetectFormat(text, "IDN?", cursors), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(driver->ReceiveImages("a", "b", "c", testLength, cableLength), comm::kDriverFailure);
    EXPECT_EQ(testLength, 0);
    EXPECT_EQ(driver->GetDataBits(), 0);
    EXPECT_EQ(driver->GetHandshakeIn(), 0);
    EXPECT_TRUE(sim.Commands().empty());
}

TEST_F(SerialDriverTest, OpensOnceAndRefusesASecondProgram)
{
    StartTester();
    ASSERT_EQ(driver->OpenPort(0), 0);
    EXPECT_EQ(driver->OpenPort(0), 0);
    EXPECT_TRUE(driver->IsOpen());
    CSerialDriver other(theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""}, QuickTiming());
    EXPECT_EQ(other.OpenPort(0), comm::kDriverFailure);
    EXPECT_EQ(driver->OpenPort(1), comm::kDriverFailure);  // the missing COM2; COM1 is closed first
    EXPECT_FALSE(driver->IsOpen());
    EXPECT_EQ(other.OpenPort(0), 0);
}

struct SendCase {
    const char* name;
    const char* command;
    const char* sent;                     // the command as it went out, line end included
    std::vector<std::string> heard;       // what the tester heard, in order
};

void PrintTo(const SendCase& row, std::ostream* os) { *os << row.name; }

class SendCommandTest : public TesterFixture, public testing::WithParamInterface<SendCase> {};

TEST_P(SendCommandTest, SendsTheTrimmedCommandAfterTheIdentityCheck)
{
    OpenAtTesterFormat();
    std::string command = GetParam().command;
    std::uint16_t status = 0;
    int r = driver->SendCommand(command, status);
    EXPECT_EQ(command, GetParam().sent);
    EXPECT_EQ(r, static_cast<int>(command.size()));
    std::string reply;
    (void)driver->ReadReply(reply, status);  // lets the simulator hear the whole command
    EXPECT_EQ(CommandTexts(), GetParam().heard) << sim.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SendCommandTest,
    testing::Values(SendCase{"Plain", "MAV", "MAV\r\n", {"IDN?", "MAV"}},
                    SendCase{"Padded", "  JOB, ALL \t", "JOB, ALL\r\n", {"IDN?", "JOB, ALL"}},
                    SendCase{"AlreadyEnded", "MAV\r\n", "MAV\r\n", {"IDN?", "MAV"}},
                    SendCase{"IdentityItself", "IDN?", "IDN?\r\n", {"IDN?"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SerialDriverTest, CommandIsNotSentWhenNoTesterOfTheMakerAnswers)
{
    sim.m_identity = "OTHERCO METER 1.0";
    OpenAtTesterFormat();
    std::string command = "ERASE";
    std::uint16_t status = 0;
    EXPECT_EQ(driver->SendCommand(command, status), comm::kDriverFailure);
    EXPECT_EQ(CommandTexts(), (std::vector<std::string>{"IDN?", "IDN?", "IDN?"}));
}

TEST_F(SerialDriverTest, IdentityCheckTakesALaterAnswer)
{
    sim.AddFault({SimFault::Kind::Silence, "IDN?", 2, 0, 0, 0, {}});
    OpenAtTesterFormat();
    std::string command = "MAV";
    std::uint16_t status = 0;
    EXPECT_EQ(driver->SendCommand(command, status), 5);
    std::string reply;
    (void)driver->ReadReply(reply, status);
    EXPECT_EQ(CommandTexts(), (std::vector<std::string>{"IDN?", "IDN?", "IDN?", "MAV"}));
}

// The quiet period, not the first pause, ends a reply.
struct PauseCase {
    const char* name;
    int pauseMs;
    const char* expected;
};

void PrintTo(const PauseCase& row, std::ostream* os) { *os << row.name; }

class ReplyPauseTest : public TesterFixture, public testing::WithParamInterface<PauseCase> {};

TEST_P(ReplyPauseTest, ReplyEndsOnlyAfterTheQuietPeriod)
{
    sim.m_replies["MAV"] = "12,0,0 MAV\r\n";
    sim.AddFault({SimFault::Kind::Pause, "MAV", 1, 4, GetParam().pauseMs, 0, {}});
    OpenAtTesterFormat();
    std::string command = "MAV", reply;
    std::uint16_t status = 0;
    ASSERT_EQ(driver->SendCommand(command, status), 5);
    EXPECT_EQ(driver->ReadRaw(reply, status, 200), static_cast<int>(std::string(GetParam().expected).size()));
    EXPECT_EQ(reply, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pauses, ReplyPauseTest,
                         testing::Values(PauseCase{"ShorterThanQuiet", 30, "12,0,0 MAV\r\n"},
                                         PauseCase{"LongerThanQuiet", 900, "12,0"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SerialDriverTest, SilenceReadsAsNoAnswerAfterTheFirstByteWait)
{
    OpenAtTesterFormat();
    std::string text = "old";
    std::uint16_t status = 0;
    int pumps = 0;
    driver->SetMessagePump([&] {
        ++pumps;
        return false;
    });
    EXPECT_EQ(driver->ReadRaw(text, status, 10), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_GE(pumps, 1) << "the first byte was waited for, with the windows running";
}

// A pseudo-terminal hands over at most 4 KB per read, so a count of reads would stop far
// short: the bound is in bytes, and what is beyond it waits for the next read.
TEST_F(SerialDriverTest, LongReplyStopsAtTheByteBoundAndKeepsTheRest)
{
    std::string big;
    for (int i = 0; big.size() < 100000; ++i) big += "line " + std::to_string(i) + "\r";
    big.resize(100000);
    sim.m_replies["JOB,ALL"] = big;
    OpenAtTesterFormat();
    std::string command = "JOB,ALL", text;
    std::uint16_t status = 0;
    ASSERT_EQ(driver->SendCommand(command, status), 9);
    ASSERT_EQ(driver->ReadRaw(text, status, 25), static_cast<int>(CSerialDriver::kMaxReplyBytes));
    EXPECT_TRUE(text == big.substr(0, CSerialDriver::kMaxReplyBytes));
    // The rest may come in more than one read when the simulator is starved past the settle
    // period: what matters is that none of it is lost or reordered.
    std::string rest, part;
    while (rest.size() < big.size() - CSerialDriver::kMaxReplyBytes && driver->ReadRaw(part, status, 25) > 0)
        rest += part;
    EXPECT_TRUE(rest == big.substr(CSerialDriver::kMaxReplyBytes));
}

TEST_F(SerialDriverTest, ReadLineTakesOneLineAndLeavesTheNext)
{
    sim.m_replies["SMS"] = "5000\r\nNEXT\r\n";
    OpenAtTesterFormat();
    std::string command = "SMS", line;
    std::uint16_t status = 0;
    ASSERT_EQ(driver->SendCommand(command, status), 5);
    EXPECT_EQ(driver->ReadLine(line, status), 6);
    EXPECT_EQ(line, "5000\r\n");
    EXPECT_EQ(driver->ReadLine(line, status), 6);
    EXPECT_EQ(line, "NEXT\r\n");
    EXPECT_EQ(driver->ReadLine(line, status), 0);
    EXPECT_TRUE(line.empty());
}

// Job and test lists share one memory file; a shorter list must not end in the tail of the
// longer one before it.
TEST_F(SerialDriverTest, ReceiveBlockReplacesTheWholeFile)
{
    sim.m_replies["JFL,A,ALL"] = "T1,CAT5,01/02/2024,10:00,P,A\rT2,CAT5,01/02/2024,10:05,P,A\r";
    sim.m_replies["JFL,B,ALL"] = "U1,CAT6,03/04/2024,11:00,F,A\r";
    OpenAtTesterFormat();
    MemoryFile file;
    std::uint16_t status = 0;
    for (const char* command : {"JFL,A,ALL", "JFL,B,ALL"}) {
        std::string text = command;
        ASSERT_GT(driver->SendCommand(text, status), 0);
        ASSERT_GT(driver->ReceiveBlock(file, status, 25), 0);
        file.pos = 5;  // a reader left part-way
    }
    EXPECT_EQ(file.data, "U1,CAT6,03/04/2024,11:00,F,A\r");
    EXPECT_EQ(file.pos, 5u);
    std::string text = "JFL,A,ALL";
    ASSERT_GT(driver->SendCommand(text, status), 0);
    ASSERT_GT(driver->ReceiveBlock(file, status, 25), 0);
    EXPECT_EQ(file.pos, 0u);
}

struct DetectCase {
    const char* name;
    long portBaud;
    int testerHandshake;
    std::vector<unsigned> startCursors;
    bool answers;
    std::vector<unsigned> endCursors;
    int queries;  // "IDN?" lines the tester heard
};

void PrintTo(const DetectCase& row, std::ostream* os) { *os << row.name; }

class AutodetectTest : public TesterFixture, public testing::WithParamInterface<DetectCase> {};

TEST_P(AutodetectTest, WalksTheHandshakesFromTheCursors)
{
    sim.m_line.handshake = GetParam().testerHandshake;
    StartTester();
    ASSERT_EQ(driver->OpenPort(0), 0);
    ASSERT_EQ(driver->SetDataFormat(GetParam().portBaud, 'N', 8, 1), 0);
    std::vector<unsigned> cursors = GetParam().startCursors;
    std::string reply = "stale";
    EXPECT_EQ(driver->AutodetectFormat(reply, "IDN?", cursors), 0);
    EXPECT_EQ(!reply.empty(), GetParam().answers);
    if (GetParam().answers) {
        EXPECT_EQ(reply, std::string(kQuorvexIdentity) + "\r\n");
        EXPECT_EQ(driver->GetHandshakeIn(), GetParam().testerHandshake);
    }
    EXPECT_EQ(cursors, GetParam().endCursors);
    EXPECT_EQ(static_cast<int>(sim.Commands().size()), GetParam().queries);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, AutodetectTest,
    testing::Values(DetectCase{"HardwareHandshakeFoundSecond", 19200, 1, {}, true, {1, 0, 0, 0}, 2},
                    DetectCase{"NoHandshakeFoundFirst", 19200, 0, {0, 0, 0, 0}, true, {0, 0, 0, 0}, 1},
                    DetectCase{"WrongBaudFindsNothing", 9600, 1, {0, 0, 0, 0}, false, {0, 0, 0, 0}, 2},
                    DetectCase{"CursorSkipsTheFirstPair", 19200, 0, {1, 0, 0, 0}, false, {1, 0, 0, 0}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// The simulator's reply faults, as later upload tests rely on them.
struct FaultCase {
    const char* name;
    SimFault fault;
    const char* expected;
};
void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

class ReplyFaultTest : public TesterFixture, public testing::WithParamInterface<FaultCase> {};

TEST_P(ReplyFaultTest, FaultShapesTheNextReplyOnly)
{
    sim.m_replies["MAV"] = "12,0,0 MAV\r\n";
    sim.AddFault(GetParam().fault);
    OpenAtTesterFormat();
    for (const char* expected : {GetParam().expected, "12,0,0 MAV\r\n"}) {
        std::string command = "MAV", reply;
        std::uint16_t status = 0;
        ASSERT_EQ(driver->SendCommand(command, status), 5);
        EXPECT_EQ(driver->ReadReply(reply, status), static_cast<int>(std::string(expected).size()));
        EXPECT_EQ(reply, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplyFaultTest,
    testing::Values(FaultCase{"Silence", {SimFault::Kind::Silence, "MAV", 1, 0, 0, 0, {}}, ""},
                    FaultCase{"ErrorReply", {SimFault::Kind::ErrorReply, "MAV", 1, 0, 0, 0, "ERR = 5\r\n"}, "ERR = 5\r\n"},
                    FaultCase{"CutReply", {SimFault::Kind::CutReply, "MAV", 1, 4, 0, 0, {}}, "12,0"}),
    [](const auto& row) { return std::string(row.param.name); });

// A line that keeps sending once held the window for the whole byte bound (about 95 s a read at
// 9,600 baud) without letting a single window event run. Each wait now runs the pump in slices,
// ends within one when the pump asks to stop, and gives a reply still coming up at its deadline.
struct KeepsSendingCase {
    const char* name;
    SimFault fault;
};
void PrintTo(const KeepsSendingCase& row, std::ostream* os) { *os << row.name; }

const KeepsSendingCase kKeepsSending[] = {
    {"Flood", {SimFault::Kind::Flood, "JOB", 1, 0, 0, 0, {}, 4000}},
    {"EndlessReply", {SimFault::Kind::Endless, "JOB", 1, 0, 0, 0, {}, 4000}},
    {"Drip", {SimFault::Kind::Drip, "JOB", 1, 0, 40, 0, {}, 0}},  // a byte inside each settle period
};

class KeepsSendingTest : public TesterFixture, public testing::WithParamInterface<KeepsSendingCase> {
protected:
    void SetUp() override
    {
        TesterFixture::SetUp();
        // Long enough that the drip outlasts the deadline.
        std::string jobs;
        for (int i = 0; i < 100; ++i) jobs += "SITE" + std::to_string(i) + ",3,0,0,0\r";
        sim.m_replies["JOB,ALL"] = jobs;
        sim.AddFault(GetParam().fault);
        timing.replyDeadlineMs = 1200;
        OpenAtTesterFormat();
        std::string command = "JOB,ALL";
        ASSERT_EQ(driver->SendCommand(command, status), 9);
    }
    std::uint16_t status = 0;
    std::string text;
};

// Neither line ever falls quiet nor, within the deadline, fills the byte bound.
TEST_P(KeepsSendingTest, IsGivenUpAtTheDeadline)
{
    EXPECT_EQ(driver->ReadRaw(text, status, 60), comm::kEndlessReply);
}

TEST_P(KeepsSendingTest, AStopFromThePumpEndsItAtOnce)
{
    int pumps = 0;
    driver->SetMessagePump([&] { return ++pumps >= 3; });
    EXPECT_EQ(driver->ReadRaw(text, status, 60), comm::kCancelled);
    EXPECT_EQ(pumps, 3) << "the windows run throughout the wait, and the first stop ends it";
}

INSTANTIATE_TEST_SUITE_P(Lines, KeepsSendingTest, testing::ValuesIn(kKeepsSending),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SerialDriverTest, SilenceRunsThePumpAndAStopEndsTheWait)
{
    timing.firstByteMs = 5000;
    OpenAtTesterFormat();
    int pumps = 0;
    driver->SetMessagePump([&] { return ++pumps > 3; });
    std::string text;
    std::uint16_t status = 0;
    // Waiting the first byte out would read as no answer (0).
    EXPECT_EQ(driver->ReadRaw(text, status, 60), comm::kCancelled);
    EXPECT_EQ(pumps, 4);
}

// The simulator's port, with every write the driver makes kept in order: a flooding
// simulator reads nothing until the driver drains its flood, so only the line can tell.
class WriteLoggingLine : public ISerialLine {
public:
    WriteLoggingLine(std::unique_ptr<ISerialLine> inner, std::vector<std::string>& log) : m_inner(std::move(inner)), m_log(log) {}
    Status SetFormat(const LineFormat& format) override { return m_inner->SetFormat(format); }
    Result<LineFormat> GetFormat() const override { return m_inner->GetFormat(); }
    Status SetHandshake(int in, int out) override { return m_inner->SetHandshake(in, out); }
    Result<std::pair<int, int>> GetHandshake() const override { return m_inner->GetHandshake(); }
    Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) override
    {
        m_log.emplace_back(bytes.begin(), bytes.end());
        return m_inner->Write(bytes, timeoutMs);
    }
    Result<std::size_t> BytesWaiting() const override { return m_inner->BytesWaiting(); }
    Result<std::size_t> Read(char* buffer, std::size_t max) override { return m_inner->Read(buffer, max); }
    Result<bool> WaitReadable(int timeoutMs) override { return m_inner->WaitReadable(timeoutMs); }
    Status FlushInput() override { return m_inner->FlushInput(); }
    Status FlushOutput() override { return m_inner->FlushOutput(); }
    unsigned TakeLineErrors() override { return m_inner->TakeLineErrors(); }

private:
    std::unique_ptr<ISerialLine> m_inner;
    std::vector<std::string>& m_log;
};

// A flooded identity check once read the whole bound three times before giving up, and the
// command after it did the same again.
TEST_F(SerialDriverTest, FloodedIdentityCheckEndsTheCommandAtOnce)
{
    sim.AddFault({SimFault::Kind::Flood, "IDN?", 1, 0, 0, 0, {}, 4000});
    timing.replyDeadlineMs = 800;
    sim.Start();
    std::vector<std::string> written;
    driver = std::make_unique<CSerialDriver>(
        theGlobals, SerialDevicePaths{sim.DevicePath(), "", "", ""}, timing,
        [&](const std::string& path) -> Result<std::unique_ptr<ISerialLine>> {
            Result<SerialPort> port = SerialPort::Open(path);
            if (!port.ok()) return port.status();
            return std::unique_ptr<ISerialLine>(
                std::make_unique<WriteLoggingLine>(std::make_unique<SerialPort>(std::move(*port)), written));
        });
    ASSERT_EQ(driver->OpenPort(0), 0);
    ASSERT_EQ(driver->SetDataFormat(sim.m_line.baud, 'N', 8, 1), 0);
    std::string command = "MAV";
    std::uint16_t status = 0;
    EXPECT_EQ(driver->SendCommand(command, status), comm::kEndlessReply);
    EXPECT_EQ(written, std::vector<std::string>{"IDN?\r\n"}) << "neither asked again nor sent";
}

TEST_F(SerialDriverTest, HangUpEndsReadsAndCommandsAtOnce)
{
    sim.AddFault({SimFault::Kind::HangUp, "MAV", 1, 0, 0, 0, {}});
    timing.firstByteMs = 5000;
    OpenAtTesterFormat();
    std::string command = "MAV", text;
    std::uint16_t status = 0;
    ASSERT_EQ(driver->SendCommand(command, status), 5);
    // Waiting the first byte out would read as no answer (0) instead.
    EXPECT_EQ(driver->ReadRaw(text, status, 60), comm::kHungUp);
    command = "MAV";
    EXPECT_EQ(driver->SendCommand(command, status), comm::kHungUp);
}
