// What the user reads when a port was tried and no tester found there: why the port would not
// open, or that nothing this program uploads from answered on it at that rate.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tester/PortText.h"

class CSerialDriver;
class IProgramServices;

// The ports of the serial driver's last scan, each with its device and adapter.
std::vector<PortEntry> PresentPortEntries(const CSerialDriver& serial);

// Why `port` (0-based) cannot be used (CSerialDriver::WhyRefused) in the user's words;
// nullopt when it opened. Read from the serial driver right after the try. A port with no
// serial device there names the ports that are there, if any: one of them may be the tester's.
std::optional<std::string> PortRefusedText(const IProgramServices& program, const CSerialDriver& serial, int port);

// The same after an identification on `port` at `baud` that found no tester: the refusal,
// else that the tester hung up or kept sending when asked who it is, else that nothing
// answered there.
std::string IdentifyFailureText(const IProgramServices& program, const CSerialDriver& serial, int port, long baud);
