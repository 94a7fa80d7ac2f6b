// The port list and the port a first start takes, on machines played by a tty class folder
// laid out as the kernel's and a device folder whose nodes lead to pseudo-terminals. COM1 to
// COM4 name ttyS0 to ttyS3 of that folder, as the settings' defaults name the machine's own.
// A built-in port the kernel keeps without a UART is never listed, whatever opening its node
// says: refused to a user outside its group, an I/O error, no node, or even a line that opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "database/ProgramGlobals.h"
#include "platform/SerialDevices.h"
#include "sim/PtyPair.h"
#include "sim/QuickTiming.h"
#include "support/FakeTtyClass.h"
#include "support/TestSupport.h"
#include "tester/NoAccess.h"
#include "tester/SerialDriver.h"

namespace {

// What opening a placeholder's node gives. Unlisted: the kernel lists no built-in port at
// all (no driver for them, a container), and each node opens.
enum class Node { Opens, NoAccess, HungUp, None, Unlisted };

struct Machine {
    const char* name;
    std::vector<bool> uarts;  // ttyS0, ttyS1, ...: true where a UART is behind the port
    Node placeholders;
    int adapters;             // FTDI adapters ttyUSB0, ttyUSB1, ...
    std::vector<int> ports;   // the port list, 0-based COM indexes
    std::optional<int> first; // the port a first start takes
};
void PrintTo(const Machine& row, std::ostream* os) { *os << row.name; }

class PortListTest : public testing::TestWithParam<Machine> {
protected:
    void SetUp() override
    {
        // The user outside the ports' group must still reach the folder, as /dev.
        ASSERT_EQ(::chmod(dev.Path().c_str(), 0755), 0);
    }
    void TearDown() override
    {
        for (int fd : held) ::close(fd);
    }
    // A node of the device folder leading to a line of its own.
    std::string Link(const std::string& name, PtyPair& line)
    {
        EXPECT_TRUE(line.Ok());
        std::filesystem::create_symlink(line.SlavePath(), dev.Path(name));
        return dev.Path(name);
    }
    // The errno of opening `path` now (0 when it opens), to show each node is what it plays.
    static int OpenError(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    }

    FakeTtyClass sys;
    TempFolder dev;
    std::vector<std::unique_ptr<PtyPair>> lines;
    std::vector<int> held;  // descriptors on lines whose other end hung up
};

TEST_P(PortListTest, ListsNoPlaceholderAndStartsOnTheFirstDeviceThere)
{
    const Machine& row = GetParam();
    SerialDevicePaths paths;
    std::vector<std::string> placeholders;
    for (std::size_t n = 0; n < row.uarts.size(); ++n) {
        const std::string name = "ttyS" + std::to_string(n);
        if (row.placeholders != Node::Unlisted) sys.BuiltIn(name, row.uarts[n]);
        paths.push_back(dev.Path(name));
        if (!row.uarts[n] && row.placeholders == Node::HungUp) {
            // A line whose other end is gone answers a new open with EIO, as a port without a
            // UART does; its own node is gone with it, so the link reopens it through a
            // descriptor held on it.
            PtyPair gone;
            ASSERT_TRUE(gone.Ok());
            held.push_back(::open(gone.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
            ASSERT_GE(held.back(), 0);
            gone.HangUp();
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(held.back()), dev.Path(name));
        } else if (row.uarts[n] || row.placeholders != Node::None) {
            lines.push_back(std::make_unique<PtyPair>());
            Link(name, *lines.back());
        }
        if (!row.uarts[n]) placeholders.push_back(dev.Path(name));
    }
    for (int n = 0; n < row.adapters; ++n) {
        const std::string name = "ttyUSB" + std::to_string(n);
        sys.FtdiAdapter(name, "pci0/usb1/1-" + std::to_string(n + 1));
        lines.push_back(std::make_unique<PtyPair>());
        Link(name, *lines.back());
    }

    // A user outside the ports' group may open none of the machine's serial devices.
    std::vector<std::string> devices;
    for (const auto& line : lines) devices.push_back(line->SlavePath());
    std::optional<ScopedNoAccess> noAccess;
    if (row.placeholders == Node::NoAccess) noAccess.emplace(devices);
    const int expected = row.placeholders == Node::NoAccess ? EACCES
                         : row.placeholders == Node::HungUp ? EIO
                         : row.placeholders == Node::None   ? ENOENT
                                                            : 0;
    for (const std::string& node : placeholders) ASSERT_EQ(OpenError(node), expected) << node;

    CSerialDriver serial(theGlobals, paths, QuickTiming(), {},
                         [&] { return ListSerialDevices(sys.ClassFolder(), dev.Path()); });
    noAccess.reset();
    EXPECT_EQ(serial.m_Ports, row.ports);
    EXPECT_EQ(serial.FirstDevicePort(), row.first);
    for (std::size_t n = 0; n < row.uarts.size(); ++n) {
        if (row.uarts[n] || row.placeholders == Node::Unlisted) continue;
        std::optional<PortRefusal> why = serial.WhyRefused(static_cast<int>(n));
        ASSERT_TRUE(why.has_value()) << n;
        EXPECT_EQ(why->cause, PortRefusalCause::Missing) << n;
    }
}

const std::vector<bool> kNoUart{false, false, false, false};
INSTANTIATE_TEST_SUITE_P(
    Machines, PortListTest,
    testing::Values(Machine{"LaptopWhosePlaceholdersRefuseTheUser", kNoUart, Node::NoAccess, 1, {4}, 4},
                    Machine{"LaptopWhosePlaceholdersGiveAnIoError", kNoUart, Node::HungUp, 1, {4}, 4},
                    Machine{"LaptopWithoutPlaceholderNodes", kNoUart, Node::None, 1, {4}, 4},
                    Machine{"LaptopWhosePlaceholdersWouldOpen", kNoUart, Node::Opens, 1, {4}, 4},
                    Machine{"DesktopWithAUartAndAnAdapter", {true, false, false, false}, Node::NoAccess, 1, {0, 4}, 0},
                    Machine{"DesktopWithAUartOnTheSecondPortAndTwoAdapters", {false, true, false, false}, Node::Opens,
                            2, {1, 4, 5}, 1},
                    Machine{"NothingThere", kNoUart, Node::NoAccess, 0, {}, std::nullopt},
                    // Ports the kernel says nothing of are listed when they open, yet only a
                    // device it lists is known to be there for a first start.
                    Machine{"BuiltInPortsTheKernelDoesNotList", kNoUart, Node::Unlisted, 1, {0, 1, 2, 3, 4}, 4}),
    [](const auto& row) { return std::string(row.param.name); });

// A device the settings name that the system does not list (a link made by hand, a line of a
// program) is listed when it opens; with none that the system lists, a first start takes it.
TEST(PortList, ADeviceOnlyTheSettingsNameIsAFirstStartsPortWhenTheSystemListsNone)
{
    PtyPair line;
    ASSERT_TRUE(line.Ok());
    FakeTtyClass sys;
    sys.BuiltIn("ttyS0", false);
    CSerialDriver serial(theGlobals, SerialDevicePaths{"/dev/korv-no-such-port", line.SlavePath()}, QuickTiming(), {},
                         [&] { return ListSerialDevices(sys.ClassFolder(), "/dev/korv-none/"); });
    EXPECT_EQ(serial.m_Ports, std::vector<int>{1});
    EXPECT_EQ(serial.FirstDevicePort(), 1);
}

}  // namespace
