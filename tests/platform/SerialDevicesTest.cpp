// The machine's serial devices as read from a tty class folder laid out as the kernel's, so
// that placeholders, other ttys, order and the adapters' names are all seen.
#include "platform/SerialDevices.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/FakeTtyClass.h"
#include "support/TestSupport.h"

namespace {

TEST(SerialDevices, ListsPortsPlaceholdersAndAdaptersInOrderWithTheirNames)
{
    FakeTtyClass sys;
    sys.Tty("tty0", "virtual/tty");
    sys.BuiltIn("ttyS1", false);  // no UART there
    sys.Tty("ttyS10", "pnp0/00:02", {{"type", "4"}});
    sys.BuiltIn("ttyS0", true);
    const std::string ftdi = sys.UsbDevice("pci0/usb1/1-1", {{"idVendor", "0403"}, {"idProduct", "6001"},
                                                             {"manufacturer", "FTDI"}, {"product", "FT232R USB UART"}});
    sys.Tty("ttyUSB10", ftdi);
    const std::string bare = sys.UsbDevice("pci0/usb1/1-2", {{"idVendor", "2341"}, {"idProduct", "0043"}});
    sys.Tty("ttyACM0", bare);
    sys.Tty("ttyUSB2", ftdi);

    std::vector<std::vector<std::string>> seen;
    for (const SerialDeviceInfo& d : ListSerialDevices(sys.ClassFolder(), "/dev"))
        seen.push_back({d.path, d.maker, d.product, d.placeholder ? "placeholder" : ""});
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"/dev/ttyS0", "", "", ""},
                        {"/dev/ttyS1", "", "", "placeholder"},
                        {"/dev/ttyS10", "", "", ""},
                        {"/dev/ttyACM0", "", "USB 2341:0043", ""},
                        {"/dev/ttyUSB2", "FTDI", "FT232R USB UART", ""},
                        {"/dev/ttyUSB10", "FTDI", "FT232R USB UART", ""},
                    }));
}

TEST(SerialDevices, NoClassFolderListsNothing)
{
    TempFolder tree;
    EXPECT_TRUE(ListSerialDevices(tree.Path("none"), "/dev").empty());
}

// Only a group that may read and write the device is one to join.
TEST(SerialDeviceGroup, IsTheDevicesGroupWhenItMayReadAndWrite)
{
    TempFolder dir;
    const std::string device = dir.Path("tty");
    WriteFileText(device, "");
    struct group* own = ::getgrgid(::getegid());
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    EXPECT_EQ(SerialDeviceGroup(device), own->gr_name);
    ASSERT_EQ(::chmod(device.c_str(), 0640), 0);
    EXPECT_EQ(SerialDeviceGroup(device), "");
    EXPECT_EQ(SerialDeviceGroup(dir.Path("missing")), "");
}

}  // namespace
