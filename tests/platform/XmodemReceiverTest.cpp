#include "platform/XmodemReceiver.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

#include "platform/SerialPort.h"
#include "sim/ExternalPeer.h"
#include "sim/PtyPair.h"
#include "sim/TesterSim.h"
#include "support/TestSupport.h"

namespace {

XmodemOptions QuickOptions(std::size_t expected)
{
    XmodemOptions o;
    o.expectedBytes = expected;
    o.startTimeoutMs = 1000;
    o.startTries = 10;
    o.byteTimeoutMs = 500;
    o.blockTimeoutMs = 1000;
    o.purgeQuietMs = 50;
    o.maxErrors = 5;
    return o;
}

bool FolderHoldsOnly(const std::string& folder, const std::vector<std::string>& names)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
        if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end()) return false;
    }
    return count == names.size();
}

// Sends `data` with lrzsz's sx in XMODEM-1K mode and receives it through our receiver.
struct SxRun {
    Result<std::size_t> result{Status::NotFound("not run")};
    int exitStatus = -1;
};

SxRun ReceiveFromSx(const std::string& data, const XmodemOptions& options, TempFolder& dir)
{
    SxRun run;
    std::string sx = FindProgram({"sx", "lsx"});
    if (sx.empty()) {
        ADD_FAILURE() << "lrzsz's sx is not installed (scripts/setup installs it)";
        return run;
    }
    WriteFileText(dir.Path("source.bin"), data);
    PtyPair pty;
    if (!pty.Ok()) {
        ADD_FAILURE() << "no pseudo-terminal";
        return run;
    }
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    if (!port.ok()) {
        ADD_FAILURE() << port.status().message();
        return run;
    }
    CExternalPeer peer(pty.Master(), {sx, "-k", "-q", dir.Path("source.bin")}, dir.Path("sx.log"));
    EXPECT_TRUE(peer.Started());
    XmodemReceiver receiver(*port, options);
    run.result = receiver.ReceiveFile(dir.Path("image.bin"));
    run.exitStatus = peer.Wait(5000);
    return run;
}

}  // namespace

struct SxCase {
    const char* name;
    std::size_t size;
};

void PrintTo(const SxCase& row, std::ostream* os) { *os << row.name; }

class XmodemFromSx : public testing::TestWithParam<SxCase> {};

// Whole 1K blocks, a short tail (sx sends the tail in 128-byte blocks), one byte.
TEST_P(XmodemFromSx, ReceivesTheAnnouncedBytesExactly)
{
    TempFolder dir;
    std::string data = RandomBytes(GetParam().size, static_cast<unsigned>(GetParam().size));
    SxRun run = ReceiveFromSx(data, QuickOptions(data.size()), dir);
    ASSERT_TRUE(run.result.ok()) << run.result.status().message() << "\n" << ReadFileText(dir.Path("sx.log"));
    EXPECT_EQ(*run.result, data.size());
    EXPECT_EQ(run.exitStatus, 0) << ReadFileText(dir.Path("sx.log"));
    EXPECT_TRUE(ReadFileText(dir.Path("image.bin")) == data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, XmodemFromSx,
                         testing::Values(SxCase{"WholeBlocks", 3 * 1024}, SxCase{"MixedTail", 3 * 1024 + 200},
                                         SxCase{"LongMixed", 40 * 1024 + 900}, SxCase{"OneByte", 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// Without an announced length the padding of the last block stays, as XMODEM has no length.
TEST(XmodemReceiver, KeepsThePaddingWhenNoLengthWasAnnounced)
{
    TempFolder dir;
    std::string data = RandomBytes(1500, 7);
    SxRun run = ReceiveFromSx(data, QuickOptions(0), dir);
    ASSERT_TRUE(run.result.ok()) << run.result.status().message();
    std::string got = ReadFileText(dir.Path("image.bin"));
    ASSERT_GE(got.size(), data.size());
    EXPECT_EQ(got.size() % 128, 0u);
    EXPECT_TRUE(got.compare(0, data.size(), data) == 0);
    EXPECT_EQ(got.find_first_not_of('\x1A', data.size()), std::string::npos);
}

TEST(XmodemReceiver, RefusesASenderThatGoesPastTheAnnouncedLength)
{
    TempFolder dir;
    WriteFileText(dir.Path("image.bin"), "earlier image");
    SxRun run = ReceiveFromSx(RandomBytes(5000, 3), QuickOptions(1000), dir);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.status().code(), Errc::Range);
    EXPECT_EQ(ReadFileText(dir.Path("image.bin")), "earlier image");
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {"image.bin", "source.bin", "sx.log"}));
}

TEST(XmodemReceiver, RefusesAnAnnouncedLengthAboveTheCap)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    TempFolder dir;
    XmodemReceiver receiver(*port, QuickOptions(kMaxXmodemBytes + 1));
    Result<std::size_t> r = receiver.ReceiveFile(dir.Path("image.bin"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Errc::Range);
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

class XmodemFromSim : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Ok());
        sim.m_line.baud = 0;  // answer at whatever the port is set to
        sim.m_images["SYM"] = data;
        sim.m_tail128 = true;
        sim.m_xmodemTimeoutMs = 1000;
        sim.Start();
        Result<SerialPort> opened = SerialPort::Open(sim.DevicePath());
        ASSERT_TRUE(opened.ok());
        port.emplace(std::move(opened).value());
    }
    // Asks the simulator for its image as a tester would be asked, then receives it.
    Result<std::size_t> Receive(XmodemReceiver& receiver)
    {
        EXPECT_TRUE(port->Write(std::string("SYM\r\n"), 500).ok());
        return receiver.ReceiveFile(dir.Path("image.bin"));
    }

    CTesterSim sim;
    std::string data = RandomBytes(4 * 1024 + 300, 11);
    std::optional<SerialPort> port;
    TempFolder dir;
};

