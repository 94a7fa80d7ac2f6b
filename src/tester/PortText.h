// The port texts of the settings and the port dialog: "COM1:" .. for the 0-based port indexes
// the serial driver lists, and the dialog's entry of each port with its device.
#pragma once
#include <optional>
#include <string>
#include <string_view>

std::string PortText(int port);

class IProgramServices;

// What a port dialog entry stands for.
enum class PortState {
    Present,    // a port of the last scan
    Missing,    // the saved port, with nothing at its device now
    NotSerial,  // the saved port, whose device is there but is no serial device
};

// One entry of the port dialog.
struct PortEntry {
    int port = 0;         // 0-based COM index
    std::string device;   // the device behind it
    std::string adapter;  // a USB adapter's maker and product; "" for any other device
    PortState state = PortState::Present;
};
// "COM5: /dev/ttyUSB0 (FTDI FT232R USB UART)"; the saved port that is not there as
// "COM2: /dev/ttyS1 (missing)" or "COM7: /home/x (not a serial device)", in the program's words.
std::string PortEntryText(const IProgramServices& program, const PortEntry& entry);
// The 0-based index that a text beginning "COM" and a number from 1 names (what follows the
// number is not looked at); nullopt for any other text.
std::optional<int> PortIndexOf(std::string_view text);
