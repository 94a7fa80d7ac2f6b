// Which port an identification talks on, and how a port is kept as the saved one. While no
// port is chosen, each use takes the first serial device there now, so that an adapter
// plugged in since the start is found; a port is kept only with the device behind it, so that
// its COM text finds that device at the next start, or says it is missing.
#pragma once
#include <optional>
#include <string>

class CSerialDriver;
class IProfileWriter;

// The saved port text's index; with none saved (""), the first device of the serial driver's
// last scan (a built-in port with a UART before a USB adapter). nullopt: a text that names no
// port, or none saved and no device there.
std::optional<int> PortInUse(const std::string& saved, const CSerialDriver& serial);

// Writes the device behind a port text ("COM5" = "/dev/ttyUSB0") to the settings at once.
void RememberPortDevice(IProfileWriter& profile, const CSerialDriver& serial, const std::string& port);