TEST_F(XmodemFromSim, RefusesDamagedBlocksAndTakesTheirResend)
{
    sim.AddFault({SimFault::Kind::BadBlock, "SYM", 1, 0, 0, 2, {}});
    sim.AddFault({SimFault::Kind::BadBlock, "SYM", 1, 0, 0, 5, {}});  // a 128-byte tail block
    XmodemReceiver receiver(*port, QuickOptions(data.size()));
    Result<std::size_t> r = Receive(receiver);
    ASSERT_TRUE(r.ok()) << r.status().message() << "\n" << sim.Transcript();
    EXPECT_TRUE(ReadFileText(dir.Path("image.bin")) == data);
    EXPECT_EQ(receiver.RefusedBlocks(), 2);
    EXPECT_EQ(sim.NaksSeen(), 2);
}

TEST_F(XmodemFromSim, TransferCutMidwayLeavesNoFile)
{
    sim.AddFault({SimFault::Kind::CutTransfer, "SYM", 1, 0, 0, 2, {}});
    XmodemOptions options = QuickOptions(data.size());
    options.blockTimeoutMs = 200;
    options.maxErrors = 2;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Errc::Timeout);
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

// A sender silent for good is given up at the silence bound, not after every retry it has left:
// block waits of 300 ms fit at most four times into a bound of 1 s, of the thousand allowed.
TEST_F(XmodemFromSim, SilentSenderIsGivenUpAtTheSilenceBound)
{
    sim.AddFault({SimFault::Kind::CutTransfer, "SYM", 1, 0, 0, 2, {}});
    XmodemOptions options = QuickOptions(data.size());
    options.blockTimeoutMs = 300;
    options.maxErrors = 1000;
    options.silenceMs = 1000;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Errc::Timeout) << r.status().message();
    EXPECT_LE(receiver.RefusedBlocks(), 4);
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

