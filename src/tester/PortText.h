// The port texts of the settings and the port dialog: "COM1:" .. for the 0-based port indexes
// the serial driver lists, and the dialog's entry of each port with its device.
#pragma once
#include <optional>
#include <string>
#include <string_view>

std::string PortText(int port);

// One entry of the port dialog.
struct PortEntry {
    int port = 0;         // 0-based COM index
    std::string device;   // the device behind it
    std::string adapter;  // a USB adapter's maker and product; "" for any other device
    bool missing = false; // the port saved earlier, whose device is not there now
};
// "COM5: /dev/ttyUSB0 (FTDI FT232R USB UART)"; a missing entry as `missingText` gives it
// ("%1 (missing)", %1 the text before the adapter).
std::string PortEntryText(const PortEntry& entry, std::string_view missingText);
// The 0-based index that a text beginning "COM" and a number from 1 names (what follows the
// number is not looked at); nullopt for any other text.
std::optional<int> PortIndexOf(std::string_view text);
