// The application's serial settings as the tester code uses them: the port and baud texts
// the user chose, the line format and handshake that last identified a tester (written back
// by the identification), and the device path of each of COM1 to COM4.
#pragma once
#include <array>
#include <string>

using SerialDevicePaths = std::array<std::string, 4>;  // COM1 .. COM4

inline SerialDevicePaths DefaultSerialDevicePaths()
{
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

struct SerialSettings {
    std::string m_strBaud;  // decimal text, "57600"
    std::string m_strPort;  // "COM%d:"
    int m_nModeIn = 0;
    int m_nModeOut = 0;
    int m_nDataBits = 8;
    int m_nStopBits = 1;
    char m_cParity = 'N';
};