// A tester that hangs up mid-transfer once left the receiver spinning at full CPU (the line
// reads ready, every read gives nothing): the hang-up ends the transfer at once.
TEST_F(XmodemFromSim, HangUpFailsTheTransferAtOnceAndLeavesNoFile)
{
    sim.AddFault({SimFault::Kind::HangUp, "SYM", 1, 0, 0, 2, {}});
    XmodemOptions options = QuickOptions(data.size());
    options.blockTimeoutMs = 20000;  // far longer than the test waits
    options.byteTimeoutMs = 20000;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_FALSE(r.ok());
    // Waiting the time-outs out would end it as Timeout instead.
    EXPECT_EQ(r.status().code(), Errc::Disconnected) << r.status().message();
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

// Each byte of a dripping sender comes well inside the byte time-out; only the pace it must
// keep from its first block ends it.
TEST_F(XmodemFromSim, DrippingSenderIsGivenUpByTheDeadline)
{
    SimFault drip{SimFault::Kind::Drip, "SYM", 1, 0, 5, 0, {}};  // 200 bytes a second
    sim.AddFault(drip);
    XmodemOptions options = QuickOptions(data.size());
    options.byteTimeoutMs = 2000;
    options.blockTimeoutMs = 500;
    options.minBytesPerSecond = 2000;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_FALSE(r.ok());
    // No byte comes later than the byte time-out, so only the pace can end it.
    EXPECT_EQ(r.status().code(), Errc::Timeout) << r.status().message();
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

TEST_F(XmodemFromSim, NoiseBeforeTheFirstBlockIsPassedOver)
{
    sim.AddFault({SimFault::Kind::Noise, "SYM", 1, 0, 0, 0, "SYM\r\nOK\r\n"});
    XmodemOptions options = QuickOptions(data.size());
    options.startTries = 1;  // a noise byte taken for a failed start would end the transfer
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_TRUE(r.ok()) << r.status().message() << "\n" << sim.Transcript();
    EXPECT_TRUE(ReadFileText(dir.Path("image.bin")) == data);
}

TEST_F(XmodemFromSim, StopRequestEndsTheTransferAtTheNextSlice)
{
    SimFault drip{SimFault::Kind::Drip, "SYM", 1, 0, 5, 0, {}};
    sim.AddFault(drip);
    XmodemOptions options = QuickOptions(data.size());
    int asked = 0;
    options.stopRequested = [&] { return ++asked >= 3; };
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = Receive(receiver);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Errc::Cancelled);
    EXPECT_EQ(asked, 3) << "the first yes ends the transfer";
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

// A sender of nothing but damaged blocks that then ends the transfer has sent no file: a
// failure, never "0 bytes received".
TEST(XmodemReceiver, EndAfterOnlyRefusedBlocksIsAFailure)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        // Waits for the receiver's byte `want`, as a sender would.
        const auto awaitByte = [&](char want) {
            for (char c = 0; !stop && c != want;)
                if (::read(pty.Master(), &c, 1) <= 0) ::usleep(1000);
        };
        awaitByte('C');
        const std::string garbage = "\x01\x01\xFE" + std::string(130, 'g');  // a block header, then a bad CRC
        (void)!::write(pty.Master(), garbage.data(), garbage.size());
        awaitByte('\x15');  // the NAK
        (void)!::write(pty.Master(), "\x04", 1);
    });
    TempFolder dir;
    XmodemOptions options = QuickOptions(0);
    options.purgeQuietMs = 20;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = receiver.ReceiveFile(dir.Path("image.bin"));
    stop = true;
    sender.join();
    ASSERT_FALSE(r.ok()) << "received " << r.value() << " bytes";
    EXPECT_EQ(r.status().code(), Errc::BadFormat) << r.status().message();
    EXPECT_EQ(receiver.RefusedBlocks(), 1);
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

// A sender gone wrong must not hold the receiver for ever: endless noise after a block, or
// the same block again and again, ends the transfer once the errors run out.
struct EndlessCase {
    const char* name;
    bool repeatBlock;  // else noise
};
void PrintTo(const EndlessCase& row, std::ostream* os) { *os << row.name; }

class XmodemEndlessSender : public testing::TestWithParam<EndlessCase> {};

TEST_P(XmodemEndlessSender, GivesUpAndLeavesNoFile)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    std::string payload(128, 'a');
    unsigned short crc = Crc16Xmodem(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    std::string block = std::string("\x01\x01\xFE", 3) + payload + static_cast<char>(crc >> 8) + static_cast<char>(crc & 0xFF);
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        char c;
        while (!stop && ::read(pty.Master(), &c, 1) <= 0) ::usleep(1000);  // the receiver's 'C'
        (void)!::write(pty.Master(), block.data(), block.size());
        std::string noise(64, 'x');
        while (!stop) {
            const std::string& out = GetParam().repeatBlock ? block : noise;
            (void)!::write(pty.Master(), out.data(), out.size());
            char sink[64];
            (void)!::read(pty.Master(), sink, sizeof sink);
            ::usleep(2000);
        }
    });
    TempFolder dir;
    XmodemOptions options = QuickOptions(0);
    options.purgeQuietMs = 20;
    XmodemReceiver receiver(*port, options);
    Result<std::size_t> r = receiver.ReceiveFile(dir.Path("image.bin"));
    stop = true;
    sender.join();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code(), Errc::BadFormat) << r.status().message();
    EXPECT_TRUE(FolderHoldsOnly(dir.Path(), {}));
}

INSTANTIATE_TEST_SUITE_P(Senders, XmodemEndlessSender,
                         testing::Values(EndlessCase{"Noise", false}, EndlessCase{"RepeatedBlock", true}),
                         [](const auto& row) { return std::string(row.param.name); });
