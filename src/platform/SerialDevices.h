// The serial devices of this machine as the kernel lists them in its tty class: built-in ports
// with a UART behind them (ttyS*) and USB serial adapters (ttyUSB*, ttyACM*) with the maker and
// product their USB device reports. Read afresh at each call; nothing is opened.
#pragma once
#include <string>
#include <vector>

struct SerialDeviceInfo {
    std::string path;     // the device node, "/dev/ttyUSB0"
    std::string maker;    // a USB adapter's manufacturer; "" for a built-in port or when none is given
    std::string product;  // a USB adapter's product, or its vendor and product numbers when it names none
    // A built-in port the kernel keeps with no UART behind it: no port at all, whatever its
    // open would say (a user outside the port's group is refused before the kernel looks).
    bool placeholder = false;
};

// Built-in ports first, then ttyACM, then ttyUSB, each by number. A ttyS entry is a real port
// when the kernel found a UART there (its "type" is not 0); the others are listed as
// placeholders. `classFolder` and `devFolder` let tests hand in a tree of their own.
std::vector<SerialDeviceInfo> ListSerialDevices(const std::string& classFolder = "/sys/class/tty",
                                                const std::string& devFolder = "/dev");

// The group whose members may open the device at `path` (its group, when the group may read
// and write it); "" when there is none, or the device cannot be looked at.
std::string SerialDeviceGroup(const std::string& path);
