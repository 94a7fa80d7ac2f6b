#include "platform/SerialPort.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "sim/PtyPair.h"
#include "support/TestSupport.h"

namespace {

// Writes on the tester's side and reads everything that arrives at the port.
std::string RoundTrip(PtyPair& pty, SerialPort& port, const std::string& bytes)
{
    EXPECT_EQ(::write(pty.Master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::string got;
    char buf[256];
    while (got.size() < bytes.size()) {
        Result<bool> ready = port.WaitReadable(500);
        if (!ready.ok() || !*ready) break;
        Result<std::size_t> n = port.Read(buf, sizeof buf);
        if (!n.ok() || *n == 0) break;
        got.append(buf, *n);
    }
    return got;
}

}  // namespace

// The port dialog offers these six rates; two of them have no classic termios code.
TEST(SerialPort, EveryOfferedBaudRateReachesTheLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok()) << port.status().message();
    for (long baud : {9600L, 14400L, 19200L, 28800L, 38400L, 57600L}) {
        SCOPED_TRACE(baud);
        ASSERT_TRUE(port->SetFormat({baud, 'N', 8, 1}).ok());
        EXPECT_EQ(pty.SlaveFormat().baud, baud);
        Result<LineFormat> back = port->GetFormat();
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->baud, baud);
    }
}

TEST(SerialPort, FormatAndHandshakeReachTheLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    // A pseudo-terminal keeps 8 data bits without parity whatever is asked; stop bits stay.
    ASSERT_TRUE(port->SetFormat({19200, 'E', 7, 2}).ok());
    EXPECT_EQ(pty.SlaveFormat().stopBits, 2);
    ASSERT_TRUE(port->SetFormat({19200, 'N', 8, 1}).ok());
    EXPECT_EQ(pty.SlaveFormat().stopBits, 1);

    ASSERT_TRUE(port->SetHandshake(1, 1).ok());
    EXPECT_EQ(pty.SlaveFormat().handshake, 1);
    ASSERT_TRUE(port->SetHandshake(0, 0).ok());
    EXPECT_EQ(pty.SlaveFormat().handshake, 0);
    EXPECT_EQ(port->SetHandshake(1, 0).code(), Errc::Unsupported);
    EXPECT_EQ(port->SetFormat({19200, 'X', 8, 1}).code(), Errc::Unsupported);
    EXPECT_EQ(port->SetFormat({19200, 'N', 9, 1}).code(), Errc::Range);
}

// Interrupt, suspend, quit, end-of-file and flow-control bytes, CR and LF are data from a
// tester: none may raise a signal, stop the line or be translated.
TEST(SerialPort, ControlBytesFromTheTesterArriveAsData)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    const std::string bytes("\x03\x1a\x1c\x04\x11\x13\r\n\x7f\x00\xff", 11);
    EXPECT_EQ(RoundTrip(pty, *port, bytes), bytes);
}

TEST(SerialPort, SecondOpenerIsRefusedUntilTheFirstCloses)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    {
        Result<SerialPort> first = SerialPort::Open(pty.SlavePath());
        ASSERT_TRUE(first.ok());
        Result<SerialPort> second = SerialPort::Open(pty.SlavePath());
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.status().code(), Errc::Busy);
    }
    EXPECT_TRUE(SerialPort::Open(pty.SlavePath()).ok());
}

// Whatever is at the path but is no terminal device is no serial device, however its open
// fails (a folder refuses O_RDWR with EISDIR).
TEST(SerialPort, RefusesWhatIsNoSerialDevice)
{
    TempFolder dir;
    WriteFileText(dir.Path("file"), "");
    const struct {
        std::string path;
        Errc code;
    } cases[] = {
        {"/dev/korv-no-such-port", Errc::NotFound},
        {"/dev/null", Errc::Unsupported},
        {dir.Path("file"), Errc::Unsupported},
        {dir.Path(), Errc::Unsupported},
    };
    for (const auto& c : cases) {
        Result<SerialPort> opened = SerialPort::Open(c.path);
        ASSERT_FALSE(opened.ok()) << c.path;
        EXPECT_EQ(opened.status().code(), c.code) << c.path;
        EXPECT_EQ(SerialPort::Probe(c.path).code(), c.code) << c.path;
    }
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    EXPECT_TRUE(SerialPort::Probe(pty.SlavePath()).ok());
}

TEST(SerialPort, CountsWaitingBytesAndWritesWhole)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    ASSERT_EQ(::write(pty.Master(), "abc", 3), 3);
    // The pseudo-terminal may hand the bytes over one by one.
    for (int i = 0; i < 100 && *port->BytesWaiting() < 3u; ++i) ASSERT_TRUE(*port->WaitReadable(60000));
    EXPECT_EQ(*port->BytesWaiting(), 3u);
    ASSERT_TRUE(port->FlushInput().ok());
    EXPECT_EQ(*port->BytesWaiting(), 0u);
    EXPECT_FALSE(*port->WaitReadable(30));

    Result<std::size_t> written = port->Write(std::string("IDN?\r\n"), 500);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, 6u);
    char buf[16] = {};
    pollfd p{pty.Master(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 500), 1);
    EXPECT_EQ(::read(pty.Master(), buf, sizeof buf), 6);
    EXPECT_EQ(std::string(buf, 6), "IDN?\r\n");
}

// A line whose other end went away once read as silence, or as a byte that is always ready and
// never comes: the receive loops spun for ever.
TEST(SerialPort, HangUpIsAnErrorNotSilence)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Result<SerialPort> port = SerialPort::Open(pty.SlavePath());
    ASSERT_TRUE(port.ok());
    ASSERT_EQ(::write(pty.Master(), "ab", 2), 2);
    ASSERT_TRUE(*port->WaitReadable(500));
    pty.HangUp();
    char buf[8] = {};
    Result<std::size_t> first = port->Read(buf, sizeof buf);
    if (first.ok()) {
        EXPECT_LE(*first, 2u) << "what came before the hang-up, if the line kept it";
    }

    Result<bool> ready = port->WaitReadable(2000);
    const bool readyOrGone = !ready.ok() || *ready;
    EXPECT_TRUE(readyOrGone) << "a hang-up is no silence to wait out";
    Result<std::size_t> read = port->Read(buf, sizeof buf);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.status().code(), Errc::Disconnected) << read.status().message();
    Result<std::size_t> written = port->Write(std::string("IDN?\r\n"), 200);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.status().code(), Errc::Disconnected) << written.status().message();
}
