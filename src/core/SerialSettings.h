// The application's serial settings as the tester code uses them: the port and baud texts
// the user chose, the line format and handshake that last identified a tester (written back
// by the identification), and the device path behind each COM text.
#pragma once
#include <array>
#include <string>
#include <vector>

// The device of each COM text by its 0-based index (COM1 first); "" where none is set.
using SerialDevicePaths = std::vector<std::string>;

// The highest COM number a setting may name.
inline constexpr int kMaxSerialPorts = 256;

// The settings section of the serial values.
inline constexpr const char* kSerialSection = "SerialPort";

inline SerialDevicePaths DefaultSerialDevicePaths()
{
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

struct SerialSettings {
    std::string m_strBaud;  // decimal text, "57600"
    // "COM%d:"; "" while none is chosen: each use then takes the first device there.
    std::string m_strPort;
    int m_nModeIn = 0;
    int m_nModeOut = 0;
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    char m_cParity = 'N';
};

// The baud rates a tester may speak at, in the order a tester search tries them.
inline constexpr std::array<int, 6> kSerialBaudRates{9600, 14400, 19200, 28800, 38400, 57600};

// What the serial driver offers; a stored serial value is taken only when it is one of these.
struct SerialCandidates {
    std::vector<int> baudRates{kSerialBaudRates.begin(), kSerialBaudRates.end()};
    std::vector<int> ports;  // 0-based COM indexes that opened at the last scan, ascending
    std::vector<int> modeIn{0, 1};
    std::vector<int> modeOut{0, 1};
    std::vector<int> dataBits{8};
    std::vector<int> stopBits{1};
    std::string parity{"N"};
};
