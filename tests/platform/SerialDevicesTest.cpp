// The machine's serial devices as read from a tty class folder: a small tree laid out as the
// kernel lays out its own (entries as links into a devices tree, USB adapters under their USB
// device), so that placeholders, other ttys, order and the adapters' names are all seen.
#include "platform/SerialDevices.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class SerialDevicesTest : public testing::Test {
protected:
    // A tty entry: class/<name> links to devices/<parent>/<name>, whose "device" links to
    // devices/<parent>; `attributes` are files of the entry.
    void Tty(const std::string& name, const std::string& parent, const std::map<std::string, std::string>& attributes = {})
    {
        const fs::path entry = fs::path(tree.Path("devices")) / parent / name;
        fs::create_directories(entry);
        for (const auto& [file, text] : attributes) WriteFileText((entry / file).string(), text + "\n");
        fs::create_directory_symlink(fs::path(tree.Path("devices")) / parent, entry / "device");
        fs::create_directory_symlink(entry, fs::path(tree.Path("class")) / name);
    }
    // A USB device folder with its descriptor strings, and the interface below it.
    std::string UsbDevice(const std::string& path, const std::map<std::string, std::string>& attributes)
    {
        const fs::path device = fs::path(tree.Path("devices")) / path;
        fs::create_directories(device / "1-1:1.0");
        for (const auto& [file, text] : attributes) WriteFileText((device / file).string(), text + "\n");
        return path + "/1-1:1.0";
    }
    std::vector<SerialDeviceInfo> List() { return ListSerialDevices(tree.Path("class"), "/dev"); }

    void SetUp() override { fs::create_directories(tree.Path("class")); }
    TempFolder tree;
};

TEST_F(SerialDevicesTest, ListsRealPortsAndAdaptersInOrderWithTheirNames)
{
    Tty("tty0", "virtual/tty");
    Tty("ttyS1", "platform/serial8250", {{"type", "0"}});  // a placeholder: no UART there
    Tty("ttyS10", "pnp0/00:02", {{"type", "4"}});
    Tty("ttyS0", "pnp0/00:01", {{"type", "4"}});
    const std::string ftdi = UsbDevice("pci0/usb1/1-1",
                                       {{"idVendor", "0403"}, {"idProduct", "6001"}, {"manufacturer", "FTDI"},
                                        {"product", "FT232R USB UART"}});
    Tty("ttyUSB10", ftdi);
    const std::string bare = UsbDevice("pci0/usb1/1-2", {{"idVendor", "2341"}, {"idProduct", "0043"}});
    Tty("ttyACM0", bare);
    Tty("ttyUSB2", ftdi);

    std::vector<std::vector<std::string>> seen;
    for (const SerialDeviceInfo& d : List()) seen.push_back({d.path, d.maker, d.product});
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"/dev/ttyS0", "", ""},
                        {"/dev/ttyS10", "", ""},
                        {"/dev/ttyACM0", "", "USB 2341:0043"},
                        {"/dev/ttyUSB2", "FTDI", "FT232R USB UART"},
                        {"/dev/ttyUSB10", "FTDI", "FT232R USB UART"},
                    }));
}

TEST_F(SerialDevicesTest, NoClassFolderListsNothing)
{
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
