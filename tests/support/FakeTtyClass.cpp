/*
 * Builds a sysfs-like tty layout of folders, attribute files and directory links inside one
 * temporary folder; Tty makes every entry, while BuiltIn, UsbDevice and FtdiAdapter pick its
 * parent and attributes.
 */
#include "support/FakeTtyClass.h"

#include <filesystem>

namespace fs = std::filesystem;

FakeTtyClass::FakeTtyClass()
{
    // Any user reads the kernel's folder; a test may read it as a user of no rights.
    fs::permissions(m_tree.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(ClassFolder());
}

// Each attribute file ends in a line feed; Tty("ttyS0", "platform/serial8250") makes
// devices/platform/serial8250/ttyS0, links its "device" to that parent and links class/ttyS0 to
// the entry.
void FakeTtyClass::Tty(const std::string& name, const std::string& parent,
                       const std::map<std::string, std::string>& attributes)
{
    const fs::path entry = fs::path(m_tree.Path("devices")) / parent / name;
    fs::create_directories(entry);
    for (const auto& [file, text] : attributes) WriteFileText((entry / file).string(), text + "\n");
    fs::create_directory_symlink(fs::path(m_tree.Path("devices")) / parent, entry / "device");
    fs::create_directory_symlink(entry, fs::path(ClassFolder()) / name);
}

void FakeTtyClass::BuiltIn(const std::string& name, bool uart)
{
    // The kernel keeps its possible ports under the platform's serial8250 device.
    Tty(name, uart ? "pnp0/00:01" : "platform/serial8250", {{"type", uart ? "4" : "0"}});
}

// Descriptor files go in the device folder, while the tty sits under the interface folder, one
// level below them.
std::string FakeTtyClass::UsbDevice(const std::string& path, const std::map<std::string, std::string>& attributes)
{
    const fs::path device = fs::path(m_tree.Path("devices")) / path;
    fs::create_directories(device / "1-1:1.0");
    for (const auto& [file, text] : attributes) WriteFileText((device / file).string(), text + "\n");
    return path + "/1-1:1.0";
}

// Removes only the class link; the devices tree stays.
void FakeTtyClass::Unplug(const std::string& name)
{
    fs::remove(fs::path(ClassFolder()) / name);
}

void FakeTtyClass::FtdiAdapter(const std::string& name, const std::string& path)
{
    Tty(name, UsbDevice(path, {{"idVendor", "0403"}, {"idProduct", "6001"}, {"manufacturer", "FTDI"},
                               {"product", "FT232R USB UART"}}));
}
