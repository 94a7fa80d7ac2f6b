// A tty class folder laid out as the kernel lays out /sys/class/tty, in a temporary folder:
// each entry a link into a devices tree, a USB adapter's entry below its USB device, which
// holds the descriptor strings. Read it with ListSerialDevices(ClassFolder(), ...).
#pragma once
#include <map>
#include <string>

#include "support/TestSupport.h"

class FakeTtyClass {
public:
    FakeTtyClass();

    // An entry: class/<name> links to devices/<parent>/<name>, whose "device" links to
    // devices/<parent>; `attributes` are files of the entry.
    void Tty(const std::string& name, const std::string& parent, const std::map<std::string, std::string>& attributes = {});
    // A built-in port, with a UART found behind it (type 4) or a placeholder without (type 0).
    void BuiltIn(const std::string& name, bool uart);
    // A USB device folder at `path` under devices/ with its descriptor strings; the interface
    // below it is returned, the parent of the adapter's tty entry.
    std::string UsbDevice(const std::string& path, const std::map<std::string, std::string>& attributes);
    // An FTDI adapter's tty entry under a USB device of its own at `path`.
    void FtdiAdapter(const std::string& name, const std::string& path);
    // The entry gone from the class, as when its adapter is pulled out.
    void Unplug(const std::string& name);

    std::string ClassFolder() const { return m_tree.Path("class"); }

private:
    TempFolder m_tree;
};
